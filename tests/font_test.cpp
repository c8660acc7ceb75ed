// The built-in pixel font: its design grid, what it covers, and every glyph
// against the 12-pixel bitmap fonts it was made from, drawn and sampled by
// the program's own renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <ft2build.h>

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include "font/pixel_fonts.h"
#include "generation/byte_length.h"
#include "generation/raster.h"
#include "generation/utf8.h"
#include "tests/iconv_cp936.h"

namespace quorvane {
namespace {

constexpr int HalfWidth = 6;
constexpr int FullWidth = 12;

using Glyph = std::array<std::array<int, FullWidth>, GridRows>;  // [row][column]

bool isPrintableAscii(char32_t c) { return c >= 0x20 && c <= 0x7E; }

// Every character that CP936 stores in two bytes, asked of iconv one by one.
std::vector<char32_t> cp936DoubleByteCharacters()
{
    IconvCp936 iconv;
    std::vector<char32_t> characters;
    for (char32_t c = 0x80; c < 0x10000; ++c)
        if (iconv.bytesOf(c) == 2)
            characters.push_back(c);
    return characters;
}

// A bitmap font at its 12-pixel strike, read with FreeType.
class BitmapFont {
public:
    explicit BitmapFont(const char* path)
    {
        FT_Init_FreeType(&library_);
        if (FT_New_Face(library_, path, 0, &face_) != 0 || FT_Select_Size(face_, 0) != 0)
            face_ = nullptr;
    }
    ~BitmapFont()
    {
        if (face_)
            FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }

    bool loaded() const { return face_ != nullptr; }
    bool has(char32_t c) const { return FT_Get_Char_Index(face_, c) != 0; }

    // The glyph placed in a cell of `columns` font pixels: source row y of a
    // bitmap whose top is T lands in row 10 − T + y, column x of a bitmap
    // whose left is L in column L + x; a glyph advancing less than the cell
    // is centred in it. A glyph reaching above the cell moves down until it
    // fits, and the box-drawing and block characters all move down one row,
    // so that their strokes still meet.
    Glyph placed(char32_t c, int columns) const
    {
        FT_Load_Char(face_, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int advance = static_cast<int>(slot->advance.x >> 6);
        const int columnShift = advance < columns ? (columns - advance) / 2 : 0;

        std::vector<std::pair<int, int>> ink;  // (row, column) before moving down
        for (unsigned y = 0; y < bitmap.rows; ++y)
            for (unsigned x = 0; x < bitmap.width; ++x)
                if ((bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1)
                    ink.emplace_back(10 - slot->bitmap_top + static_cast<int>(y),
                                     slot->bitmap_left + static_cast<int>(x) + columnShift);
        int topRow = 0;
        for (const auto& [row, column] : ink)
            topRow = std::min(topRow, row);
        const bool boxDrawing = c >= 0x2500 && c <= 0x259F;
        const int rowShift = boxDrawing ? 1 : -topRow;

        Glyph glyph{};
        for (const auto& [sourceRow, column] : ink) {
            const int row = sourceRow + rowShift;
            if (row < 0 || row >= GridRows || column < 0 || column >= columns) {
                ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " has ink outside its cell";
                continue;
            }
            glyph[row][column] = 1;
        }
        return glyph;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// The hand-drawn patterns for the characters the bitmap fonts lack: a line
// "U+XXXX …", then 12 lines of 12 cells, "#" for ink and "." for none.
std::map<char32_t, Glyph> readSupplement(const char* path)
{
    std::ifstream in(path);
    std::map<char32_t, Glyph> patterns;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("U+", 0) != 0)
            continue;
        const auto c = static_cast<char32_t>(std::stoul(line.substr(2, line.find_first_of(" \t#") - 2), nullptr, 16));
        Glyph& glyph = patterns[c];
        for (int row = 0; row < GridRows; ++row) {
            std::getline(in, line);
            EXPECT_EQ(line.size(), static_cast<std::size_t>(FullWidth)) << line;
            for (int column = 0; column < FullWidth && column < static_cast<int>(line.size()); ++column)
                glyph[row][column] = line[column] == '#';
        }
    }
    return patterns;
}

std::string hexOf(char32_t c)
{
    std::ostringstream text;
    text << "U+" << std::hex << std::uppercase << static_cast<unsigned>(c);
    return text.str();
}

class PixelFontTest : public testing::Test {
protected:
    FT_Face face() const { return font.face(); }

    std::vector<char32_t> mappedCharacters() const
    {
        std::vector<char32_t> characters;
        FT_UInt index = 0;
        for (FT_ULong c = FT_Get_First_Char(face(), &index); index != 0; c = FT_Get_Next_Char(face(), c, &index))
            characters.push_back(static_cast<char32_t>(c));
        return characters;
    }

    // Advance and ink box of a glyph in font units.
    FT_Glyph_Metrics unscaledMetrics(char32_t c) const
    {
        EXPECT_EQ(FT_Load_Char(face(), c, FT_LOAD_NO_SCALE), 0) << hexOf(c);
        return face()->glyph->metrics;
    }

    FontFace font = FontFace::builtIn();
};

TEST_F(PixelFontTest, HasTheDesignGrid)
{
    EXPECT_EQ(font.familyName(), "Quorvane Pixel 12");
    EXPECT_EQ(face()->units_per_EM, 1200);
    EXPECT_EQ(face()->ascender, 1032);
    EXPECT_EQ(face()->descender, -168);
    EXPECT_EQ(face()->height, 1200);  // no line gap

    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face(), FT_SFNT_OS2));
    ASSERT_NE(os2, nullptr);
    EXPECT_EQ(os2->sTypoAscender, 1032);
    EXPECT_EQ(os2->sTypoDescender, -168);
    EXPECT_EQ(os2->sTypoLineGap, 0);
    EXPECT_EQ(os2->usWinAscent, 1032);
    EXPECT_EQ(os2->usWinDescent, 168);
    EXPECT_EQ(font.baselineFromTop(), 6605);  // 103.2 pixels in 26.6

