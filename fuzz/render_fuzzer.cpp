// SPDX-License-Identifier: GPL-2.0-or-later
// The streaming renderer over arbitrary texts, in any layout, style and
// picture style. The input is a header of option bytes (see Options), then
// texts separated by a 0xFF byte (which UTF-8 never uses, so a text may hold
// any other byte), each fed in pieces whose lengths the header gives: a
// piece may end inside a character.
//
// Checked on every input, besides what the sanitizers and libFuzzer's
// memory limits watch:
//  - each text's result and missing characters are the ones its bytes and
//    its characters' art drawn one at a time call for;
//  - the art of a line or wrapped text is its banners drawn one at a time,
//    and of a vertical text its characters drawn one at a time: the banners
//    cut where the text's byte width, the wrap and the line width ask for,
//    the widths measured from each character's own art; a text found
//    invalid part-way has written whole blocks of that art, no more;
//  - the texts together are their arts, an empty row between two;
//  - text, terminal, SVG and PNG art of the input hold the same ink cells,
//    read back as a terminal, an SVG reader and a PNG decoder take them.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "generation/quorvane.h"
#include "presets/preset_symbols.h"

namespace {

using quorvane::Arrangement;
using quorvane::ArtStyle;
using quorvane::Format;
using quorvane::Layout;
using quorvane::Result;

// ---- The input

constexpr char TextSeparator = '\xFF';
constexpr std::size_t CutCount = 4;

// Texts to draw cells with besides the symbols of the window's list (which
// has empty ones): the blank, ASCII of one column, several characters, a
// control and an escape.
constexpr std::string_view ExtraCellTexts[] = {quorvane::BlankCell, "#", "..", "ab\u4E2D", "\t", "\x1b[7m",
                                               "\u3000\u3000"};
constexpr std::size_t CellTextCount = quorvane::WindowPresetSymbols.size() + std::size(ExtraCellTexts);

std::string cellText(std::uint8_t choice)
{
    const std::size_t index = choice % CellTextCount;
    if (index < quorvane::WindowPresetSymbols.size())
        return std::string(quorvane::WindowPresetSymbols[index]);
    return std::string(ExtraCellTexts[index - quorvane::WindowPresetSymbols.size()]);
}

// Reads the header a byte at a time; an input cut short reads as zeros.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
    std::uint8_t next()
    {
        if (bytes_.empty())
            return 0;
        const auto byte = static_cast<std::uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return byte;
    }
    std::string_view rest() const { return bytes_; }

private:
    std::string_view bytes_;
};

struct Options {
    std::size_t font = 0;
    Layout layout;
    ArtStyle style;
    std::array<std::size_t, CutCount> cuts{};  // piece lengths, in turn; 0 for the rest of the text
    std::vector<std::string_view> texts;
};

