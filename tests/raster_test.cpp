// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing into the raster and sampling it into the dot grid.
#include <gtest/gtest.h>

#include "generation/raster.h"

namespace quorvane {
namespace {

// Art of 12 pixels, drawn with the 12-pixel font.
constexpr int Size = 12;
constexpr int Columns = gridColumns(Size);
constexpr int RasterWidth = rasterWidth(Size);

int inkedColumnsFrom(const DotGrid& grid, int firstColumn)
{
    int inked = 0;
    for (int row = 0; row < Size; ++row)
        for (int column = firstColumn; column < Columns; ++column)
            inked += grid.at(row, column);
    return inked;
}

TEST(Sample, ReadsOnlyPureBlackAtTheSamplePoints)
{
    Raster raster(Size);
    raster.darken(1, 1, 1, 255);      // cell (0, 0): black at its sample point
    raster.darken(11, 1, 1, 254);     // cell (0, 1): dark grey is not ink
    raster.darken(20, 20, 10, 255);   // cell (2, 2): black but not at x = 21
    raster.darken(30, 21, 1, 255);    // cell (2, 3): black at the block's edge pixel only
    raster.darken(711, 111, 1, 255);  // cell (11, 71): the last sample point
    raster.darken(0, 120, RasterWidth, 255);  // below the character cell

    DotGrid grid;
    for (DotGrid::Row& row : grid.rows)
        row.fill(~DotGrid::Word{0});  // every cell must be rewritten
    ReadFontPixels(raster, grid);

    for (int row = 0; row < Size; ++row) {
        for (int column = 0; column < Columns; ++column) {
            const bool inked = (row == 0 && column == 0) || (row == 11 && column == 71);
            EXPECT_EQ(grid.at(row, column), inked ? 1 : 0) << row << ", " << column;
        }
    }
}

TEST(Raster, DarkenKeepsTheDarkerInkAndClipsAtTheEdges)
{
    Raster raster(Size);
    raster.darken(RasterWidth - 2, 5, 10, 200);
    raster.darken(RasterWidth - 1, 5, 1, 100);
    EXPECT_EQ(raster.ink(RasterWidth - 2, 5), 200);
    EXPECT_EQ(raster.ink(RasterWidth - 1, 5), 200);
    raster.clear();
    EXPECT_EQ(raster.ink(RasterWidth - 1, 5), 0);
}

class DrawTest : public testing::Test {
protected:
    DotGrid drawAndSample(std::u32string_view text)
    {
        Draw(raster, font, text);
        DotGrid grid;
        ReadFontPixels(raster, grid);
        return grid;
    }

    FontFace font = FontFace::builtIn(Size);
    Raster raster{Size};
};

TEST_F(DrawTest, FullWidthCharacterFillsTwelveColumns)
{
    const DotGrid grid = drawAndSample(U"中");
    EXPECT_GT(inkedColumnsFrom(grid, 0), 0);
    EXPECT_EQ(inkedColumnsFrom(grid, 12), 0);
    // 中 has a vertical stroke through the middle and a box across.
    EXPECT_EQ(grid.at(0, 5), 1);
    EXPECT_EQ(grid.at(10, 5), 1);
}

TEST_F(DrawTest, HalfWidthLetterStaysInSixColumns)
{
    const DotGrid grid = drawAndSample(U"A");
    EXPECT_GT(inkedColumnsFrom(grid, 0), 0);
    EXPECT_EQ(inkedColumnsFrom(grid, 6), 0);
}

TEST_F(DrawTest, GlyphsFollowEachOtherByTheirAdvance)
{
    const DotGrid alone = drawAndSample(U"A");
    const DotGrid afterChinese = drawAndSample(U"中A");
    for (int row = 0; row < Size; ++row)
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(afterChinese.at(row, 12 + column), alone.at(row, column)) << row << ", " << column;
    EXPECT_EQ(inkedColumnsFrom(afterChinese, 18), 0);
}

TEST_F(DrawTest, SpaceLeavesTheGridEmptyAndClearsEarlierInk)
{
    drawAndSample(U"中中中中中中");
    const DotGrid grid = drawAndSample(U" ");
    EXPECT_EQ(inkedColumnsFrom(grid, 0), 0);
}

TEST_F(DrawTest, InkStaysInsideTheCharacterCell)
{
    Draw(raster, font, U"国gjy_|");
    for (int y = 120; y < rasterHeight(Size); ++y)
        for (int x = 0; x < RasterWidth; ++x)
            ASSERT_EQ(raster.ink(x, y), 0) << x << ", " << y;
}

TEST_F(DrawTest, DotEdgesAreNeverSampledInk)
{
    // Inside a dot the samples are pure black; the pixel rows and columns at
    // a block's edge hold the dot's anti-aliased border or nothing.
    Draw(raster, font, U"国");
    for (int row = 0; row < Size; ++row) {
        for (int column = 0; column < 12; ++column) {
            const int x = RasterPixelsPerFontPixel * column, y = RasterPixelsPerFontPixel * row;
            if (raster.ink(x + 1, y + 1) != 255)
                continue;
            EXPECT_EQ(raster.ink(x + 5, y + 5), 255);
            EXPECT_LT(raster.ink(x, y + 5), 255);
            EXPECT_LT(raster.ink(x + 9, y + 5), 255);
        }
    }
}

}  // namespace
}  // namespace quorvane