    for (FT_ULong tag : {TTAG_fpgm, TTAG_prep, TTAG_cvt}) {
        FT_ULong length = 0;
        EXPECT_NE(FT_Load_Sfnt_Table(face(), tag, 0, nullptr, &length), 0) << "hinting table present";
    }
    EXPECT_LE(pixelFont12().size(), 4u << 20);
}

TEST_F(PixelFontTest, CoversAsciiEveryCp936DoubleByteCharacterAndTheAdditions)
{
    const std::vector<char32_t> doubleByte = cp936DoubleByteCharacters();
    ASSERT_EQ(doubleByte.size(), 21791u);
    for (char32_t c : doubleByte)
        EXPECT_NE(FT_Get_Char_Index(face(), c), 0u) << hexOf(c);
    for (char32_t c = 0x20; c <= 0x7E; ++c)
        EXPECT_NE(FT_Get_Char_Index(face(), c), 0u) << hexOf(c);
    for (char32_t c : FullWidthAdditions)
        EXPECT_NE(FT_Get_Char_Index(face(), c), 0u) << hexOf(c);
    EXPECT_EQ(mappedCharacters().size(), 95u + 21791u + std::size(FullWidthAdditions));  // and nothing else
}

// Six font pixels a byte: the art gives each character the columns of its
// byte length, and its glyph fills exactly those.
TEST_F(PixelFontTest, AdvancesSixFontPixelsForAsciiAndTwelveOtherwise)
{
    for (char32_t c : mappedCharacters()) {
        const FT_Glyph_Metrics metrics = unscaledMetrics(c);
        ASSERT_EQ(metrics.horiAdvance, isPrintableAscii(c) ? 600 : 1200) << hexOf(c);
        ASSERT_EQ(metrics.horiAdvance, 600 * byteLength({&c, 1})) << hexOf(c);
    }
    FT_Load_Glyph(face(), 0, FT_LOAD_NO_SCALE);
    EXPECT_EQ(face()->glyph->metrics.horiAdvance, 600) << ".notdef";
    EXPECT_EQ(FT_Load_Char(face(), U'\u3000', FT_LOAD_NO_SCALE), 0);
    EXPECT_EQ(face()->glyph->outline.n_points, 0) << "U+3000";
}

TEST_F(PixelFontTest, EveryGlyphDrawsItsSourceBitmap)
{
    const BitmapFont wenQuanYi(QUORVANE_WQY_FONT);
    const BitmapFont fixed(QUORVANE_FIXED_FONT);
    ASSERT_TRUE(wenQuanYi.loaded()) << QUORVANE_WQY_FONT << " (Debian package xfonts-wqy)";
    ASSERT_TRUE(fixed.loaded()) << QUORVANE_FIXED_FONT << " (Debian package xfonts-base)";
    const std::map<char32_t, Glyph> supplement = readSupplement(QUORVANE_SUPPLEMENT);

    Raster raster;
    DotGrid grid;
    int mismatches = 0;
    for (char32_t c : mappedCharacters()) {
        const int columns = isPrintableAscii(c) ? HalfWidth : FullWidth;
        Glyph expected;
        if (isPrintableAscii(c)) {
            expected = fixed.placed(c, columns);
        } else if (wenQuanYi.has(c)) {
            expected = wenQuanYi.placed(c, columns);
        } else {
            const auto pattern = supplement.find(c);
            ASSERT_NE(pattern, supplement.end()) << hexOf(c) << " has no source";
            expected = pattern->second;
        }

        Draw(raster, font, std::u32string(1, c));
        Sample(raster, grid);
        for (int row = 0; row < GridRows; ++row) {
            for (int column = 0; column < GridColumns; ++column) {
                const int want = column < columns ? expected[row][column] : 0;
                if (grid.at(row, column) != want && ++mismatches <= 20)
                    ADD_FAILURE() << hexOf(c) << " " << encodeUtf8(std::u32string(1, c)) << " differs at row "
                                  << row << ", column " << column;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(PixelFontTest, SupplementCoversExactlyWhatTheSourcesLack)
{
    const BitmapFont wenQuanYi(QUORVANE_WQY_FONT);
    ASSERT_TRUE(wenQuanYi.loaded());
    std::vector<char32_t> lacking(std::begin(FullWidthAdditions), std::end(FullWidthAdditions));
    for (char32_t c : cp936DoubleByteCharacters())
        if (!wenQuanYi.has(c))
            lacking.push_back(c);
    std::sort(lacking.begin(), lacking.end());
    std::vector<char32_t> supplied;
    for (const auto& [c, glyph] : readSupplement(QUORVANE_SUPPLEMENT))
        supplied.push_back(c);
    EXPECT_EQ(supplied, lacking);
    EXPECT_EQ(lacking.size(), 20u + std::size(FullWidthAdditions));
}

// A character the font lacks draws as its .notdef glyph: a hollow box in a
// half-width cell, so that it is seen.
TEST_F(PixelFontTest, MissingCharacterDrawsAHollowBox)
{
    const std::string box[GridRows] = {
        "......", "......", "#####.", "#...#.", "#...#.", "#...#.",
        "#...#.", "#...#.", "#...#.", "#...#.", "#####.", "......",
    };
    Raster raster;
    DotGrid grid;
    Draw(raster, font, U"ñ中");  // ñ is not in the font
    Sample(raster, grid);
    for (int row = 0; row < GridRows; ++row) {
        std::string cells;
        for (int column = 0; column < HalfWidth; ++column)
            cells += grid.at(row, column) ? '#' : '.';
        EXPECT_EQ(cells, box[row]) << "row " << row;
    }
    EXPECT_EQ(grid.at(0, HalfWidth + 5), 1);  // 中 follows six columns on
}

// The source bitmap font itself cannot be drawn at 120 pixels an em: it has
// no outlines. (Files that are no font are refused in font_face_test.)
TEST(FontFace, RefusesTheBitmapSource)
{
    EXPECT_THROW(FontFace::fromFile(QUORVANE_WQY_FONT), FontError);
}

}  // namespace
}  // namespace quorvane
