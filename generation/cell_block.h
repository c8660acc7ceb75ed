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

    bool inked(int r, int column) const { return grid->at(firstRow + r, firstColumn + column); }
    // The cells of `count` columns of row r from `column` on, as DotGrid::run.
    std::uint32_t run(int r, int column, int count) const
    {
        return grid->run(firstRow + r, firstColumn + column, count);
    }
};

}  // namespace quorvane
