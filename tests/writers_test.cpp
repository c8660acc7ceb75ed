// SPDX-License-Identifier: GPL-2.0-or-later
// The writers read back as a terminal, an image viewer and an SVG reader
// would take them.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <sstream>

#include "generation/byte_length.h"
#include "generation/cell_sampler.h"
#include "generation/writers.h"
#include "tests/banners_of.h"

namespace quorvane {
namespace {

// One pixel a cell, black on white: pictures that read back cell for pixel.
const PictureStyle OnePixelCells{.cellPixels = 1, .ink = {0, 0, 0}, .paper = {255, 255, 255}};

// Ink of a whole picture, row by row, as wide as its widest block; padding
// and gap rows are blank.
using CellMap = std::vector<std::vector<bool>>;

// The cells each block of the text shows, sampled one block at a time: the
// reference the writers are checked against.
CellMap expectedCells(std::u32string_view text, const Layout& layout)
{
    std::vector<std::u32string> blocks;
    if (layout.arrangement == Arrangement::Vertical) {
        for (char32_t character : text)
            blocks.emplace_back(1, character);
    } else {
        blocks = splitBanners(text, layout.arrangement == Arrangement::Wrapped ? layout.wrapBytes : MaxByteLength);
    }
    CellSampler sampler(FontFace::builtIn());
    CharacterNotes notes;
    CellMap map;
    std::size_t width = 0;
    for (const std::u32string& block : blocks) {
        if (!map.empty() && layout.arrangement != Arrangement::Vertical)
            map.emplace_back();
        const CellBlock cells = sampler.sample({.characters = block, .cp936Bytes = cp936Bytes(block)}, notes);
        for (int row = 0; row < cells.rows; ++row) {
            std::vector<bool>& line = map.emplace_back();
            for (int column = 0; column < cells.columns; ++column)
                line.push_back(cells.inked(row, column) != layout.invert);
        }
        width = std::max<std::size_t>(width, cells.columns);
    }
    for (std::vector<bool>& line : map)
        line.resize(width, false);
    return map;
}

std::string rendered(std::u32string_view text, const Layout& layout, Format format, const ArtStyle& style = {})
{
    static Font font = Font::builtIn();
    const Art art = renderText(font, encodeUtf8(text), layout, format, style);
    EXPECT_EQ(art.result, Result::Generated);
    return art.bytes;
}

// Display columns of a character in a terminal that gives characters of
// East Asian Width "Ambiguous" `ambiguousWidth` columns. Covers what art
// may hold: ASCII, the block and star symbols, CJK and U+3000.
int columnsOf(char32_t c, int ambiguousWidth)
{
    if ((c >= 0x2580 && c <= 0x259F) || (c >= 0x25A0 && c <= 0x25FF) || c == 0x2605 || c == 0x2606)
        return ambiguousWidth;
    if (c == 0x3000 || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF60))
        return 2;
    return 1;
}

struct TerminalLine {
    int columns = 0;
    std::vector<bool> reversedCells;  // per cell of two spaces: shown in reverse video
};

// Reads a line as a terminal shows it: escape sequences take no columns,
// SGR 7 and 27 switch reverse video on and off.
TerminalLine showLine(const std::string& line, int ambiguousWidth)
{
    TerminalLine shown;
    bool reversed = false;
    const std::u32string text = *decodeUtf8(line);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\x1b') {
            const std::size_t end = text.find(U'm', i);
            const std::u32string parameter = text.substr(i + 2, end - i - 2);
            reversed = parameter == U"7" ? true : parameter == U"27" ? false : reversed;
            i = end;
            continue;
        }
        if (text[i] == U' ' && shown.columns % 2 == 0)
            shown.reversedCells.push_back(reversed);
        shown.columns += columnsOf(text[i], ambiguousWidth);
    }
    return shown;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the last line has no line feed";
    return lines;
}

