// SPDX-License-Identifier: GPL-2.0-or-later
// Writing the dot grid as lines of text.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "generation/compose.h"
#include "generation/quorvane.h"

namespace quorvane {
namespace {

// The rows and columns of 12-pixel art.
constexpr int Rows = 12;
constexpr int Columns = gridColumns(Rows);

// A grid with a diagonal of ink in its first six columns and ink in the last
// column, which a text of fewer than 72 columns must not show.
DotGrid diagonalGrid()
{
    DotGrid grid;
    for (int row = 0; row < 6; ++row)
        grid.set(row, row, true);
    for (int row = 0; row < Rows; ++row)
        grid.set(row, Columns - 1, true);
    return grid;
}

// The first `columns` cells of the grid's rows as lines of text.
std::vector<std::string> composed(const DotGrid& grid, int columns, std::string_view symbol,
                                  std::string_view blank = BlankCell)
{
    std::string text;
    AppendComposedLines({&grid, 0, columns, 0, Rows}, symbol, blank, text);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string repeat(std::string_view piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(Compose, WritesSymbolForInkAndBlankCellOtherwise)
{
    const std::vector<std::string> art = composed(diagonalGrid(), 6, "▇");
    for (int row = 0; row < Rows; ++row) {
        std::string expected;
        for (int column = 0; column < 6; ++column)
            expected += row == column ? "▇" : "\u3000";
        EXPECT_EQ(art[row], expected) << "row " << row;
    }
}

TEST(Compose, UsesTheSymbolTextWhole)
{
    struct Case {
        std::string symbol;
        std::string row2;  // ink in column 2 of 6
    };
    const Case cases[] = {
        {"", repeat("\u3000", 5)},  // inked cells vanish, lines get shorter
        {"AB", "\u3000\u3000AB\u3000\u3000\u3000"},
        {"#", "\u3000\u3000#\u3000\u3000\u3000"},
        {"㊣", "\u3000\u3000㊣\u3000\u3000\u3000"},
        {"۞", "\u3000\u3000۞\u3000\u3000\u3000"},
        {"★★", "\u3000\u3000★★\u3000\u3000\u3000"},      // six of them take more than 32 bytes
        {"★★★", "\u3000\u3000★★★\u3000\u3000\u3000"},  // longer than a single store
    };
    for (const Case& c : cases) {
        const std::vector<std::string> art = composed(diagonalGrid(), 6, c.symbol);
        EXPECT_EQ(art[2], c.row2) << "symbol \"" << c.symbol << '"';
        EXPECT_EQ(art[11], repeat("\u3000", 6)) << "symbol \"" << c.symbol << '"';
    }
}

TEST(Compose, ReadsExactlyTheRequestedColumns)
{
    const DotGrid grid = diagonalGrid();
    EXPECT_EQ(composed(grid, 71, "x", ".")[8], repeat(".", 71));
    EXPECT_EQ(composed(grid, 72, "x", ".")[8], repeat(".", 71) + "x");
}

// Blocks cut anywhere out of a grid of 16 rows, as vertical art and
// cropping cut them: starting inside the grid's first or second 64 columns
// or reaching across from one to the other, for each way of copying cells.
TEST(Compose, ReadsBlocksCutAnywhereOutOfTheGrid)
{
    DotGrid grid;
    std::uint32_t state = 1;
    for (int row = 0; row < MaxGridRows; ++row)
        for (int column = 0; column < MaxGridColumns; ++column)
            grid.set(row, column, (state = state * 1103515245 + 12345) >> 30 & 1);
    const CellBlock blocks[] = {
        {&grid, 0, MaxGridColumns, 0, MaxGridRows},
        {&grid, 5, 13, 3, 2},
        {&grid, 60, 30, 0, 16},
        {&grid, 64, 32, 7, 9},
        {&grid, 66, 30, 1, 1},
        {&grid, 95, 1, 15, 1},
    };
    for (std::string_view symbol : {"▇", "★★", "★★★"}) {
        for (const CellBlock& block : blocks) {
            std::string expected;
            for (int row = 0; row < block.rows; ++row) {
                for (int column = 0; column < block.columns; ++column)
                    expected += grid.at(block.firstRow + row, block.firstColumn + column) ? symbol : "_";
                expected += '\n';
            }
            std::string text;
            AppendComposedLines(block, symbol, "_", text);
            EXPECT_EQ(text, expected) << symbol << " from column " << block.firstColumn << ", " << block.columns
                                      << " columns";
        }
    }
}

TEST(Compose, WritesTwelveLinesOfBlankCellsForAnEmptyGrid)
{
    EXPECT_EQ(composed(DotGrid{}, 6, "▇"), std::vector<std::string>(Rows, repeat("\u3000", 6)));
}

TEST(Compose, TakesAnyBlankText)
{
    EXPECT_EQ(composed(diagonalGrid(), 3, "#", ".")[1], ".#.");
    EXPECT_EQ(composed(diagonalGrid(), 3, "#", "")[1], "#");
    EXPECT_EQ(composed(diagonalGrid(), 3, "#", "<empty-cell>")[1], "<empty-cell>#<empty-cell>");
}

}  // namespace
}  // namespace quorvane
