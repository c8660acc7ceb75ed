// SPDX-License-Identifier: GPL-2.0-or-later
// Filling a grid from glyph cells must give exactly what drawing gives.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <random>

#include "generation/cell_table.h"
#include "generation/glyph_cells.h"
#include "generation/raster.h"
#include "generation/utf8.h"

namespace quorvane {
namespace {

DotGrid drawnGrid(Raster& raster, const FontFace& font, std::u32string_view text)
{
    DotGrid grid;
    Draw(raster, font, text);
    ReadFontPixels(raster, grid);
    return grid;
}

std::vector<char32_t> mappedCharacters(const FontFace& font)
{
    std::vector<char32_t> characters;
    FT_UInt index = 0;
    for (FT_ULong c = FT_Get_First_Char(font.face(), &index); index != 0;
         c = FT_Get_Next_Char(font.face(), c, &index))
        characters.push_back(static_cast<char32_t>(c));
    return characters;
}

// The built-in font of each size, its cells measured as they are asked
// for, or taken from the table the build measured.
struct CellSource {
    int size;
    bool fromTable;
};

std::string PrintToString(const CellSource& source)
{
    return std::to_string(source.size) + (source.fromTable ? "Table" : "Measured");
}

class GlyphCellsTest : public testing::TestWithParam<CellSource> {
protected:
    GlyphCellsTest() : GlyphCellsTest(FontFace::builtIn(GetParam().size)) {}
    explicit GlyphCellsTest(FontFace face) : font(std::move(face)) {}

    // Every cell of the art's rows and columns, which filling from glyph
    // cells must all write (the grid starts with every cell inked), the same
    // as drawing.
    void expectBothWaysEqual(std::u32string_view text)
    {
        DotGrid filled;
        for (DotGrid::Row& row : filled.rows)
            row.fill(~DotGrid::Word{0});
        std::u32string missing;
        ASSERT_TRUE(FillFromGlyphCells(cache, text, filled, missing)) << encodeUtf8(text);
        const DotGrid drawn = drawnGrid(raster, font, text);
        for (int row = 0; row < font.size(); ++row)
            for (int column = 0; column < gridColumns(font.size()); ++column)
                ASSERT_EQ(filled.at(row, column), drawn.at(row, column))
                    << encodeUtf8(text) << " row " << row << ", column " << column;
    }