Options decode(std::string_view input, std::size_t fontCount)
{
    ByteReader reader(input);
    Options options;
    const std::uint8_t shape = reader.next();
    options.layout.arrangement = static_cast<Arrangement>((shape & 0x03) % 3);
    options.layout.invert = shape & 0x04;
    options.layout.crop = shape & 0x08;
    options.font = (shape >> 4) % fontCount;
    options.layout.wrapBytes =
        quorvane::MinWrapBytes + reader.next() % (quorvane::MaxByteLength - quorvane::MinWrapBytes + 1);
    options.layout.maxColumns = reader.next();
    options.style.symbol = cellText(reader.next());
    options.style.blank = cellText(reader.next());
    options.style.picture.cellPixels = 1 + reader.next() % quorvane::MaxCellPixels;
    options.style.picture.ink = {reader.next(), reader.next(), reader.next()};
    options.style.picture.paper = {reader.next(), reader.next(), reader.next()};
    for (std::size_t& cut : options.cuts)
        cut = reader.next();
    std::string_view rest = reader.rest();
    while (!rest.empty()) {
        const std::size_t end = rest.find(TextSeparator);
        options.texts.push_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return options;
}

// ---- Drawing

constexpr const char* OtherFonts[] = {"wide-ascii.ttf", "dejavu.ttf", "cff.otf", "type1.pfa"};
constexpr std::size_t FontCount = 1 + std::size(OtherFonts);

// The built-in font and the seed fonts of the font target: glyphs off the
// pixel grid, letters wider than their bytes, CFF and Type 1 outlines. Each
// is opened once and keeps its glyph cells from run to run, as a long batch
// of texts would.
quorvane::Font& fontNumber(std::size_t index)
{
    static std::map<std::size_t, quorvane::Font> fonts;
    auto found = fonts.find(index);
    if (found == fonts.end()) {
        found = fonts.emplace(index, index == 0 ? quorvane::Font::builtIn()
                                                : quorvane::Font::fromFile(std::string(QUORVANE_FUZZ_FONTS) + "/" +
                                                                           OtherFonts[index - 1]))
                    .first;
    }
    return found->second;
}

struct Document {
    std::string bytes;
    std::vector<Result> results;
    std::vector<std::u32string> missing;
    bool generated = false;       // what finish() said
    bool pictureRefused = false;  // finish() threw PictureError
};

// The texts fed through one renderer, each in pieces of the input's lengths.
Document render(quorvane::Font& font, const Options& options, std::span<const std::string_view> texts,
                Format format, const ArtStyle& style, const Layout& layout)
{
    quorvane::StringSink sink;
    quorvane::Renderer renderer(font, layout, format, style, sink);
    Document document;
    for (std::string_view text : texts) {
        for (std::size_t piece = 0; !text.empty(); ++piece) {
            const std::size_t cut = options.cuts[piece % CutCount];
            const std::size_t length = cut == 0 ? text.size() : std::min(cut, text.size());
            renderer.feed(text.substr(0, length));
            text.remove_prefix(length);
        }
        document.results.push_back(renderer.endText());
        document.missing.push_back(renderer.missingCharacters());
    }
    try {
        document.generated = renderer.finish();
    } catch (const quorvane::PictureError&) {
        document.pictureRefused = true;
        QUORVANE_FUZZ_CHECK(sink.bytes().empty());
    }
    document.bytes = sink.bytes();
    return document;
}

// ---- The art expected of each text, from its characters drawn one at a time

// A banner on its own: no wrap, no width, no other text around it.
Layout oneBanner(const Layout& layout)
{
    return {.invert = layout.invert, .crop = layout.crop};
}

struct CharacterArt {
    int bytes;     // the width its art takes, in CP936 bytes of six cells
    bool missing;  // drawn as the font's .notdef
};

// A character drawn alone, as a measure: its art is six cells a byte wide.
CharacterArt characterArt(quorvane::Font& font, char32_t character)
{
    const quorvane::Art art =
        quorvane::renderText(font, quorvane::encodeUtf8({&character, 1}), {}, Format::Text, {"#", ".", {}});
    QUORVANE_FUZZ_CHECK(art.result == Result::Generated);
    const std::size_t width = art.bytes.find('\n');
    QUORVANE_FUZZ_CHECK(width % 6 == 0 && width > 0);
    return {static_cast<int>(width / 6), !art.missing.empty()};
}

class Expectations {
public:
    Expectations(quorvane::Font& font, const Layout& layout, const ArtStyle& style)
        : font_(font), layout_(layout), style_(style)
    {
    }

    const CharacterArt& of(char32_t character)
    {
        auto found = known_.find(character);
        if (found == known_.end())
            found = known_.emplace(character, characterArt(font_, character)).first;
        return found->second;
    }

    // Whether blocks of a text are written before it ends: not for a
    // one-line text, which is judged whole.
    bool streamed() const { return layout_.arrangement != Arrangement::Line; }

    Result result(const std::optional<std::u32string>& characters)
    {
        if (!characters)
            return Result::NotUtf8;
        if (characters->empty())
            return Result::Empty;
        if (layout_.arrangement == Arrangement::Line && bytesOf(*characters) > quorvane::MaxByteLength)
            return Result::TooLong;
        return Result::Generated;
    }

    std::u32string missing(std::u32string_view characters)
    {
        std::u32string missing;
        for (char32_t character : characters)
            if (of(character).missing && missing.find(character) == std::u32string::npos)
                missing += character;
        return missing;
    }

    // The blocks of the text's art: one a character for a vertical text,
    // one a banner otherwise.
    std::vector<std::string> blocks(std::u32string_view characters)
    {
        std::vector<std::string> blocks;
        for (std::u32string_view block : pieces(characters)) {
            const quorvane::Art art =
                quorvane::renderText(font_, quorvane::encodeUtf8(block), oneBanner(layout_), Format::Text, style_);
            QUORVANE_FUZZ_CHECK(art.result == Result::Generated);
            blocks.push_back(art.bytes);
        }
        return blocks;
    }

    // Blocks of one text follow each other directly in a vertical text; the
    // banners of a wrapped text, and texts, have an empty row between them.
    std::string joined(const std::vector<std::string>& blocks, std::size_t count) const
    {
        std::string art;
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0 && layout_.arrangement != Arrangement::Vertical)
                art += '\n';
            art += blocks[i];
        }
        return art;
    }

