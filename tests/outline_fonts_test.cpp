// SPDX-License-Identifier: GPL-2.0-or-later
// Outline fonts that Debian ships, drawn as art: every stroke of their
// glyphs is kept, and every glyph stays inside the character cell's rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <vector>

#include "generation/quorvane.h"
#include "generation/raster.h"
#include "generation/utf8.h"

namespace quorvane {
namespace {

struct OutlineFont {
    const char* file;
    int face;
    const char* package;
};

// CJK fonts with strokes thinner than a font pixel at these sizes (Noto
// Serif's horizontals, Noto Sans's at 12), a line taller than the em (Noto
// Sans CJK, Droid Sans Fallback), typographic metrics apart from the
// Windows ones (DejaVu, URW), descenders deeper than the metrics (Noto's
// Latin letters), none at all (Type 1).
constexpr OutlineFont Fonts[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2, "fonts-noto-cjk"},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", 2, "fonts-noto-cjk"},
    {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", 0, "fonts-droid-fallback"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, "fonts-dejavu-core"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 0, "fonts-dejavu-core"},
    {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", 0, "fonts-urw-base35"},
    {"/usr/share/fonts/opentype/urw-base35/C059-Roman.otf", 0, "fonts-urw-base35"},
    {"/usr/share/fonts/type1/urw-base35/C059-Roman.t1", 0, "fonts-urw-base35"},
};
constexpr std::u32string_view Text = U"中国点阵gjy";

bool installed(const OutlineFont& font)
{
    if (std::filesystem::exists(font.file))
        return true;
    std::cout << "Skipped " << font.file << ": not installed (Debian package " << font.package << ")\n";
    return false;
}

// A drawing, [row][column], true for ink.
using Picture = std::vector<std::vector<bool>>;

// The art of the character, with room after it for a glyph wider than the
// cells its bytes give it (Latin letters of fonts whose ideographs fill the
// em).
Picture artOf(Font& font, char32_t character)
{
    const ArtStyle cells{"#", ".", {}};
    const Art art = renderText(font, encodeUtf8(std::u32string{character, U'\u3000'}), {}, Format::Text, cells);
    Picture picture;
    std::istringstream lines(art.bytes);
    for (std::string line; std::getline(lines, line);) {
        std::vector<bool>& row = picture.emplace_back();
        for (const char cell : line)
            row.push_back(cell == '#');
    }
    return picture;
}

// The glyph as FreeType draws it unhinted and anti-aliased at ten times the
// art's size, ink where it covers at least half a pixel, its baseline where
// the art's is (a glyph reaching past the rows moved inside them, as far as
// it fits, as the art moves it), over the art's rows and columns.
Picture fineDrawing(const OutlineFont& file, int size, char32_t character, std::size_t columns)
{
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    EXPECT_EQ(FT_New_Face(library, file.file, file.face, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, RasterPixelsPerFontPixel * size);
    FT_Load_Char(face, character, FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
    const FontFace art = FontFace::fromFile(file.file, size, file.face);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    Picture fine(RasterPixelsPerFontPixel * size, std::vector<bool>(RasterPixelsPerFontPixel * columns));
    const int rows = static_cast<int>(fine.size());
    const int top = std::clamp(static_cast<int>(art.baselineFromTop() / 64) - face->glyph->bitmap_top, 0,
                               std::max(0, rows - static_cast<int>(bitmap.rows)));
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        for (unsigned x = 0; x < bitmap.width; ++x) {
            const int row = top + static_cast<int>(y);
            const int column = face->glyph->bitmap_left + static_cast<int>(x);
            if (row >= 0 && row < rows && column >= 0 &&
                column < static_cast<int>(fine[0].size()))
                fine[row][column] = bitmap.buffer[y * bitmap.pitch + x] >= 128;
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return fine;
}

Picture transposed(const Picture& picture)
{
    Picture turned(picture.empty() ? 0 : picture[0].size(), std::vector<bool>(picture.size()));
    for (std::size_t row = 0; row < picture.size(); ++row)
        for (std::size_t column = 0; column < picture[row].size(); ++column)
            turned[column][row] = picture[row][column];
    return turned;
}

// The strokes that cross a row of font pixels from its top to its bottom
// in the fine drawing and have no ink in the art near where they cross:
// each run of ink along the row's middle line that some column of the fine
// drawing inks through the whole row, without an inked cell of the art in
// its columns or one beside them, in the row or one beside it (drawn at the
// art's size, the font's hinting moves a stroke by less than a pixel).
int strokesLostAcross(const Picture& fine, const Picture& art)
{
    constexpr int Ratio = RasterPixelsPerFontPixel;
    int lost = 0;
    for (int row = 0; row < static_cast<int>(art.size()); ++row) {
        const std::vector<bool>& middle = fine[Ratio * row + Ratio / 2];
        for (int x = 0, width = static_cast<int>(middle.size()); x < width;) {
            if (!middle[x]) {
                ++x;
                continue;
            }
            const int start = x;
            bool crosses = false;
            for (; x < width && middle[x]; ++x)
                crosses = crosses || std::all_of(fine.begin() + Ratio * row, fine.begin() + Ratio * (row + 1),
                                                 [&](const std::vector<bool>& line) { return line[x]; });
            bool kept = false;
            for (int r = std::max(row - 1, 0); r <= std::min<int>(row + 1, art.size() - 1); ++r)
                for (int c = std::max(start / Ratio - 1, 0); c <= std::min<int>((x - 1) / Ratio + 1, art[r].size() - 1); ++c)
                    kept = kept || art[r][c];
            lost += crosses && !kept;
        }
    }
    return lost;
}

// Sampled one point a font pixel from a drawing ten times larger, a stroke
// narrower than a font pixel can fall between the samples (Noto Sans CJK's
// 中 at 12 lost the left side of its box); drawn hinted at the art's size,
// each keeps at least a pixel.
TEST(OutlineFonts, KeepEveryStroke)
{
    for (const OutlineFont& file : Fonts) {
        if (!installed(file))
            continue;
        for (const ArtSize size : {ArtSize::Twelve, ArtSize::Sixteen}) {
            Font font = Font::fromFile(file.file, size, file.face);
            for (const char32_t character : Text) {
                SCOPED_TRACE(std::string(file.file) + " at " + std::to_string(static_cast<int>(size)) + ", " +
                             encodeUtf8(std::u32string(1, character)));
                const Picture art = artOf(font, character);
                ASSERT_EQ(art.size(), static_cast<std::size_t>(size));
                const Picture fine = fineDrawing(file, static_cast<int>(size), character, art[0].size());
                EXPECT_EQ(strokesLostAcross(fine, art), 0) << "across the rows";
                EXPECT_EQ(strokesLostAcross(transposed(fine), transposed(art)), 0) << "across the columns";
            }
        }
    }
}

// Each glyph of the text, drawn as the art draws it, lies inside the
// character cell's rows at either size: a glyph reaching past them is moved
// inside.
TEST(OutlineFonts, KeepTheirGlyphsInsideTheCell)
{
    for (const OutlineFont& file : Fonts) {
        if (!installed(file))
            continue;
        for (const int size : {12, 16}) {
            const FontFace font = FontFace::fromFile(file.file, size, file.face);
            ASSERT_TRUE(font.rendersOutlines());
            for (const char32_t character : std::u32string_view(U"中国gjyHg")) {
                SCOPED_TRACE(std::string(file.file) + " at " + std::to_string(size) + ", " +
                             encodeUtf8(std::u32string(1, character)));
                font.loadGlyph(FT_Get_Char_Index(font.face(), character));
                ForEachBitmapInk(font, [&](int row, int) {
                    EXPECT_GE(row, 0);
                    EXPECT_LT(row, size);
                });
            }
        }
    }
}

}  // namespace
}  // namespace quorvane