    FontFace font;
    CellTable table = GetParam().fromTable ? CellTable(builtInCellTable(font.size()), font) : CellTable();
    GlyphCellCache cache{font, &table};
    Raster raster{GetParam().size};
};

INSTANTIATE_TEST_SUITE_P(Sizes, GlyphCellsTest,
                         testing::Values(CellSource{.size = 12, .fromTable = false},
                                         CellSource{.size = 12, .fromTable = true},
                                         CellSource{.size = 16, .fromTable = false},
                                         CellSource{.size = 16, .fromTable = true}),
                         [](const auto& info) { return PrintToString(info.param); });

TEST_P(GlyphCellsTest, EveryGlyphOfThePixelFontIsOnTheGridAndFilledExactly)
{
    for (char32_t c : mappedCharacters(font))
        expectBothWaysEqual(std::u32string(1, c));
}

TEST_P(GlyphCellsTest, RandomTextsGiveTheDrawnGrid)
{
    // ASCII, GB2312 ideographs and symbols, the rest of CP936, characters
    // the font lacks, and texts running past the grid's last column.
    const std::vector<char32_t> characters = mappedCharacters(font);
    const std::u32string extra = U"ñ€😀\t";
    std::mt19937 random(12);
    std::uniform_int_distribution<std::size_t> pick(0, characters.size() - 1);
    std::uniform_int_distribution<int> length(1, 14), pickExtra(0, 19);
    for (int i = 0; i < 3000; ++i) {
        std::u32string text;
        for (int n = length(random); n > 0; --n) {
            const int e = pickExtra(random);
            text += e < static_cast<int>(extra.size()) ? extra[e] : characters[pick(random)];
        }
        expectBothWaysEqual(text);
    }
}

// Cells are cached per glyph, not per character: every character the font
// lacks is its .notdef glyph, so asking for every one of Unicode's costs no
// more memory than one entry, where an entry or a page of glyph numbers a
// character would take megabytes.
TEST_P(GlyphCellsTest, AsksForEveryLackingCharacterInLittleMemory)
{
    const GlyphCells notdef = cache.cellsOf(U'\U0010FFFD');
    const std::size_t before = mallinfo2().uordblks;
    for (char32_t character = 0x80; character <= 0x10FFFF; ++character) {
        if (FT_Get_Char_Index(font.face(), character) == 0) {
            ASSERT_EQ(cache.cellsOf(character).inked, notdef.inked);
        }
    }
    EXPECT_LT(mallinfo2().uordblks - before, 64u * 1024);
    EXPECT_NE(cache.cellsOf(U'A').inked, cache.cellsOf(U'B').inked);
}

// Cells read from the corners of rectangles: a hole left blank, an overlap
// inked once, and rectangles whose sides run through or along a sample
// pixel left to rendering; all as drawing gives them. At 12 pixels.
class RectangleCellsTest : public GlyphCellsTest {
protected:
    RectangleCellsTest() : GlyphCellsTest(FontFace::fromFile(QUORVANE_TEST_FONTS "/rectangles.ttf")) {}
};

INSTANTIATE_TEST_SUITE_P(Twelve, RectangleCellsTest, testing::Values(CellSource{.size = 12, .fromTable = false}));

TEST_P(RectangleCellsTest, GiveTheDrawnGrid)
{
    for (std::u32string_view text : {U"H", U"O", U"T", U"E", U"HOTEOH"})
        expectBothWaysEqual(text);
    const GlyphCells frame = cache.cellsOf(U'H');
    EXPECT_EQ(frame.inked[1], 0b111110u);
    EXPECT_EQ(frame.inked[5], 0b100010u);  // the hole
    EXPECT_EQ(cache.cellsOf(U'O').inked[5], 0b111110u);
    EXPECT_EQ(cache.cellsOf(U'T').inked[5], 0b111110u);
    EXPECT_EQ(cache.cellsOf(U'E').inked[5], 0b111111u);
}

TEST_P(GlyphCellsTest, AFontOffTheGridIsLeftToDrawing)
{
    // Sampled at 12, where its em is the grid's; rendered at 16.
    const FontFace other = FontFace::fromFile(QUORVANE_TEST_FONTS "/overhang.ttf", GetParam().size);
    GlyphCellCache otherCache(other);
    DotGrid grid;
    std::u32string missing;
    EXPECT_FALSE(FillFromGlyphCells(otherCache, U"A", grid, missing));
    EXPECT_FALSE(otherCache.cellsOf(U'A').onGrid);
}

// The build measures a table of each built-in font, from the file the
// programs draw with, whether they carry it or open the installed copy.
TEST(CellTable, IsMeasuredForEachBuiltInFont)
{
    for (int size : {12, 16}) {
        const FontFace font = FontFace::builtIn(size);
        const CellTable table(builtInCellTable(size), font);
        for (char32_t c : {U'中', U'A', U'\u06DE'})
            EXPECT_TRUE(table.holds(FT_Get_Char_Index(font.face(), c))) << size << " pixels, U+" << std::hex
                                                                       << static_cast<std::uint32_t>(c);
    }
}

// A table is taken only for the font it was measured from, at its size,
// and only whole.
TEST(CellTable, IsUsedOnlyForItsOwnFont)
{
    const FontFace twelve = FontFace::builtIn(12);
    const FontFace sixteen = FontFace::builtIn(16);
    const FontFace twelveAtSixteen = FontFace::fromMemory(twelve.bytes(), 16);
    const FontFace other = FontFace::fromFile(QUORVANE_OTHER_FONT, 12);
    const std::span<const std::byte> table = builtInCellTable(12);
    const FT_UInt glyph = FT_Get_Char_Index(twelve.face(), U'中');
    ASSERT_TRUE(CellTable(table, twelve).holds(glyph));

    const struct {
        const char* name;
        std::span<const std::byte> bytes;
        const FontFace& font;
    } refused[] = {
        {"the other size's font", table, sixteen},
        {"the font drawn at another size", table, twelveAtSixteen},
        {"another font", table, other},
        {"a table cut short", table.first(table.size() - 1), twelve},
        {"a header alone", table.first(24), twelve},
        {"no bytes", {}, twelve},
    };
    for (const auto& [name, bytes, font] : refused) {
        const CellTable cells(bytes, font);
        for (FT_UInt g = 0; g < 30000; g += 97)
            ASSERT_FALSE(cells.holds(g)) << name << ", glyph " << g;
        EXPECT_FALSE(cells.holds(glyph)) << name;
    }
}

}  // namespace
}  // namespace quorvane
