#pragma once

#include "generation/cell_block.h"
#include "generation/dot_grid.h"
#include "generation/internal.h"

namespace quorvane {

// Exchanges ink and blank in the block's cells, writing them into the first
// columns of `out`: the symbol goes where the font has no ink. Gives the
// block of `out` that holds them.
CellBlock Invert(const CellBlock& block, DotGrid& out);

}  // namespace quorvane
