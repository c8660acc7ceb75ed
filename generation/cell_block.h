#pragma once

#include <cstdint>

#include "generation/dot_grid.h"
#include "generation/internal.h"

namespace quorvane {

// One block of art: `columns` columns of the grid's twelve rows, starting at
// `firstColumn`. A banner is the block at the start of its grid; a vertical
// layout cuts one block a character out of a grid holding several.
struct CellBlock {
    const DotGrid* grid = nullptr;
    int firstColumn = 0;
    int columns = 0;

    const std::int32_t* row(int r) const { return grid->cells.data() + r * GridColumns + firstColumn; }
    bool inked(int r, int column) const { return row(r)[column] != 0; }
};

}  // namespace quorvane
