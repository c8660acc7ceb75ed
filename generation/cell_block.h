// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <tuple>

#include "font/internal.h"
#include "generation/dot_grid.h"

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
};

// Reads a row of a block from its first column on, a run of cells at a
// time: what composing a row needs, with a shift or two a run.
class CellRowReader {
public:
    CellRowReader(const CellBlock& block, int r)
    {
        static_assert(std::tuple_size_v<DotGrid::Row> == 2, "a row is read as two words");
        const DotGrid::Row& bits = block.grid->rows[block.firstRow + r];
        const int shift = block.firstColumn % DotGrid::WordBits;
        if (block.firstColumn >= DotGrid::WordBits) {
            low_ = bits[1] >> shift;
        } else {
            low_ = shift == 0 ? bits[0] : bits[0] >> shift | bits[1] << (DotGrid::WordBits - shift);
            high_ = bits[1] >> shift;
        }
    }

    // The next `count` cells (1 to DotGrid::MaxRunColumns): bit i for the
    // i-th of them.
    std::uint32_t take(int count)
    {
        const auto cells = static_cast<std::uint32_t>(low_ & ((DotGrid::Word{1} << count) - 1));
        low_ = low_ >> count | high_ << (DotGrid::WordBits - count);
        high_ >>= count;
        return cells;
    }

private:
    DotGrid::Word low_ = 0, high_ = 0;
};

}  // namespace quorvane
