// SPDX-License-Identifier: GPL-2.0-or-later
// Writing blocks of the dot grid as lines of text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "generation/compose.h"
#include "generation/quorvane.h"

namespace quorvane {
namespace {

DotGrid randomGrid()
{
    DotGrid grid;
    std::uint32_t state = 1;
    for (int row = 0; row < MaxGridRows; ++row)
        for (int column = 0; column < MaxGridColumns; ++column)
            grid.set(row, column, (state = state * 1103515245 + 12345) >> 30 & 1);
    return grid;
}

// The block's lines made cell by cell: what composing must give.
std::string cellByCell(const CellBlock& block, std::string_view symbol, std::string_view blank)
{
    std::string lines;
    for (int row = 0; row < block.rows; ++row) {
        for (int column = 0; column < block.columns; ++column)
            lines += block.inked(row, column) ? symbol : blank;
        lines += '\n';
    }
    return lines;
}

// Blocks cut anywhere out of a grid of 16 rows, as vertical art and
// cropping cut them: starting inside the grid's first or second 64 columns
// or reaching across from one to the other, exactly as many columns as
// asked for (the grid has ink past them), and an empty grid; each with
// symbols and blanks of any text, used whole, for each way of copying
// cells: six cells in one 32-byte store, in a longer one, or cell by cell.
TEST(Compose, WritesEveryCellAsItsTextWhole)
{
    const DotGrid grid = randomGrid(), empty;
    const CellBlock blocks[] = {
        {.grid = &grid, .columns = MaxGridColumns, .rows = MaxGridRows},
        {.grid = &grid, .columns = 71, .rows = 12},
        {.grid = &grid, .columns = 72, .rows = 12},
        {.grid = &grid, .firstColumn = 5, .columns = 13, .firstRow = 3, .rows = 2},
        {.grid = &grid, .firstColumn = 60, .columns = 30, .rows = 16},
        {.grid = &grid, .firstColumn = 64, .columns = 32, .firstRow = 7, .rows = 9},
        {.grid = &grid, .firstColumn = 66, .columns = 30, .firstRow = 1, .rows = 1},
        {.grid = &grid, .firstColumn = 95, .columns = 1, .firstRow = 15, .rows = 1},
        {.grid = &empty, .columns = 6, .rows = 12},
    };
    const std::pair<std::string_view, std::string_view> cellTexts[] = {
        {"▇", BlankCell},
        {"", BlankCell},  // inked cells vanish, lines get shorter
        {"AB", "."},
        {"#", ""},
        {"㊣", BlankCell},
        {"۞", "_"},
        {"★★", "_"},   // six of them take more than 32 bytes
        {"★★★", "_"},  // longer than a single store
        {"#", "<empty-cell>"},
    };
    for (const auto& [symbol, blank] : cellTexts) {
        const CellComposer composer(symbol, blank);
        for (const CellBlock& block : blocks) {
            std::string text;
            composer.append(block, text);
            EXPECT_EQ(text, cellByCell(block, symbol, blank))
                << '"' << symbol << "\" and \"" << blank << "\" from column " << block.firstColumn << ", "
                << block.columns << " columns";
        }
    }
}

}  // namespace
}  // namespace quorvane