private:
    int bytesOf(std::u32string_view characters)
    {
        int bytes = 0;
        for (char32_t character : characters)
            bytes += of(character).bytes;
        return bytes;
    }

    // The most bytes of a banner: the wrap, and the width its lines may
    // take, each cell as many columns as the wider of symbol and blank.
    int bannerLimit() const
    {
        const int wrap = layout_.arrangement == Arrangement::Wrapped ? layout_.wrapBytes : quorvane::MaxByteLength;
        const int cellColumns =
            std::max(quorvane::displayColumns(style_.symbol), quorvane::displayColumns(style_.blank));
        if (layout_.maxColumns <= 0 || cellColumns == 0)
            return wrap;
        return std::min(wrap, layout_.maxColumns / (6 * cellColumns));
    }

    std::vector<std::u32string_view> pieces(std::u32string_view characters)
    {
        std::vector<std::u32string_view> pieces;
        if (layout_.arrangement == Arrangement::Vertical) {
            for (std::size_t i = 0; i < characters.size(); ++i)
                pieces.push_back(characters.substr(i, 1));
            return pieces;
        }
        const int limit = bannerLimit();
        std::size_t start = 0;
        int bytes = 0;
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const int width = of(characters[i]).bytes;
            if (i > start && bytes + width > limit) {
                pieces.push_back(characters.substr(start, i - start));
                start = i;
                bytes = 0;
            }
            bytes += width;
        }
        if (start < characters.size())
            pieces.push_back(characters.substr(start));
        return pieces;
    }

    quorvane::Font& font_;
    Layout layout_;
    ArtStyle style_;
    std::map<char32_t, CharacterArt> known_;
};

// The characters of the text up to its first byte that is not UTF-8.
std::u32string validPrefix(std::string_view text)
{
    std::u32string characters;
    while (!text.empty()) {
        const std::size_t length = quorvane::utf8SequenceLength(static_cast<unsigned char>(text.front()));
        const std::optional<std::u32string> character =
            length == 0 ? std::nullopt : quorvane::decodeUtf8(text.substr(0, length));
        if (!character)
            break;
        characters += *character;
        text.remove_prefix(length);
    }
    return characters;
}

// Whether the art is the first few whole blocks of the expected ones.
bool isWholeBlocksOf(Expectations& expected, const std::vector<std::string>& blocks, const std::string& art)
{
    for (std::size_t count = 0; count <= blocks.size(); ++count)
        if (expected.joined(blocks, count) == art)
            return true;
    return false;
}

