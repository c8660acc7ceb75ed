// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "font/internal.h"
#include "generation/cell_block.h"
#include "generation/dot_grid.h"

namespace quorvane {

// Exchanges ink and blank in the block's cells, writing them into the first
// columns of `out`: the symbol goes where the font has no ink. Gives the
// block of `out` that holds them.
CellBlock Invert(const CellBlock& block, DotGrid& out);

// The part of the block inside the rows and columns that hold ink, as
// TOIlet's crop filter leaves it: the blank rows above and below and the
// blank columns at either side go. A block without ink becomes one row of
// no columns, an empty line, so that the banner still shows where it stood.
CellBlock Crop(const CellBlock& block);

}  // namespace quorvane
