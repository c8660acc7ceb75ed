// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/transforms.h"

namespace quorvane {

// Two transforms of a block of cells. Invert fills a grid of the caller's and returns a block
// pointing to it, so that grid must outlive the result; Crop copies no cells and only narrows the
// window onto the same grid.
CellBlock Invert(const CellBlock& block, DotGrid& out)
{
    for (int row = 0; row < block.rows; ++row)
        for (int column = 0; column < block.columns; ++column)
            out.set(row, column, !block.inked(row, column));
    return {.grid = &out, .columns = block.columns, .rows = block.rows};
}

namespace {

bool rowInked(const CellBlock& block, int row)
{
    for (int column = 0; column < block.columns; ++column)
        if (block.inked(row, column))
            return true;
    return false;
}

bool columnInked(const CellBlock& block, int column)
{
    for (int row = 0; row < block.rows; ++row)
        if (block.inked(row, column))
            return true;
    return false;
}

}  // namespace

CellBlock Crop(const CellBlock& block)
{
    int top = 0, bottom = block.rows;
    while (top < bottom && !rowInked(block, top))
        ++top;
    // The three loops below have no bound of their own and stop only at ink, so a blank block must
    // leave here.
    if (top == bottom)
        return {.grid = block.grid,
                .firstColumn = block.firstColumn,
                .columns = 0,
                .firstRow = block.firstRow,
                .rows = 1};
    while (!rowInked(block, bottom - 1))
        --bottom;
    int left = 0, right = block.columns;
    while (!columnInked(block, left))
        ++left;
    while (!columnInked(block, right - 1))
        --right;
    // The edges count from the block's own corner, hence the sums: ink in columns 2 to 5 of a
    // block starting at 4 gives firstColumn 6 and 4 columns.
    return {.grid = block.grid,
            .firstColumn = block.firstColumn + left,
            .columns = right - left,
            .firstRow = block.firstRow + top,
            .rows = bottom - top};
}

}  // namespace quorvane
