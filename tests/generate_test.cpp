// SPDX-License-Identifier: GPL-2.0-or-later
// One text through the library's door: limits, messages and what is named.
#include <gtest/gtest.h>

#include <sstream>

#include "generation/quorvane.h"
#include "tests/art_of.h"

namespace quorvane {
namespace {

class GenerateTest : public testing::Test {
protected:
    Font font = Font::builtIn();
};

// At either size: the cells of a line are half the art's rows a byte.
TEST(Generate, LimitsTheByteLengthAtEitherSize)
{
    struct Case {
        std::string text;
        Result result;
        std::size_t cellsPerLine;  // at 12 pixels
    };
    const Case cases[] = {
        {"", Result::Empty, 0},
        {"ABCDEFGHIJKL", Result::Generated, 72},
        {"ABCDEFGHIJKLM", Result::TooLong, 0},
        {"点阵文字生成", Result::Generated, 72},
        {"点阵文字生成器", Result::TooLong, 0},
        {"中A", Result::Generated, 18},
        {" ", Result::Generated, 6},
        {"中文字ABCDEF", Result::Generated, 72},
        {"中文字ABCDEFG", Result::TooLong, 0},
        {"ñ", Result::Generated, 6},  // not in CP936: one byte, drawn as the font's box
        {"中\xff", Result::NotUtf8, 0},
    };
    for (const int size : {12, 16}) {
        Font font = Font::builtIn(static_cast<ArtSize>(size));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text + " at " + std::to_string(size));
            const Art art = renderText(font, c.text, {}, Format::Text, {.symbol = "#", .blank = "."});
            EXPECT_EQ(art.result, c.result);
            std::istringstream lines(art.bytes);
            int count = 0;
            for (std::string line; std::getline(lines, line); ++count)
                EXPECT_EQ(line.size(), c.cellsPerLine * size / 12);
            EXPECT_EQ(count, c.result == Result::Generated ? size : 0);
        }
    }
}

TEST_F(GenerateTest, NamesTheCharactersTheFontLacks)
{
    struct Case {
        std::u32string text;
        std::u32string missing;
    };
    const Case cases[] = {
        {U"中A", U""},
        {U"A한😀한ñ", U"한😀ñ"},        // each once, in order
        {U"\t一", U"\t"},
        {U"한ABCDEFGHIJKL", U""},      // rejected as too long: nothing drawn
    };
    for (const Case& c : cases)
        EXPECT_EQ(renderText(font, encodeUtf8(c.text)).missing, c.missing) << encodeUtf8(c.text);
}

// ・ (U+30FB), what iconv makes of GB2312's A1A4, is drawn as the glyph
// CP936 reads A1A4 as, U+00B7, in every built-in font: not a missing box.
TEST(BuiltInFonts, DrawKatakanaMiddleDotAsTheMiddleDot)
{
    const std::pair<ArtSize, FontStyle> fonts[] = {{ArtSize::Twelve, FontStyle::Song},
                                                   {ArtSize::Sixteen, FontStyle::Song},
                                                   {ArtSize::Sixteen, FontStyle::BoldSong},
                                                   {ArtSize::Sixteen, FontStyle::Fangsong}};
    for (const auto& [size, style] : fonts) {
        SCOPED_TRACE(std::string(describe(style).name) + " " + std::to_string(static_cast<int>(size)));
        Font font = Font::builtIn(size, style);
        const Art katakana = renderText(font, "A\u30FBB");
        EXPECT_EQ(katakana.missing, U"");
        EXPECT_EQ(katakana.bytes, renderText(font, "A\u00B7B").bytes);
    }
}

TEST(MissingCharactersNote, ShowsEachCharacterWithItsCodePoint)
{
    EXPECT_EQ(missingCharactersNote(U"한😀"), "字体中没有这些字符：한（U+D55C）、😀（U+1F600）");
    // Control characters would move the cursor or ring, invisible ones hide
    // or reorder the line: code point only.
    EXPECT_EQ(missingCharactersNote(U"\t\u0085ñ"), "字体中没有这些字符：U+0009、U+0085、ñ（U+00F1）");
    EXPECT_EQ(missingCharactersNote(U"\u202E\u200B\uFE0F\u2029\U000E0001\u202F"),
              "字体中没有这些字符：U+202E、U+200B、U+FE0F、U+2029、U+E0001、\u202F（U+202F）");
}

TEST_F(GenerateTest, DefaultBlankIsTheIdeographicSpace)
{
    std::string expected;
    for (int row = 0; row < 12; ++row)
        expected += "\u3000\u3000\u3000\u3000\u3000\u3000\n";
    EXPECT_EQ(renderText(font, " ").bytes, expected);
}

TEST_F(GenerateTest, DrawsWithTheGivenFont)
{
    // A font whose glyphs do not sit on the 10-pixel grid gives other art:
    // the renderer must really draw with the font it was given.
    Font other = Font::fromFile(QUORVANE_OTHER_FONT);
    EXPECT_NE(textArt(font, "A", "#", "."), textArt(other, "A", "#", "."));
}

}  // namespace
}  // namespace quorvane
