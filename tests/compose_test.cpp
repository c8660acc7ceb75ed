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