TEST(AnsiWriter, LinesUpUnderBothAmbiguousWidthsAndShowsInk)
{
    struct Case {
        std::u32string text;
        Layout layout;
    };
    const Case cases[] = {
        {U"中A", {}},
        {U"点阵", {.arrangement = Arrangement::Vertical, .invert = true}},
        {U"ABCDEFGHIJKL", {}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = splitLines(rendered(c.text, c.layout, Format::Ansi));
        const CellMap expected = expectedCells(c.text, c.layout);
        ASSERT_EQ(lines.size(), expected.size()) << encodeUtf8(c.text);
        for (int ambiguousWidth : {1, 2}) {
            for (std::size_t row = 0; row < lines.size(); ++row) {
                const TerminalLine shown = showLine(lines[row], ambiguousWidth);
                EXPECT_EQ(shown.columns, 2 * static_cast<int>(expected[row].size()))
                    << encodeUtf8(c.text) << " row " << row << ", ambiguous " << ambiguousWidth;
                EXPECT_EQ(shown.reversedCells, expected[row]) << encodeUtf8(c.text) << " row " << row;
            }
        }
    }
}

TEST(AnsiWriter, EveryLineEndsInNormalVideo)
{
    // A cell of ink at the end of a row must not colour the rest of the
    // terminal line. Inverted, the font's empty top row is all ink.
    const std::vector<std::string> lines = splitLines(rendered(U"A", {.invert = true}, Format::Ansi));
    ASSERT_EQ(lines[0], "\x1b[7m" + std::string(12, ' ') + "\x1b[27m");
    for (const std::string& line : lines) {
        const std::size_t lastReverse = line.rfind("\x1b[7m");
        EXPECT_TRUE(lastReverse == std::string::npos || line.find("\x1b[27m", lastReverse) != std::string::npos)
            << line;
    }
}

struct PictureCase {
    std::u32string text;
    Layout layout;
    PictureStyle style;
};

const PictureCase PictureCases[] = {
    {U"中A", {}, OnePixelCells},
    // Gaps, a narrow last banner.
    {U"点阵文字AB",
     {.arrangement = Arrangement::Wrapped, .wrapBytes = 4},
     {.cellPixels = 3, .ink = {0x12, 0x34, 0x56}, .paper = {0xFE, 0xDC, 0xBA}}},
    // Padding stays paper.
    {U"A中",
     {.arrangement = Arrangement::Vertical, .invert = true},
     {.cellPixels = 2, .ink = {255, 0, 0}, .paper = {0, 0, 255}}},
};

TEST(PngWriter, ReadsBackAsTheCellsInExactSquares)
{
    for (const PictureCase& c : PictureCases) {
        const std::string png = rendered(c.text, c.layout, Format::Png, {.picture = c.style});
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
        EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGB)) << "8-bit RGB";
        std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;

        const CellMap cells = expectedCells(c.text, c.layout);
        const int cell = c.style.cellPixels;
        ASSERT_EQ(image.width, cells[0].size() * cell) << encodeUtf8(c.text);
        ASSERT_EQ(image.height, cells.size() * cell) << encodeUtf8(c.text);
        int wrong = 0;
        for (png_uint_32 y = 0; y < image.height; ++y) {
            for (png_uint_32 x = 0; x < image.width; ++x) {
                const png_byte* pixel = &pixels[3 * (y * image.width + x)];
                const Rgb expected = cells[y / cell][x / cell] ? c.style.ink : c.style.paper;
                wrong += Rgb{pixel[0], pixel[1], pixel[2]} != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << encodeUtf8(c.text);
    }
}

std::string attribute(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

std::string hex(const Rgb& colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

bool named(xmlNode* node, std::string_view name)
{
    return node->type == XML_ELEMENT_NODE && reinterpret_cast<const char*>(node->name) == name;
}

TEST(SvgWriter, ParsesWithOneSquarePerInkCell)
{
    for (const PictureCase& c : PictureCases) {
        const std::string svg = rendered(c.text, c.layout, Format::Svg, {.picture = c.style});
        const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
            xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "art.svg", nullptr, XML_PARSE_NONET), xmlFreeDoc);
        ASSERT_TRUE(document) << svg.substr(0, 300);
        xmlNode* root = xmlDocGetRootElement(document.get());
        ASSERT_TRUE(named(root, "svg"));
        EXPECT_STREQ(reinterpret_cast<const char*>(root->ns->href), "http://www.w3.org/2000/svg");

        const CellMap cells = expectedCells(c.text, c.layout);
        const int cell = c.style.cellPixels;
        EXPECT_EQ(attribute(root, "width"), std::to_string(cells[0].size() * cell));
        EXPECT_EQ(attribute(root, "height"), std::to_string(cells.size() * cell));

        std::set<std::pair<int, int>> inkSquares;
        int squares = 0;
        for (xmlNode* child = root->children; child; child = child->next) {
            if (named(child, "rect")) {
                EXPECT_EQ(attribute(child, "fill"), hex(c.style.paper)) << "the paper";
            }
            if (named(child, "g")) {
                EXPECT_EQ(attribute(child, "fill"), hex(c.style.ink));
                for (xmlNode* square = child->children; square; square = square->next) {
                    if (!named(square, "rect"))
                        continue;
                    ++squares;
                    EXPECT_EQ(attribute(square, "width"), std::to_string(cell));
                    EXPECT_EQ(attribute(square, "height"), std::to_string(cell));
                    inkSquares.emplace(std::stoi(attribute(square, "y")) / cell,
                                       std::stoi(attribute(square, "x")) / cell);
                }
            }
        }
        std::set<std::pair<int, int>> inkCells;
        for (std::size_t row = 0; row < cells.size(); ++row)
            for (std::size_t column = 0; column < cells[row].size(); ++column)
                if (cells[row][column])
                    inkCells.emplace(row, column);
        EXPECT_EQ(squares, static_cast<int>(inkCells.size())) << encodeUtf8(c.text);
        EXPECT_EQ(inkSquares, inkCells) << encodeUtf8(c.text);
    }
}

// The cells of text art drawn with "#" for ink, padded to its widest line.
CellMap cellsOfTextArt(const std::string& art)
{
    CellMap map;
    std::size_t width = 0;
    std::istringstream lines(art);
    for (std::string line; std::getline(lines, line);) {
        std::vector<bool>& cells = map.emplace_back();
        for (char c : line)
            cells.push_back(c == '#');
        width = std::max(width, cells.size());
    }
    for (std::vector<bool>& cells : map)
        cells.resize(width, false);
    return map;
}

// The cells of a PNG of one-pixel cells with black ink.
CellMap cellsOfPng(const std::string& png)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    CellMap map;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return map;
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return map;
    for (png_uint_32 y = 0; y < image.height; ++y) {
        std::vector<bool>& cells = map.emplace_back();
        for (png_uint_32 x = 0; x < image.width; ++x)
            cells.push_back(pixels[y * image.width + x] == 0);
    }
    return map;
}