void checkText(Expectations& expected, std::string_view text, const Document& alone)
{
    const std::optional<std::u32string> characters = quorvane::decodeUtf8(text);
    const Result result = expected.result(characters);
    QUORVANE_FUZZ_CHECK(alone.results.front() == result);
    if (result == Result::Generated) {
        const std::vector<std::string> blocks = expected.blocks(*characters);
        QUORVANE_FUZZ_CHECK(alone.bytes == expected.joined(blocks, blocks.size()));
        QUORVANE_FUZZ_CHECK(alone.missing.front() == expected.missing(*characters));
    } else if (result == Result::NotUtf8 && expected.streamed()) {
        const std::u32string prefix = validPrefix(text);
        QUORVANE_FUZZ_CHECK(isWholeBlocksOf(expected, expected.blocks(prefix), alone.bytes));
    } else {
        QUORVANE_FUZZ_CHECK(alone.bytes.empty());
    }
}

// Each text drawn alone gives its art; drawn together they give those arts
// with an empty row between two. Gives the texts' art drawn together.
std::string checkLayout(quorvane::Font& font, const Options& options)
{
    Expectations expected(font, options.layout, options.style);
    const Document together =
        render(font, options, options.texts, Format::Text, options.style, options.layout);
    std::string arts;
    bool anyGenerated = false;
    for (std::size_t i = 0; i < options.texts.size(); ++i) {
        const Document alone =
            render(font, options, {&options.texts[i], 1}, Format::Text, options.style, options.layout);
        checkText(expected, options.texts[i], alone);
        QUORVANE_FUZZ_CHECK(together.results[i] == alone.results.front());
        QUORVANE_FUZZ_CHECK(together.missing[i] == alone.missing.front());
        if (!alone.bytes.empty() && !arts.empty())
            arts += '\n';
        arts += alone.bytes;
        anyGenerated = anyGenerated || alone.results.front() == Result::Generated;
    }
    QUORVANE_FUZZ_CHECK(together.bytes == arts);
    QUORVANE_FUZZ_CHECK(together.generated == anyGenerated);
    return together.bytes;
}

// ---- Reading the art back as cells

using CellMap = std::vector<std::vector<bool>>;

// Rows as wide as the widest, blank past their end, as a picture has them.
CellMap padded(CellMap map)
{
    std::size_t width = 0;
    for (const std::vector<bool>& row : map)
        width = std::max(width, row.size());
    for (std::vector<bool>& row : map)
        row.resize(width, false);
    return map;
}

// Text art drawn with "##" for ink and ".." for blank: two columns a cell,
// as terminal art and pictures count them.
const ArtStyle& twoColumnStyle()
{
    static const ArtStyle style{"##", "..", {}};
    return style;
}

CellMap cellsOfTextArt(std::string_view art)
{
    CellMap map;
    for (std::size_t end; (end = art.find('\n')) != std::string_view::npos; art.remove_prefix(end + 1)) {
        std::vector<bool>& row = map.emplace_back();
        const std::string_view line = art.substr(0, end);
        QUORVANE_FUZZ_CHECK(line.size() % 2 == 0);
        for (std::size_t i = 0; i < line.size(); i += 2) {
            QUORVANE_FUZZ_CHECK(line.substr(i, 2) == "##" || line.substr(i, 2) == "..");
            row.push_back(line[i] == '#');
        }
    }
    QUORVANE_FUZZ_CHECK(art.empty());
    return padded(map);
}

// Terminal art as a terminal shows it: two spaces a cell, ink in reverse
// video, which every line switches off again before it ends.
CellMap cellsOfAnsiArt(std::string_view art)
{
    constexpr std::string_view Reverse = "\x1b[7m", Normal = "\x1b[27m", Cell = "  ";
    CellMap map(1);
    bool reversed = false;
    while (!art.empty()) {
        if (art.starts_with(Reverse) || art.starts_with(Normal)) {
            reversed = art.starts_with(Reverse);
            art.remove_prefix(reversed ? Reverse.size() : Normal.size());
        } else if (art.starts_with(Cell)) {
            map.back().push_back(reversed);
            art.remove_prefix(Cell.size());
        } else {
            QUORVANE_FUZZ_CHECK(art.front() == '\n' && !reversed);
            map.emplace_back();
            art.remove_prefix(1);
        }
    }
    QUORVANE_FUZZ_CHECK(map.back().empty());
    map.pop_back();
    return padded(map);
}

