#pragma once

#include <cstdint>

#include "generation/dot_grid.h"
#include "generation/internal.h"

namespace quorvane {

// One block of art: `rows` rows of `columns` columns of the grid, starting
// at `firstRow` and `firstColumn`. A banner is the block at the start of its
// grid, all the rows of its art; a vertical layout cuts one block a
// character out of a grid holding several; cropping leaves out the rows and
// columns around the ink.
struct CellBlock {
    const DotGrid* grid = nullptr;
    int firstColumn = 0;
    int columns = 0;
    int firstRow = 0;
    int rows = 0;

    const std::int32_t* row(int r) const
    {
        return grid->cells.data() + (firstRow + r) * MaxGridColumns + firstColumn;
    }
    bool inked(int r, int column) const { return row(r)[column] != 0; }
};

}  // namespace quorvane