// Cropped blocks are shorter and narrower than twelve cells, and differ from
// each other: the picture is as tall as all their rows and as wide as the
// widest, and shows what the text art shows. A banner without ink is one
// empty row.
TEST(PngWriter, CroppedBlocksShowAsTheirTextArt)
{
    const Layout vertical{.arrangement = Arrangement::Vertical, .crop = true};
    const Layout invertedVertical{.arrangement = Arrangement::Vertical, .invert = true, .crop = true};
    const Layout wrapped{.arrangement = Arrangement::Wrapped, .wrapBytes = 2, .crop = true};
    for (const auto& [text, layout] : {std::pair{U"中A", vertical}, {U"中A", invertedVertical}, {U"AB  CD", wrapped}}) {
        SCOPED_TRACE(encodeUtf8(text));
        const CellMap textCells = cellsOfTextArt(rendered(text, layout, Format::Text, {.symbol = "#", .blank = "."}));
        EXPECT_LT(textCells.size(), 2u * 12);
        EXPECT_EQ(cellsOfPng(rendered(text, layout, Format::Png, {.picture = OnePixelCells})), textCells);
    }
}

// A wrapped or vertical text found invalid part-way has streamed some blocks
// before it failed; a picture, written at the end, leaves all of it out and
// is the picture of the other texts alone.
TEST(PngWriter, LeavesOutATextFoundInvalidPartWay)
{
    static Font font = Font::builtIn();
    const ArtStyle style{.symbol = "#", .blank = ".", .picture = OnePixelCells};
    const Layout wrapped{.arrangement = Arrangement::Wrapped, .wrapBytes = 2};
    for (const Layout& layout : {wrapped, Layout{.arrangement = Arrangement::Vertical}}) {
        StringSink sink;
        Renderer renderer(font, layout, Format::Png, style, sink);
        renderer.feed("中中中");
        renderer.feed("\xc0");
        EXPECT_EQ(renderer.endText(), Result::NotUtf8);
        renderer.feed("A");
        EXPECT_EQ(renderer.endText(), Result::Generated);
        ASSERT_TRUE(renderer.finish());
        EXPECT_EQ(cellsOfPng(sink.bytes()), cellsOfTextArt(rendered(U"A", layout, Format::Text, style)));
    }
}

