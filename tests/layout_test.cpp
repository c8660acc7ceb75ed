// SPDX-License-Identifier: GPL-2.0-or-later
// Texts cut into banners and blocks, drawn vertically, wrapped and inverted:
// each compared with art made one piece at a time.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "generation/banners.h"
#include "generation/byte_length.h"
#include "generation/quorvane.h"
#include "tests/art_of.h"
#include "tests/banners_of.h"

namespace quorvane {
namespace {

class LayoutTest : public testing::Test {
protected:
    // One piece alone in one line, as the text writer prints it.
    std::string artOf(std::u32string_view piece)
    {
        const Art art = renderText(reference, encodeUtf8(piece), {}, Format::Text, hashes);
        EXPECT_EQ(art.result, Result::Generated) << encodeUtf8(piece);
        return art.bytes;
    }

    // The texts through a renderer in the layout, fed in pieces of at most
    // `pieceSize` bytes, as text with "#" for ink and "." for blank.
    std::string stream(const std::vector<std::string>& texts, const Layout& layout, std::size_t pieceSize = 4096,
                       std::vector<Result>* results = nullptr)
    {
        StringSink sink;
        Renderer renderer(font, layout, Format::Text, hashes, sink);
        for (const std::string& text : texts) {
            for (std::size_t at = 0; at < text.size(); at += pieceSize)
                renderer.feed(std::string_view(text).substr(at, pieceSize));
            const Result result = renderer.endText();
            if (results)
                results->push_back(result);
        }
        renderer.finish();
        return sink.bytes();
    }