std::string hexColour(const quorvane::Rgb& colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

std::string attribute(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

bool named(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && std::string_view(reinterpret_cast<const char*>(node->name)) == name;
}

// An SVG document as an XML reader takes it: the paper, then the ink cells
// as squares in a group of the ink's colour.
CellMap cellsOfSvg(const std::string& svg, const quorvane::PictureStyle& style)
{
    xmlDoc* document = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "art.svg", nullptr, XML_PARSE_NONET);
    QUORVANE_FUZZ_CHECK(document);
    xmlNode* root = xmlDocGetRootElement(document);
    QUORVANE_FUZZ_CHECK(named(root, "svg"));
    const long long cell = style.cellPixels;
    const long long width = std::stoll(attribute(root, "width")), height = std::stoll(attribute(root, "height"));
    QUORVANE_FUZZ_CHECK(width % cell == 0 && height % cell == 0);
    CellMap map(static_cast<std::size_t>(height / cell), std::vector<bool>(static_cast<std::size_t>(width / cell)));
    for (xmlNode* child = root->children; child; child = child->next) {
        if (named(child, "rect"))
            QUORVANE_FUZZ_CHECK(attribute(child, "fill") == hexColour(style.paper));
        if (!named(child, "g"))
            continue;
        QUORVANE_FUZZ_CHECK(attribute(child, "fill") == hexColour(style.ink));
        for (xmlNode* square = child->children; square; square = square->next) {
            if (!named(square, "rect"))
                continue;
            QUORVANE_FUZZ_CHECK(attribute(square, "width") == std::to_string(cell) &&
                                attribute(square, "height") == std::to_string(cell));
            const long long x = std::stoll(attribute(square, "x")), y = std::stoll(attribute(square, "y"));
            QUORVANE_FUZZ_CHECK(x % cell == 0 && y % cell == 0 && x < width && y < height);
            map[static_cast<std::size_t>(y / cell)][static_cast<std::size_t>(x / cell)] = true;
        }
    }
    xmlFreeDoc(document);
    return map;
}

// A PNG as a decoder reads it: every cell a square of one colour, the ink's
// or the paper's (all paper when the two are one colour).
CellMap cellsOfPng(const std::string& png, const quorvane::PictureStyle& style)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    QUORVANE_FUZZ_CHECK(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    QUORVANE_FUZZ_CHECK(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    const auto cell = static_cast<png_uint_32>(style.cellPixels);
    QUORVANE_FUZZ_CHECK(image.width % cell == 0 && image.height % cell == 0);
    const auto colourAt = [&](png_uint_32 x, png_uint_32 y) {
        const png_byte* pixel = &pixels[3 * (std::size_t{y} * image.width + x)];
        return quorvane::Rgb{pixel[0], pixel[1], pixel[2]};
    };
    CellMap map(image.height / cell, std::vector<bool>(image.width / cell));
    for (png_uint_32 y = 0; y < image.height; ++y) {
        for (png_uint_32 x = 0; x < image.width; ++x) {
            const quorvane::Rgb colour = colourAt(x, y);
            QUORVANE_FUZZ_CHECK(colour == style.ink || colour == style.paper);
            QUORVANE_FUZZ_CHECK(colour == colourAt(x - x % cell, y - y % cell));
            map[y / cell][x / cell] = colour != style.paper;
        }
    }
    return map;
}

// A picture of at most 65,536 pixels, so that a run stays quick: the cells
// shrink for a large one.
quorvane::PictureStyle modestPicture(quorvane::PictureStyle style, const CellMap& cells)
{
    constexpr double MaxPixels = 1 << 16;
    const double count = static_cast<double>(cells.size()) * static_cast<double>(cells.empty() ? 0 : cells[0].size());
    if (count > 0)
        style.cellPixels = std::clamp(static_cast<int>(std::sqrt(MaxPixels / count)), 1, style.cellPixels);
    return style;
}

// Terminal art holds the cells that text art holds.
void checkAnsi(quorvane::Font& font, const Options& options, const Document& twoColumn)
{
    const Document ansi = render(font, options, options.texts, Format::Ansi, options.style, options.layout);
    QUORVANE_FUZZ_CHECK(cellsOfAnsiArt(ansi.bytes) == cellsOfTextArt(twoColumn.bytes));
}

// Both pictures hold the cells of the text art of the generated texts (the
// blocks a text found invalid part-way left in streamed art are not drawn
// into a picture, which is written at the end); a picture of no cells at
// all is refused, and only such a one.
void checkPictures(quorvane::Font& font, const Options& options, const Document& twoColumn)
{
    std::vector<std::string_view> generated;
    for (std::size_t i = 0; i < options.texts.size(); ++i)
        if (twoColumn.results[i] == Result::Generated)
            generated.push_back(options.texts[i]);
    const CellMap textCells =
        cellsOfTextArt(render(font, options, generated, Format::Text, twoColumnStyle(), options.layout).bytes);

    ArtStyle style = options.style;
    style.picture = modestPicture(style.picture, textCells);
    const bool noCells = textCells.empty() || textCells[0].empty();
    const Document svg = render(font, options, options.texts, Format::Svg, style, options.layout);
    const Document png = render(font, options, options.texts, Format::Png, style, options.layout);
    const bool drawn = !generated.empty() && !noCells;
    QUORVANE_FUZZ_CHECK(svg.pictureRefused == (!generated.empty() && noCells));
    QUORVANE_FUZZ_CHECK(png.pictureRefused == svg.pictureRefused);
    QUORVANE_FUZZ_CHECK(svg.generated == drawn && png.generated == drawn);
    if (!drawn) {
        QUORVANE_FUZZ_CHECK(svg.bytes.empty() && png.bytes.empty());
        return;
    }
    QUORVANE_FUZZ_CHECK(cellsOfSvg(svg.bytes, style.picture) == textCells);
    const CellMap pngCells = cellsOfPng(png.bytes, style.picture);
    if (style.picture.ink != style.picture.paper)
        QUORVANE_FUZZ_CHECK(pngCells == textCells);
}

// Text art in the input's cell texts is the two-column art with each cell's
// text replaced, where its cells cut banners as two columns do (or nothing
// is cut to a width).
void checkCellTexts(const Options& options, const std::string& art, const std::string& twoColumnArt)
{
    const int cellColumns =
        std::max(quorvane::displayColumns(options.style.symbol), quorvane::displayColumns(options.style.blank));
    if (cellColumns != 2 && options.layout.maxColumns > 0)
        return;
    std::string replaced;
    for (std::size_t i = 0; i < twoColumnArt.size(); ++i) {
        if (twoColumnArt[i] == '\n') {
            replaced += '\n';
        } else {
            replaced += twoColumnArt[i] == '#' ? options.style.symbol : options.style.blank;
            ++i;
        }
    }
    QUORVANE_FUZZ_CHECK(art == replaced);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Options options = decode({reinterpret_cast<const char*>(data), size}, FontCount);
    quorvane::Font& font = fontNumber(options.font);
    const std::string art = checkLayout(font, options);
    const Document twoColumn = render(font, options, options.texts, Format::Text, twoColumnStyle(), options.layout);
    checkCellTexts(options, art, twoColumn.bytes);
    checkAnsi(font, options, twoColumn);
    checkPictures(font, options, twoColumn);
    return 0;
}
