// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in pixel fonts, 12 and 16 pixels and the 16-pixel styles: their
// design grids, what they cover, and every glyph against the bitmap fonts it
// was made from, drawn and sampled by the program's own renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

#include <ft2build.h>

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include "font/pixel_fonts.h"
#include "generation/byte_length.h"
#include "generation/quorvane.h"
#include "generation/raster.h"
#include "generation/utf8.h"
#include "tests/iconv_cp936.h"

namespace quorvane {
namespace {

using Glyph = std::array<std::array<int, MaxGridRows>, MaxGridRows>;  // [row][column]

bool isPrintableAscii(char32_t c) { return c >= 0x20 && c <= 0x7E; }
bool isBoxDrawing(char32_t c) { return c >= 0x2500 && c <= 0x259F; }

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

// What each built-in font is made of and how it is laid out.
struct Design {
    int size;
    const char* family;
    int ascender;           // font units; the em is 100 a font pixel
    FT_Pos baselineFromTop;  // 26.6 pixels at the drawing size
    std::size_t maxFileBytes;
    const char* wenQuanYi;  // the strike of this size
    const char* fixed;      // ASCII
    // A source bitmap row whose top is this many pixels above the baseline
    // lands in cell row 0.
    int sourceTop;
    int boxDrawingShift;  // rows the box-drawing and block characters move down
    // Where the characters WenQuanYi lacks come from: hand-drawn patterns,
    // or else a third bitmap font.
    const char* supplementPatterns;
    const char* supplementFont;
    std::size_t lackingCount;  // CP936 characters WenQuanYi lacks or draws blank
    std::vector<std::string> notdefBox;
    int centreColumnOfZhong;  // 中's vertical stroke
    // A style: the GB2312 bitmap font its GB2312 characters come from.
    PixelStyle style = PixelStyle::Song;
    const char* styleName = "";
    const char* gb2312Font = nullptr;
};

const std::vector<std::string> NotdefBox16 = {
    "........", "#######.", "#.....#.", "#.....#.", "#.....#.", "#.....#.", "#.....#.", "#.....#.",
    "#.....#.", "#.....#.", "#.....#.", "#.....#.", "#.....#.", "#.....#.", "#######.", "........"};

const Design Designs[] = {
    {12, "Quorvane Pixel 12", 1032, 6605 /* 103.2 pixels */, 4u << 20, QUORVANE_WQY_FONT, QUORVANE_FIXED_FONT, 10, 1,
     QUORVANE_SUPPLEMENT, nullptr, 20,
     {"......", "......", "#####.", "#...#.", "#...#.", "#...#.", "#...#.", "#...#.", "#...#.", "#...#.", "#####.",
      "......"},
     5},
    {16, "Quorvane Pixel 16", 1400, 8960 /* 140 pixels */, 5u << 20, QUORVANE_WQY16_FONT, QUORVANE_FIXED16_FONT, 14, 0,
     nullptr, QUORVANE_UNIFONT, 13, NotdefBox16, 7},
    {16, "Quorvane Bold Song 16", 1400, 8960, 6u << 20, QUORVANE_WQY16_FONT, QUORVANE_FIXED16_FONT, 14, 0, nullptr,
     QUORVANE_UNIFONT, 13, NotdefBox16, 7, PixelStyle::BoldSong, "BoldSong", QUORVANE_SONG_TI_FONT},
    {16, "Quorvane Fangsong 16", 1400, 8960, 5u << 20, QUORVANE_WQY16_FONT, QUORVANE_FIXED16_FONT, 14, 0, nullptr,
     QUORVANE_UNIFONT, 13, NotdefBox16, 7, PixelStyle::Fangsong, "Fangsong", QUORVANE_FANGSONG_TI_FONT},
};
// The fonts of both sizes in Song, made from WenQuanYi alone.
const std::span<const Design> SongDesigns(Designs, 2);

// Characters drawn as another's glyph: ・ as the middle dot GB2312's A1A4
// is in CP936.
constexpr std::pair<char32_t, char32_t> Aliases[] = {{U'\u30FB', U'\u00B7'}};

// Named by its size and style in test names.
std::string nameOf(const Design& design)
{
    return std::to_string(design.size) + design.styleName;
}

void PrintTo(const Design& design, std::ostream* out)
{
    *out << nameOf(design);
}

bool hasInk(const FT_Bitmap& bitmap)
{
    for (unsigned y = 0; y < bitmap.rows; ++y)
        for (unsigned x = 0; x < bitmap.width; ++x)
            if ((bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1)
                return true;
    return false;
}

// A bitmap font at its only strike, read with FreeType. A GB2312 font
// indexes its glyphs by row/cell pairs, 0x3563 for 点, its CP936 bytes
// 0xB5E3 less 0x8080.
class BitmapFont {
public:
    enum class Codes { Unicode, Gb2312 };

    explicit BitmapFont(const char* path, Codes codes = Codes::Unicode) : gb2312_(codes == Codes::Gb2312)
    {
        FT_Init_FreeType(&library_);
        if (FT_New_Face(library_, path, 0, &face_) != 0 || FT_Select_Size(face_, 0) != 0 ||
            (gb2312_ && (face_->num_charmaps == 0 || FT_Set_Charmap(face_, face_->charmaps[0]) != 0)))
            face_ = nullptr;
    }
    ~BitmapFont()
    {
        if (face_)
            FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }

    bool loaded() const { return face_ != nullptr; }
    bool has(char32_t c) const { return FT_Get_Char_Index(face_, code(c)) != 0; }
    // Whether the font draws the character: has it, with ink unless it is a space.
    bool draws(char32_t c) const
    {
        if (!has(c))
            return false;
        FT_Load_Char(face_, code(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
        return c == U'\u3000' || hasInk(face_->glyph->bitmap);
    }

    // The glyph placed in a cell of `columns` font pixels of the design:
    // source row y of a bitmap whose top is T lands in row sourceTop − T + y,
    // column x of a bitmap whose left is L in column L + x; a glyph
    // advancing less than the cell is centred in it. A glyph reaching above
    // the cell moves down until it fits, and the box-drawing and block
    // characters all move down together, so that their strokes still meet.
    Glyph placed(char32_t c, int columns, const Design& design) const
    {
        FT_Load_Char(face_, code(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int advance = static_cast<int>(slot->advance.x >> 6);
        const int columnShift = advance < columns ? (columns - advance) / 2 : 0;

        std::vector<std::pair<int, int>> ink;  // (row, column) before moving down
        for (unsigned y = 0; y < bitmap.rows; ++y)
            for (unsigned x = 0; x < bitmap.width; ++x)
                if ((bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1)
                    ink.emplace_back(design.sourceTop - slot->bitmap_top + static_cast<int>(y),
                                     slot->bitmap_left + static_cast<int>(x) + columnShift);
        int topRow = 0;
        for (const auto& [row, column] : ink)
            topRow = std::min(topRow, row);
        const int rowShift = isBoxDrawing(c) ? design.boxDrawingShift : -topRow;

        Glyph glyph{};
        for (const auto& [sourceRow, column] : ink) {
            const int row = sourceRow + rowShift;
            if (row < 0 || row >= design.size || column < 0 || column >= columns) {
                ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " has ink outside its cell";
                continue;
            }
            glyph[row][column] = 1;
        }
        return glyph;
    }

    // Whether the built-in font keeps the glyph as drawn: it advances the
    // whole cell, stays below the cell's top, is no box drawing, and has ink
    // unless it is a space (a blank glyph is taken from elsewhere).
    bool placedAsDrawn(char32_t c, int columns, const Design& design) const
    {
        FT_Load_Char(face_, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
        const FT_GlyphSlot slot = face_->glyph;
        const bool blank = slot->bitmap.rows == 0 || !hasInk(slot->bitmap);
        const bool fits = blank ? c == U' ' || c == U'\u3000' : slot->bitmap_top <= design.sourceTop;
        return slot->advance.x >> 6 == columns && fits && !isBoxDrawing(c);
    }

private:
    FT_ULong code(char32_t c) const
    {
        if (!gb2312_)
            return c;
        const unsigned cp936 = cp936_.doubleByteCode(c);
        return cp936 >= 0xA1A1 ? cp936 - 0x8080 : 0;
    }

    bool gb2312_;
    mutable IconvCp936 cp936_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

bool hasInk(const Glyph& glyph)
{
    return std::ranges::any_of(glyph, [](const auto& row) { return std::ranges::find(row, 1) != row.end(); });
}

// The hand-drawn patterns for the characters the bitmap fonts lack: a line
// "U+XXXX …", then as many lines as the design's rows, of as many cells,
// "#" for ink and "." for none.
std::map<char32_t, Glyph> readPatterns(const char* path, int size)
{
    std::ifstream in(path);
    std::map<char32_t, Glyph> patterns;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("U+", 0) != 0)
            continue;
        const auto c = static_cast<char32_t>(std::stoul(line.substr(2, line.find_first_of(" \t#") - 2), nullptr, 16));
        Glyph& glyph = patterns[c];
        for (int row = 0; row < size; ++row) {
            std::getline(in, line);
            EXPECT_EQ(line.size(), static_cast<std::size_t>(size)) << line;
            for (int column = 0; column < size && column < static_cast<int>(line.size()); ++column)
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

class PixelFontTest : public testing::TestWithParam<Design> {
protected:
    const Design& design() const { return GetParam(); }
    int fullWidth() const { return design().size; }
    int halfWidth() const { return design().size / 2; }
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

    // The CP936 characters whose WenQuanYi glyph is missing or blank (the
    // 16-pixel strike has blank ones), with the additions: what the
    // supplement draws.
    std::vector<char32_t> lackingCharacters(const BitmapFont& wenQuanYi) const
    {
        std::vector<char32_t> lacking;
        for (char32_t c : FullWidthAdditions)
            if (std::ranges::find(Aliases, c, &std::pair<char32_t, char32_t>::first) == std::end(Aliases))
                lacking.push_back(c);
        for (char32_t c : cp936DoubleByteCharacters())
            if (!wenQuanYi.has(c) || (c != U'\u3000' && !hasInk(wenQuanYi.placed(c, fullWidth(), design()))))
                lacking.push_back(c);
        std::sort(lacking.begin(), lacking.end());
        return lacking;
    }

    // What the supplement draws for each character it supplies.
    std::map<char32_t, Glyph> supplement(const std::vector<char32_t>& lacking) const
    {
        if (design().supplementPatterns)
            return readPatterns(design().supplementPatterns, design().size);
        const BitmapFont source(design().supplementFont);
        EXPECT_TRUE(source.loaded()) << design().supplementFont;
        std::map<char32_t, Glyph> glyphs;
        for (char32_t c : lacking)
            if (source.loaded() && source.has(c))
                glyphs[c] = source.placed(c, fullWidth(), design());
        return glyphs;
    }

    FontFace font = FontFace::builtIn(GetParam().size, GetParam().style);
};

INSTANTIATE_TEST_SUITE_P(Sizes, PixelFontTest, testing::ValuesIn(Designs),
                         [](const testing::TestParamInfo<Design>& info) { return nameOf(info.param); });

TEST_P(PixelFontTest, HasTheDesignGrid)
{
    const int em = 100 * design().size;
    const int descender = design().ascender - em;
    EXPECT_EQ(font.familyName(), design().family);
    EXPECT_EQ(face()->units_per_EM, em);
    EXPECT_EQ(face()->ascender, design().ascender);
    EXPECT_EQ(face()->descender, descender);
    EXPECT_EQ(face()->height, em);  // no line gap

    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face(), FT_SFNT_OS2));
    ASSERT_NE(os2, nullptr);
    EXPECT_EQ(os2->sTypoAscender, design().ascender);
    EXPECT_EQ(os2->sTypoDescender, descender);
    EXPECT_EQ(os2->sTypoLineGap, 0);
    EXPECT_EQ(os2->usWinAscent, design().ascender);
    EXPECT_EQ(os2->usWinDescent, -descender);
    EXPECT_EQ(font.baselineFromTop(), design().baselineFromTop);

    for (FT_ULong tag : {TTAG_fpgm, TTAG_prep, TTAG_cvt}) {
        FT_ULong length = 0;
        EXPECT_NE(FT_Load_Sfnt_Table(face(), tag, 0, nullptr, &length), 0) << "hinting table present";
    }
    EXPECT_LE(pixelFont(design().size, design().style).size(), design().maxFileBytes);
}

TEST_P(PixelFontTest, CoversAsciiEveryCp936DoubleByteCharacterAndTheAdditions)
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
    for (const auto& [alias, c] : Aliases)
        EXPECT_EQ(FT_Get_Char_Index(face(), alias), FT_Get_Char_Index(face(), c)) << hexOf(alias);
}

// Half a full-width character a byte: the art gives each character the
// columns of its byte length, and its glyph fills exactly those.
TEST_P(PixelFontTest, AdvancesHalfAnEmForAsciiAndAFullEmOtherwise)
{
    const FT_Pos half = 100 * halfWidth();
    for (char32_t c : mappedCharacters()) {
        const FT_Glyph_Metrics metrics = unscaledMetrics(c);
        ASSERT_EQ(metrics.horiAdvance, isPrintableAscii(c) ? half : 2 * half) << hexOf(c);
        ASSERT_EQ(metrics.horiAdvance, half * cp936Bytes({&c, 1})) << hexOf(c);
    }
    FT_Load_Glyph(face(), 0, FT_LOAD_NO_SCALE);
    EXPECT_EQ(face()->glyph->metrics.horiAdvance, half) << ".notdef";
    EXPECT_EQ(FT_Load_Char(face(), U'\u3000', FT_LOAD_NO_SCALE), 0);
    EXPECT_EQ(face()->glyph->outline.n_points, 0) << "U+3000";
}

TEST_P(PixelFontTest, EveryGlyphDrawsItsSourceBitmap)
{
    const BitmapFont wenQuanYi(design().wenQuanYi);
    const BitmapFont fixed(design().fixed);
    ASSERT_TRUE(wenQuanYi.loaded()) << design().wenQuanYi << " (Debian package xfonts-wqy)";
    ASSERT_TRUE(fixed.loaded()) << design().fixed << " (Debian package xfonts-base)";
    const std::vector<char32_t> lacking = lackingCharacters(wenQuanYi);
    const std::map<char32_t, Glyph> supplement = this->supplement(lacking);
    const std::optional<BitmapFont> gb2312 =
        design().gb2312Font ? std::optional<BitmapFont>(std::in_place, design().gb2312Font, BitmapFont::Codes::Gb2312)
                            : std::nullopt;
    ASSERT_TRUE(!gb2312 || gb2312->loaded()) << design().gb2312Font << " (Debian package xfonts-base)";

    Raster raster(design().size);
    DotGrid grid;
    int mismatches = 0;
    for (char32_t c : mappedCharacters()) {
        const int columns = isPrintableAscii(c) ? halfWidth() : fullWidth();
        const auto alias = std::ranges::find(Aliases, c, &std::pair<char32_t, char32_t>::first);
        const char32_t drawn = alias == std::end(Aliases) ? c : alias->second;
        Glyph expected;
        if (gb2312 && gb2312->draws(drawn)) {
            expected = gb2312->placed(drawn, columns, design());
        } else if (isPrintableAscii(c)) {
            expected = fixed.placed(c, columns, design());
        } else if (!std::binary_search(lacking.begin(), lacking.end(), drawn)) {
            expected = wenQuanYi.placed(drawn, columns, design());
        } else {
            const auto supplied = supplement.find(drawn);
            ASSERT_NE(supplied, supplement.end()) << hexOf(c) << " has no source";
            expected = supplied->second;
        }

        Draw(raster, font, std::u32string(1, c));
        ReadFontPixels(raster, grid);
        for (int row = 0; row < design().size; ++row) {
            for (int column = 0; column < gridColumns(design().size); ++column) {
                const int want = column < columns ? expected[row][column] : 0;
                if (grid.at(row, column) != want && ++mismatches <= 20)
                    ADD_FAILURE() << hexOf(c) << " " << encodeUtf8(std::u32string(1, c)) << " differs at row "
                                  << row << ", column " << column;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_P(PixelFontTest, SupplementCoversExactlyWhatTheSourcesLack)
{
    const BitmapFont wenQuanYi(design().wenQuanYi);
    ASSERT_TRUE(wenQuanYi.loaded());
    const std::vector<char32_t> lacking = lackingCharacters(wenQuanYi);
    std::vector<char32_t> supplied;
    for (const auto& [c, glyph] : supplement(lacking))
        supplied.push_back(c);
    EXPECT_EQ(supplied, lacking);
    EXPECT_EQ(lacking.size(), design().lackingCount + std::size(FullWidthAdditions) - std::size(Aliases));
}

// A character the font lacks draws as its .notdef glyph: a hollow box in a
// half-width cell, so that it is seen.
TEST_P(PixelFontTest, MissingCharacterDrawsAHollowBox)
{
    Raster raster(design().size);
    DotGrid grid;
    Draw(raster, font, U"ñ中");  // ñ is not in the font
    ReadFontPixels(raster, grid);
    for (int row = 0; row < design().size; ++row) {
        std::string cells;
        for (int column = 0; column < halfWidth(); ++column)
            cells += grid.at(row, column) ? '#' : '.';
        EXPECT_EQ(cells, design().notdefBox[row]) << "row " << row;
    }
    EXPECT_EQ(grid.at(0, halfWidth() + design().centreColumnOfZhong), 1);  // 中 follows half a cell on
}

// A style's font draws from its GB2312 bitmap font exactly the characters
// the program takes as GB2312's, the others it notes as drawn from the
// default font's glyphs.
class StyleFonts : public testing::TestWithParam<Design> {};

INSTANTIATE_TEST_SUITE_P(Styles, StyleFonts, testing::ValuesIn(std::span(Designs).subspan(2)),
                         [](const testing::TestParamInfo<Design>& info) { return nameOf(info.param); });

TEST_P(StyleFonts, DrawTheirOwnGlyphsForExactlyTheGb2312Characters)
{
    const BitmapFont gb2312(GetParam().gb2312Font, BitmapFont::Codes::Gb2312);
    ASSERT_TRUE(gb2312.loaded());
    std::size_t own = 0;
    for (char32_t c : cp936DoubleByteCharacters()) {
        EXPECT_EQ(gb2312.draws(c), isGb2312Character(c)) << hexOf(c);
        own += isGb2312Character(c);
    }
    EXPECT_EQ(own, 7445u);
}

// Every character of GB2312, in the order of its rows, as CP936 maps its
// codes (glibc's GB2312 maps A1A4 to U+30FB, CP936 to U+00B7).
std::u32string gb2312Characters()
{
    iconv_t fromGb2312 = iconv_open("WCHAR_T", "CP936");
    EXPECT_NE(fromGb2312, reinterpret_cast<iconv_t>(-1));
    std::u32string characters;
    for (int row = 0xA1; row <= 0xF7; ++row) {
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            char in[] = {static_cast<char>(row), static_cast<char>(cell)};
            wchar_t out = 0;
            char* inPointer = in;
            char* outPointer = reinterpret_cast<char*>(&out);
            std::size_t inLeft = sizeof in, outLeft = sizeof out;
            iconv(fromGb2312, nullptr, nullptr, nullptr, nullptr);
            if (iconv(fromGb2312, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1))
                characters += static_cast<char32_t>(out);
        }
    }
    iconv_close(fromGb2312);
    return characters;
}

// The bitmap fonts a built-in font was made from, given as fonts to draw
// with, draw the built-in font's art from their strikes: every GB2312
// character and every printable ASCII character, six or twelve to a text,
// but for the few glyphs the built-in font places otherwise (it centres the
// narrower ones, moves down those that reach above its cells, and at 12
// pixels moves box drawing down a row so that the pieces join).
class BitmapFonts : public testing::TestWithParam<Design> {};

INSTANTIATE_TEST_SUITE_P(Sizes, BitmapFonts, testing::ValuesIn(SongDesigns),
                         [](const testing::TestParamInfo<Design>& info) { return nameOf(info.param); });

TEST_P(BitmapFonts, TheSourceStrikesDrawTheBuiltInArt)
{
    const Design& design = GetParam();
    const auto size = static_cast<ArtSize>(design.size);
    std::u32string ascii;
    for (char32_t c = 0x20; c <= 0x7E; ++c)
        ascii += c;

    Font builtIn = Font::builtIn(size);
    for (const auto& [path, all, columns] : {std::tuple{design.wenQuanYi, gb2312Characters(), design.size},
                                             std::tuple{design.fixed, ascii, design.size / 2}}) {
        SCOPED_TRACE(path);
        const BitmapFont strike(path);
        ASSERT_TRUE(strike.loaded());
        std::u32string characters = all;
        const int cellColumns = columns;  // clang 14 lambdas cannot capture structured bindings
        std::erase_if(characters, [&](char32_t c) { return !strike.placedAsDrawn(c, cellColumns, design); });
        EXPECT_GT(characters.size(), all.size() * 97 / 100);  // 124 of 7445 in WenQuanYi's 12 pixels

        Font source = Font::fromFile(path, size);
        const std::size_t perText = MaxByteLength / (2 * columns / design.size);
        int differing = 0;
        for (std::size_t start = 0; start < characters.size() && differing < 5; start += perText) {
            const std::string text = encodeUtf8(characters.substr(start, perText));
            const Art art = renderText(source, text);
            ASSERT_EQ(art.result, Result::Generated) << text;
            ASSERT_EQ(art.missing, U"") << text;
            if (art.bytes != renderText(builtIn, text).bytes) {
                ADD_FAILURE() << "\"" << text << "\" is drawn otherwise:\n" << art.bytes;
                ++differing;
            }
        }
    }
}

}  // namespace
}  // namespace quorvane
