// Sampling from kept glyph cells must give exactly what drawing gives.
#include <gtest/gtest.h>

#include <random>

#include "generation/glyph_cells.h"
#include "generation/raster.h"
#include "generation/utf8.h"

namespace quorvane {
namespace {

DotGrid drawnGrid(Raster& raster, const FontFace& font, std::u32string_view text)
{
    DotGrid grid;
    Draw(raster, font, text);
    Sample(raster, grid);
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

class GlyphCellsTest : public testing::Test {
protected:
    void expectBothWaysEqual(std::u32string_view text)
    {
        DotGrid kept;
        kept.cells.fill(7);
        ASSERT_TRUE(SampleFromCells(cache, text, kept)) << encodeUtf8(text);
        const DotGrid drawn = drawnGrid(raster, font, text);
        ASSERT_EQ(kept.cells, drawn.cells) << encodeUtf8(text);
    }

    FontFace font = FontFace::builtIn();
    GlyphCellCache cache{font};
    Raster raster;
};

TEST_F(GlyphCellsTest, EveryGlyphOfThePixelFontIsOnTheGridAndKeptExactly)
{
    for (char32_t c : mappedCharacters(font))
        expectBothWaysEqual(std::u32string(1, c));
}

TEST_F(GlyphCellsTest, RandomTextsGiveTheDrawnGrid)
{
    // ASCII, GB2312 ideographs and symbols, the rest of CP936, characters
    // the font lacks, and texts running past the 72 columns.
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

// Cells are kept per glyph, not per character: every character the font
// lacks is its .notdef glyph, so asking for all of them keeps one entry.
TEST_F(GlyphCellsTest, KeepsOneEntryPerGlyph)
{
    const GlyphCells& notdef = cache.cellsOf(U'ñ');
    for (char32_t lacking : {U'\U0001F600', U'\uD55C', U'\U0010FFFD'})
        EXPECT_EQ(&cache.cellsOf(lacking), &notdef);
    EXPECT_NE(&cache.cellsOf(U'A'), &cache.cellsOf(U'B'));
}

TEST_F(GlyphCellsTest, AFontOffTheGridIsLeftToDrawing)
{
    const FontFace other = FontFace::fromFile(QUORVANE_OTHER_FONT);
    GlyphCellCache otherCache(other);
    DotGrid grid;
    grid.at(3, 3) = 1;
    EXPECT_FALSE(SampleFromCells(otherCache, U"A", grid));
    EXPECT_EQ(grid.at(3, 3), 1);  // untouched
    EXPECT_FALSE(otherCache.cellsOf(U'A').onGrid);
}

}  // namespace
}  // namespace quorvane