// A picture libpng refuses as it writes the header (no columns, or rows past
// its 31 bits) fails with the error the library promises for an encoder
// giving up, which the command reports, rather than with libpng's own.
TEST(PngWriter, ReportsWhatLibpngRefusesAsAnEncodingError)
{
    const PictureStyle style = OnePixelCells;
    const PictureSize noColumns{.columns = 0, .rows = 12}, overTall{.columns = 12, .rows = std::int64_t{1} << 31};
    for (const PictureSize& size : {noColumns, overTall}) {
        SCOPED_TRACE(size.rows);
        StringSink sink;
        EXPECT_THROW(PngWriter(sink, size, style), PictureEncodingError);
    }
}

// After finish, a renderer writes the next texts as a document of its own,
// as a new renderer would: no gap before its first art, a picture of its
// texts alone, and finish telling of its texts only.
TEST(Renderer, AfterFinishWritesANewDocument)
{
    static Font font = Font::builtIn();
    const ArtStyle style{.symbol = "#", .blank = ".", .picture = OnePixelCells};
    for (Format format : {Format::Text, Format::Ansi, Format::Svg, Format::Png}) {
        SCOPED_TRACE(static_cast<int>(format));
        StringSink sink;
        Renderer renderer(font, {}, format, style, sink);
        renderer.feed("A");
        renderer.endText();
        ASSERT_TRUE(renderer.finish());
        const std::size_t first = sink.bytes().size();
        renderer.feed("");
        renderer.endText();
        EXPECT_FALSE(renderer.finish());
        renderer.feed("中");
        renderer.endText();
        ASSERT_TRUE(renderer.finish());
        EXPECT_EQ(sink.bytes().substr(0, first), rendered(U"A", {}, format, style));
        EXPECT_EQ(sink.bytes().substr(first), rendered(U"中", {}, format, style));
    }
}

TEST(PictureProblem, RefusesEmptyAndOverTallPictures)
{
    EXPECT_EQ(pictureProblem({72, 12}, {}), std::nullopt);
    EXPECT_EQ(pictureProblem({12, 0x7FFFFFFF / 10}, {}), std::nullopt);
    EXPECT_NE(pictureProblem({12, 0x7FFFFFFF / 10 + 1}, {}), std::nullopt);
    EXPECT_NE(pictureProblem({0, 0}, {}), std::nullopt);
}

TEST(ParseColour, TakesHashAndSixHexDigits)
{
    EXPECT_EQ(parseColour("#00ff7F"), (Rgb{0x00, 0xFF, 0x7F}));
    EXPECT_EQ(parseColour("#FFFFFF"), (Rgb{255, 255, 255}));
    for (const char* bad : {"", "00ff7f", "#00ff7", "#00ff7f0", "#00ff7g", "#+0ff7f", "red", "#-1ff7f"})
        EXPECT_EQ(parseColour(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace quorvane