    const ArtStyle hashes{.symbol = "#", .blank = "."};
    Font reference = Font::builtIn();
    Font font = Font::builtIn();
};

// Banners taken as soon as they are complete are the banners of the whole
// text, each with its CP936 bytes.
TEST(BannerCutter, CutsBetweenCharactersWithinTheByteLimit)
{
    struct Case {
        std::u32string text;
        int maxBytes;
        std::vector<std::u32string> banners;
    };
    const Case cases[] = {
        {U"中文AB字", 4, {U"中文", U"AB字"}},
        {U"中文AB字", 3, {U"中", U"文A", U"B字"}},  // a full-width character never straddles a cut
        {U"ABCDE", 2, {U"AB", U"CD", U"E"}},
        {U"点阵文字生成", 12, {U"点阵文字生成"}},
        {U"中中中", 2, {U"中", U"中", U"中"}},
        {U"A中", 2, {U"A", U"中"}},
        {U"中A", 0, {U"中", U"A"}},  // narrower than any character: one a banner
        {U"", 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(encodeUtf8(c.text) + " / " + std::to_string(c.maxBytes));
        BannerCutter cutter(c.maxBytes);
        std::vector<std::u32string> banners;
        const auto take = [&](const Banner& banner) {
            banners.emplace_back(banner.characters);
            EXPECT_EQ(banner.cp936Bytes, cp936Bytes(banner.characters));
        };
        for (const char32_t character : c.text) {
            cutter.add(character);
            cutter.takeBanners(BannerCutter::Taking::CompleteOnes, take);
        }
        cutter.takeBanners(BannerCutter::Taking::LastToo, take);
        EXPECT_EQ(banners, c.banners);
        EXPECT_EQ(cutter.textBytes(), cp936Bytes(c.text));
    }
}

TEST_F(LayoutTest, VerticalStacksTheArtOfEachCharacter)
{
    for (const std::u32string text : {U"点阵文字", U"中A", U"Quorvane 点阵文字生成器!"}) {
        std::string expected;
        for (char32_t character : text)
            expected += artOf({&character, 1});
        EXPECT_EQ(stream({encodeUtf8(text)}, {.arrangement = Arrangement::Vertical}), expected) << encodeUtf8(text);
    }
}

// Vertical blocks and wrapped banners show each piece as it is drawn alone,
// whatever the font: glyphs off the pixel grid reach into their neighbours'
// cells (DejaVu Sans), glyphs on it may advance other than their byte widths
// (letters a full em wide, a narrow .notdef box for characters the font
// lacks).
TEST(LayoutFonts, VerticalAndWrappedArtEqualsEachPieceDrawnAlone)
{
    const std::pair<const char*, std::optional<std::string>> fonts[] = {
        {"built-in", std::nullopt},
        {"DejaVu Sans", QUORVANE_OTHER_FONT},
        {"wide ASCII", QUORVANE_TEST_FONTS "/wide-ascii.ttf"},
    };
    const std::u32string texts[] = {U"AB中", U"中A한B", U"Wavy fjord_1", U"点阵AB文字"};
    const auto open = [](const std::optional<std::string>& file) {
        return file ? Font::fromFile(*file) : Font::builtIn();
    };
    for (const auto& [name, file] : fonts) {
        Font reference = open(file), font = open(file);
        const auto alone = [&](std::u32string_view piece) { return textArt(reference, encodeUtf8(piece), "#", "."); };
        const auto streamed = [&](std::u32string_view text, const Layout& layout) {
            const Art art = renderText(font, encodeUtf8(text), layout, Format::Text, {.symbol = "#", .blank = "."});
            EXPECT_EQ(art.result, Result::Generated);
            return art.bytes;
        };
        for (const std::u32string& text : texts) {
            SCOPED_TRACE(std::string(name) + ": " + encodeUtf8(text));
            std::string stacked, wrapped;
            for (char32_t character : text)
                stacked += alone({&character, 1});
            for (const std::u32string& banner : splitBanners(text, 4))
                wrapped += (wrapped.empty() ? "" : "\n") + alone(banner);
            EXPECT_EQ(streamed(text, {.arrangement = Arrangement::Vertical}), stacked);
            EXPECT_EQ(streamed(text, {.arrangement = Arrangement::Wrapped, .wrapBytes = 4}), wrapped);
        }
    }
}

TEST_F(LayoutTest, WrapPrintsBannersWithAnEmptyLineBetween)
{
    struct Case {
        std::u32string text;
        int wrapBytes;
    };
    const Case cases[] = {
        {U"点阵文字生成器可以换行", 4},
        {U"中文AB字", 3},
        {U"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 12},
        {U"ABC", 12},  // fits: one banner
        {U"中中", 2},
    };
    for (const Case& c : cases) {
        std::string expected;
        for (const std::u32string& banner : splitBanners(c.text, c.wrapBytes))
            expected += (expected.empty() ? "" : "\n") + artOf(banner);
        const Layout wrapped{.arrangement = Arrangement::Wrapped, .wrapBytes = c.wrapBytes};
        EXPECT_EQ(stream({encodeUtf8(c.text)}, wrapped), expected) << encodeUtf8(c.text) << " / " << c.wrapBytes;
    }
}

TEST_F(LayoutTest, InvertExchangesSymbolAndBlank)
{
    for (const Arrangement arrangement : {Arrangement::Line, Arrangement::Vertical, Arrangement::Wrapped}) {
        const std::string plain = stream({"中A", "点阵文"}, {.arrangement = arrangement, .wrapBytes = 4});
        std::string swapped;
        for (char c : plain)
            swapped += c == '#' ? '.' : c == '.' ? '#' : c;
        const Layout inverted{.arrangement = arrangement, .wrapBytes = 4, .invert = true};
        EXPECT_EQ(stream({"中A", "点阵文"}, inverted), swapped) << static_cast<int>(arrangement);
    }
}

// However the bytes arrive, even a character split between pieces, the art
// is the same; and texts are separated by one empty line.
TEST_F(LayoutTest, PiecesOfAnySizeGiveTheSameArt)
{
    const std::vector<std::string> texts = {"点阵文字 Quorvane 生成器", "中A"};
    const Layout vertical{.arrangement = Arrangement::Vertical};
    const Layout wrapped{.arrangement = Arrangement::Wrapped, .wrapBytes = 5};
    for (const Layout& layout : {vertical, wrapped}) {
        const std::string whole = stream(texts, layout);
        for (std::size_t pieceSize : {1, 2, 5})
            EXPECT_EQ(stream(texts, layout, pieceSize), whole) << pieceSize;
    }
    for (const Arrangement arrangement : {Arrangement::Line, Arrangement::Vertical, Arrangement::Wrapped}) {
        const Layout layout{.arrangement = arrangement, .wrapBytes = 2};
        EXPECT_EQ(stream({"中", "A"}, layout), artOf(U"中") + "\n" + artOf(U"A"));
    }
}

TEST_F(LayoutTest, RejectsTextsAsTheLineLayoutDoes)
{
    struct Case {
        std::string text;
        Layout layout;
        Result result;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKL", {}, Result::Generated},
        {"ABCDEFGHIJKLM", {}, Result::TooLong},
        {"点阵文字生成器", {}, Result::TooLong},
        {"ABCDEFGHIJKLM", {.arrangement = Arrangement::Wrapped, .wrapBytes = 12}, Result::Generated},
        {"点阵文字生成器", {.arrangement = Arrangement::Vertical}, Result::Generated},
        {"", {}, Result::Empty},
        {"", {.arrangement = Arrangement::Vertical}, Result::Empty},
        {"", {.arrangement = Arrangement::Wrapped, .wrapBytes = 2}, Result::Empty},
        {"A\xff", {.arrangement = Arrangement::Vertical}, Result::NotUtf8},
        {"ABCDEFGHIJKLM\xff", {}, Result::NotUtf8},
        // Ends inside a character.
        {"中\xe6\x96", {.arrangement = Arrangement::Wrapped, .wrapBytes = 4}, Result::NotUtf8},
        {"\xc0\x80", {.arrangement = Arrangement::Vertical}, Result::NotUtf8},  // overlong
    };
    for (const Case& c : cases) {
        std::vector<Result> results;
        const std::string art = stream({c.text}, c.layout, 1, &results);
        EXPECT_EQ(results, std::vector<Result>{c.result}) << c.text;
        if (c.layout.arrangement == Arrangement::Line && c.result != Result::Generated) {
            EXPECT_EQ(art, "") << c.text;
        }
    }
}

// Characters the font lacks are named once per text, across its banners.
TEST_F(LayoutTest, NamesMissingCharactersOncePerText)
{
    StringSink sink;
    Renderer renderer(font, {.arrangement = Arrangement::Wrapped, .wrapBytes = 2}, Format::Text, hashes, sink);
    renderer.feed(encodeUtf8(U"한A\U0001F600한B"));
    EXPECT_EQ(renderer.endText(), Result::Generated);
    EXPECT_EQ(renderer.missingCharacters(), U"한\U0001F600");
    renderer.feed("AB");
    EXPECT_EQ(renderer.endText(), Result::Generated);
    EXPECT_EQ(renderer.missingCharacters(), U"");
}

// A rejected text writes nothing, not even the empty line before it.
TEST_F(LayoutTest, RejectedTextLeavesNoGap)
{
    std::vector<Result> results;
    EXPECT_EQ(stream({"A", "", "ABCDEFGHIJKLMN", "B"}, {}, 4096, &results), artOf(U"A") + "\n" + artOf(U"B"));
    EXPECT_EQ(results, (std::vector<Result>{Result::Generated, Result::Empty, Result::TooLong,
                                                 Result::Generated}));
}

// A width cuts one-line and wrapped texts between characters into banners
// whose lines fit it (here six columns a byte: six cells of one column),
// after a one-line text is judged whole: past MaxByteLength it is still too
// long.
TEST_F(LayoutTest, WidthCutsTextsIntoBannersThatFit)
{
    struct Case {
        std::string text;
        Layout layout;
        std::vector<std::u32string> banners;  // none: too long
    };
    const Case cases[] = {
        {"中文AB字", {.maxColumns = 24}, {U"中文", U"AB字"}},
        {"中文AB字", {.maxColumns = 23}, {U"中", U"文A", U"B字"}},
        {"ABC", {.maxColumns = 1}, {U"A", U"B", U"C"}},  // narrower than a character
        {"点阵文字生成", {.maxColumns = 1000}, {U"点阵文字生成"}},
        {"点阵文字生成器", {.maxColumns = 24}, {}},
        {"点阵文字生成器", {.arrangement = Arrangement::Wrapped, .wrapBytes = 6, .maxColumns = 24},
         {U"点阵", U"文字", U"生成", U"器"}},
        {"中文AB字", {.arrangement = Arrangement::Wrapped, .wrapBytes = 3, .maxColumns = 1000},
         {U"中", U"文A", U"B字"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.layout.maxColumns));
        std::string expected;
        for (const std::u32string& banner : c.banners)
            expected += (expected.empty() ? "" : "\n") + artOf(banner);
        std::vector<Result> results;
        EXPECT_EQ(stream({c.text}, c.layout, 1, &results), expected);
        EXPECT_EQ(results[0], c.banners.empty() ? Result::TooLong : Result::Generated);
    }
}

}  // namespace
}  // namespace quorvane
