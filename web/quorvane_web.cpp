// SPDX-License-Identifier: GPL-2.0-or-later
// The library's way into WebAssembly: a few C functions over
// generation/quorvane.h for web/site/calls.mjs to call, which the page and the
// npm package share. Texts arrive as UTF-8 with their lengths; results wait
// in this module until the next call.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "generation/quorvane.h"
#include "presets/preset_symbols.h"

namespace {

// A font the caller gave, with the bytes it draws from.
struct FetchedFont {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t length = 0;
    std::optional<quorvane::Font> font;
};

// The number of quorvane::FontStyle's styles.
constexpr std::int32_t FontStyles = 3;
// Song at 12 and 16 pixels, then each other style, of 16 pixels.
FetchedFont fonts[2 + FontStyles - 1];

// What the last call gave: the art's bytes (and its UTF-16, when asked for),
// what the user is told, and the characters the font lacks, as UTF-8.
std::string art;
std::vector<char16_t> artUtf16;
std::string status;
std::string missing;
std::string borrowed;  // the characters a style draws from the default font, as UTF-8

// Why nothing could be drawn, beside the Result's number -1.
enum class Failure : std::int32_t {
    None,
    FontNotOpen,
    UnknownSize,
    WrapOutOfRange,
    SymbolTooLong,
    BlankTooLong,
    Picture,
    Font,
    UnknownStyle,
};

// Bytes in the module's memory: a text as UTF-8, or art.
struct Bytes {
    const char* data;
    std::uint32_t length;

    std::string_view view() const { return {data, length}; }
};

// How a text is drawn, but with which symbol and blank.
struct DrawingOptions {
    std::int32_t size;
    std::int32_t style;  // a quorvane::FontStyle's number: 0 Song, 1 Bold Song, 2 Fangsong
    std::int32_t arrangement;
    std::int32_t wrapBytes;
    std::int32_t format;
    bool invert;
    bool crop;
    bool operator==(const DrawingOptions&) const = default;
};

// What a caller asks to draw, written by it into the module's memory at the
// offsets quorvane_constants() names.
struct Request {
    Bytes text;
    Bytes symbol;
    Bytes blank;
    DrawingOptions options;
    // Text and terminal art as UTF-16 (little-endian), the code units of a
    // JavaScript string: read into one about thirty times faster than UTF-8
    // of the same full-width art.
    bool utf16;
};
Request request;

// What a drawing gives back, read from the module's memory at the offsets
// quorvane_constants() names: the Result's number (-1 when nothing could be
// drawn, and why), the text's length in CP936 bytes (-1 when it is not
// UTF-8), and where the art's bytes, the message, the characters the font
// lacks and those a style draws from the default font are.
struct Drawing {
    std::int32_t result;
    Failure failure;
    std::int32_t textBytes;
    Bytes art;
    Bytes status;
    Bytes missing;
    Bytes borrowed;
};
Drawing drawing;

// The callers read and write every field but the flags as one 32-bit word.
static_assert(sizeof(const char*) == sizeof(std::uint32_t) && sizeof(Failure) == sizeof(std::int32_t));
static_assert(sizeof(bool) == 1);
static_assert(alignof(Request) == sizeof(std::int32_t) && alignof(Drawing) == sizeof(std::int32_t));

Bytes bytesOf(std::string_view bytes)
{
    return {bytes.data(), static_cast<std::uint32_t>(bytes.size())};
}

// The code units of one character of UTF-8 at `at`, written at `out`; the
// bytes it took. A sequence cut short takes the bytes there are.
std::size_t toCodeUnits(std::string_view utf8, std::size_t at, char16_t*& out)
{
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const std::size_t length = std::clamp<std::size_t>(quorvane::utf8SequenceLength(lead), 1, utf8.size() - at);
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        c = c << 6 | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
    if (c >= 0x10000) {
        *out++ = static_cast<char16_t>(0xD7C0 + (c >> 10));
        *out++ = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    } else {
        *out++ = static_cast<char16_t>(c);
    }
    return length;
}

// The code units of UTF-8 that the library wrote, or that it passed on from
// a symbol as the caller encoded it (a lone surrogate as three bytes, which
// become that surrogate again), into `units`, grown as needed; how many.
// Art is mostly three-byte characters (the ideographic space, block
// elements) and line feeds, which take the short ways.
std::size_t toUtf16(std::string_view utf8, std::vector<char16_t>& units)
{
    if (units.size() < utf8.size())
        units.resize(utf8.size());
    char16_t* out = units.data();
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
    for (std::size_t at = 0; at < utf8.size();) {
        if (byte(at) < 0x80) {
            *out++ = byte(at++);
        } else if ((byte(at) & 0xF0) == 0xE0 && at + 2 < utf8.size()) {
            const unsigned c = (byte(at) & 0x0Fu) << 12 | (byte(at + 1) & 0x3Fu) << 6 | (byte(at + 2) & 0x3Fu);
            *out++ = static_cast<char16_t>(c);
            at += 3;
        } else {
            at += toCodeUnits(utf8, at, out);
        }
    }
    return static_cast<std::size_t>(out - units.data());
}

std::optional<quorvane::ArtSize> artSizeOf(std::int32_t size)
{
    for (const quorvane::ArtSize known : {quorvane::ArtSize::Twelve, quorvane::ArtSize::Sixteen})
        if (static_cast<std::int32_t>(known) == size)
            return known;
    return std::nullopt;
}

std::string unknownSizeMessage(std::int32_t size)
{
    return "没有 " + std::to_string(size) + " 像素的点阵：只有 " +
           std::to_string(static_cast<int>(quorvane::ArtSize::Twelve)) + " 和 " +
           std::to_string(static_cast<int>(quorvane::ArtSize::Sixteen));
}

bool knownStyle(std::int32_t style)
{
    return style >= 0 && style < FontStyles;
}

// The font of that size and style; none for a size or style the library
// has not (a style is of 16 pixels alone, as the library says when it is
// opened at another).
FetchedFont* fetchedFont(std::int32_t size, std::int32_t style)
{
    const std::optional<quorvane::ArtSize> known = artSizeOf(size);
    if (!known || !knownStyle(style))
        return nullptr;
    if (style != 0)
        return &fonts[1 + style];
    return &fonts[*known == quorvane::ArtSize::Sixteen ? 1 : 0];
}

// Why there is no font of that size and style, for the status.
std::string unknownFontMessage(std::int32_t size, std::int32_t style)
{
    return knownStyle(style) ? unknownSizeMessage(size) : "没有编号 " + std::to_string(style) + " 的样式";
}

// Whether the text of a cell can be used, as the command asks of -s and
// --blank; otherwise the status says why not.
bool fitsACell(std::string_view what, std::string_view cellText)
{
    const std::optional<std::string> problem = quorvane::cellTextProblem(what, cellText);
    if (problem)
        status = *problem;
    return !problem;
}

// Whether a wrapped layout's width is one the command takes for --wrap.
bool takesWrapBytes(const quorvane::Layout& layout)
{
    if (layout.arrangement != quorvane::Arrangement::Wrapped ||
        (layout.wrapBytes >= quorvane::MinWrapBytes && layout.wrapBytes <= quorvane::MaxByteLength))
        return true;
    status = "每行的字节数须是 " + std::to_string(quorvane::MinWrapBytes) + " 到 " +
             std::to_string(quorvane::MaxByteLength) + " 之间的整数";
    return false;
}

quorvane::Layout layoutOf(const Request& asked)
{
    quorvane::Layout layout;
    layout.arrangement = static_cast<quorvane::Arrangement>(asked.options.arrangement);
    layout.wrapBytes = asked.options.wrapBytes;
    layout.invert = asked.options.invert;
    layout.crop = asked.options.crop;
    return layout;
}

// Why the request cannot be drawn, the status saying it; Failure::None when
// it can.
Failure refusal(const Request& asked)
{
    const FetchedFont* fetched = fetchedFont(asked.options.size, asked.options.style);
    if (!fetched) {
        status = unknownFontMessage(asked.options.size, asked.options.style);
        return knownStyle(asked.options.style) ? Failure::UnknownSize : Failure::UnknownStyle;
    }
    if (!fetched->font) {
        status = "字体还没有载入";
        return Failure::FontNotOpen;
    }
    if (!takesWrapBytes(layoutOf(asked)))
        return Failure::WrapOutOfRange;
    if (!fitsACell("符号", asked.symbol.view()))
        return Failure::SymbolTooLong;
    if (!fitsACell("空白处", asked.blank.view()))
        return Failure::BlankTooLong;
    return Failure::None;
}

// What a renderer is made for: the request but its text.
struct RendererKey {
    DrawingOptions options;
    std::string symbol;
    std::string blank;
    bool operator==(const RendererKey&) const = default;
};

// The renderer of the last drawing, kept while the requests differ only in
// their texts, as a bot's do: making one costs about as much as drawing a
// short text. It draws each text as a document of its own, as renderText.
struct KeptRenderer {
    RendererKey key;
    quorvane::Layout layout;
    quorvane::ArtStyle style;
    quorvane::StringSink sink;
    std::unique_ptr<quorvane::Renderer> renderer;
};
KeptRenderer kept;

RendererKey keyOf(const Request& asked)
{
    return {asked.options, std::string(asked.symbol.view()), std::string(asked.blank.view())};
}

quorvane::Renderer& rendererFor(const Request& asked)
{
    RendererKey key = keyOf(asked);
    if (kept.renderer && kept.key == key)
        return *kept.renderer;
    kept.renderer.reset();
    kept.sink.bytes().clear();
    kept.layout = layoutOf(asked);
    kept.style.symbol = key.symbol;
    kept.style.blank = key.blank;
    kept.key = std::move(key);
    const auto format = static_cast<quorvane::Format>(asked.options.format);
    kept.renderer = std::make_unique<quorvane::Renderer>(
        *fetchedFont(asked.options.size, asked.options.style)->font, kept.layout, format, kept.style, kept.sink);
    return *kept.renderer;
}

// Draws the text with the kept renderer into `art`, `status` and `missing`;
// the Result.
quorvane::Result drawText(quorvane::Renderer& renderer, std::string_view text)
{
    renderer.feed(text);
    const quorvane::Result result = renderer.endText();
    const std::u32string& lacking = renderer.missingCharacters();
    const std::u32string& fromDefault = renderer.borrowedCharacters();
    status = quorvane::message(result);
    missing = quorvane::encodeUtf8(lacking);
    borrowed = quorvane::encodeUtf8(fromDefault);
    if (!lacking.empty())
        status += ' ' + quorvane::missingCharactersNote(lacking);
    if (!fromDefault.empty())
        status += ' ' + quorvane::borrowedCharactersNote(fromDefault);
    std::string& written = kept.sink.bytes();
    if (renderer.finish())
        std::swap(art, written);  // the sink writes the next art into the memory of this one's predecessor
    written.clear();
    return result;
}

// Draws the request into `art` and `status`, giving the Result's number, or
// -1 and why nothing could be drawn.
std::pair<std::int32_t, Failure> draw(const Request& asked)
{
    art.clear();
    missing.clear();
    borrowed.clear();
    if (const Failure refused = refusal(asked); refused != Failure::None)
        return {-1, refused};
    try {
        return {static_cast<std::int32_t>(drawText(rendererFor(asked), asked.text.view())),
                Failure::None};
    } catch (const quorvane::PictureError& error) {
        status = error.what();
        kept.renderer.reset();
        return {-1, Failure::Picture};
    } catch (const quorvane::FontError& error) {
        status = error.what();
        kept.renderer.reset();
        return {-1, Failure::Font};
    }
}

// The numbers a caller needs, one "name value" a line: the enumerations'
// values, the limits, and where the fields of a Request and a Drawing are.
std::string constants()
{
    using quorvane::Arrangement, quorvane::Format, quorvane::Result;
    const std::pair<const char*, std::size_t> entries[] = {
        {"arrangement.line", std::size_t(Arrangement::Line)},
        {"arrangement.wrap", std::size_t(Arrangement::Wrapped)},
        {"arrangement.vertical", std::size_t(Arrangement::Vertical)},
        {"format.text", std::size_t(Format::Text)},
        {"format.ansi", std::size_t(Format::Ansi)},
        {"format.svg", std::size_t(Format::Svg)},
        {"format.png", std::size_t(Format::Png)},
        {"result.generated", std::size_t(Result::Generated)},
        {"result.empty", std::size_t(Result::Empty)},
        {"result.too-long", std::size_t(Result::TooLong)},
        {"result.not-utf8", std::size_t(Result::NotUtf8)},
        {"failure.font-not-open", std::size_t(Failure::FontNotOpen)},
        {"failure.unknown-size", std::size_t(Failure::UnknownSize)},
        {"failure.wrap-out-of-range", std::size_t(Failure::WrapOutOfRange)},
        {"failure.symbol-too-long", std::size_t(Failure::SymbolTooLong)},
        {"failure.blank-too-long", std::size_t(Failure::BlankTooLong)},
        {"failure.picture", std::size_t(Failure::Picture)},
        {"failure.font", std::size_t(Failure::Font)},
        {"failure.unknown-style", std::size_t(Failure::UnknownStyle)},
        {"style.song", std::size_t(quorvane::FontStyle::Song)},
        {"style.bold-song", std::size_t(quorvane::FontStyle::BoldSong)},
        {"style.fangsong", std::size_t(quorvane::FontStyle::Fangsong)},
        {"size.small", std::size_t(quorvane::ArtSize::Twelve)},
        {"size.large", std::size_t(quorvane::ArtSize::Sixteen)},
        {"limit.max-byte-length", std::size_t(quorvane::MaxByteLength)},
        {"limit.min-wrap-bytes", std::size_t(quorvane::MinWrapBytes)},
        {"limit.max-cell-text-bytes", quorvane::MaxCellTextBytes},
        {"request.text", offsetof(Request, text)},
        {"request.text-length", offsetof(Request, text) + offsetof(Bytes, length)},
        {"request.symbol", offsetof(Request, symbol)},
        {"request.symbol-length", offsetof(Request, symbol) + offsetof(Bytes, length)},
        {"request.blank", offsetof(Request, blank)},
        {"request.blank-length", offsetof(Request, blank) + offsetof(Bytes, length)},
        {"request.size", offsetof(Request, options) + offsetof(DrawingOptions, size)},
        {"request.style", offsetof(Request, options) + offsetof(DrawingOptions, style)},
        {"request.arrangement", offsetof(Request, options) + offsetof(DrawingOptions, arrangement)},
        {"request.wrap-bytes", offsetof(Request, options) + offsetof(DrawingOptions, wrapBytes)},
        {"request.format", offsetof(Request, options) + offsetof(DrawingOptions, format)},
        {"request.invert", offsetof(Request, options) + offsetof(DrawingOptions, invert)},
        {"request.crop", offsetof(Request, options) + offsetof(DrawingOptions, crop)},
        {"request.utf16", offsetof(Request, utf16)},
        {"drawing.result", offsetof(Drawing, result)},
        {"drawing.failure", offsetof(Drawing, failure)},
        {"drawing.text-bytes", offsetof(Drawing, textBytes)},
        {"drawing.art", offsetof(Drawing, art)},
        {"drawing.art-length", offsetof(Drawing, art) + offsetof(Bytes, length)},
        {"drawing.status", offsetof(Drawing, status)},
        {"drawing.status-length", offsetof(Drawing, status) + offsetof(Bytes, length)},
        {"drawing.missing", offsetof(Drawing, missing)},
        {"drawing.missing-length", offsetof(Drawing, missing) + offsetof(Bytes, length)},
        {"drawing.borrowed", offsetof(Drawing, borrowed)},
        {"drawing.borrowed-length", offsetof(Drawing, borrowed) + offsetof(Bytes, length)},
    };
    std::string lines;
    for (const auto& [name, value] : entries)
        lines += std::string(name) + ' ' + std::to_string(value) + '\n';
    return lines;
}

}  // namespace

extern "C" {

// Room for the bytes of the font file of that size (12 or 16) and style
// (a quorvane::FontStyle's number), for the caller to write them into
// before quorvane_open_font(); the font of that size and style open before
// is closed. Null for another size or style, the reason in
// quorvane_status().
EMSCRIPTEN_KEEPALIVE std::byte* quorvane_font_room(std::int32_t size, std::int32_t style, std::size_t length)
{
    FetchedFont* fetched = fetchedFont(size, style);
    if (!fetched) {
        status = unknownFontMessage(size, style);
        return nullptr;
    }
    kept.renderer.reset();  // it may draw with the font replaced
    fetched->font.reset();
    fetched->bytes.reset(new std::byte[length]);  // not zeroed: the caller writes every byte
    fetched->length = length;
    return fetched->bytes.get();
}

// Opens the font of that size and style from the bytes written into its
// room. 0 when it opens; otherwise 1, the reason in quorvane_status().
EMSCRIPTEN_KEEPALIVE int quorvane_open_font(std::int32_t size, std::int32_t style)
{
    FetchedFont* fetched = fetchedFont(size, style);
    if (!fetched || !fetched->bytes) {
        status = fetched ? "字体还没有载入" : unknownFontMessage(size, style);
        return 1;
    }
    try {
        fetched->font = quorvane::Font::ofStyle({fetched->bytes.get(), fetched->length}, *artSizeOf(size),
                                                static_cast<quorvane::FontStyle>(style));
        status.clear();
        return 0;
    } catch (const quorvane::FontError& error) {
        status = error.what();
        return 1;
    }
}

// The one Request a caller fills in before quorvane_render().
EMSCRIPTEN_KEEPALIVE Request* quorvane_request()
{
    return &request;
}

// Draws the Request as the command does with these options, and counts its
// text's bytes: everything a keystroke needs in one call. The Drawing stays
// valid until the next call.
EMSCRIPTEN_KEEPALIVE const Drawing* quorvane_render()
{
    std::tie(drawing.result, drawing.failure) = draw(request);
    drawing.textBytes = quorvane::cp936Length(request.text.view()).value_or(-1);
    if (request.utf16 && !quorvane::isPicture(static_cast<quorvane::Format>(request.options.format))) {
        const std::size_t units = toUtf16(art, artUtf16);
        drawing.art = {reinterpret_cast<const char*>(artUtf16.data()),
                       static_cast<std::uint32_t>(units * sizeof(char16_t))};
    } else {
        drawing.art = bytesOf(art);
    }
    drawing.status = bytesOf(status);
    drawing.missing = bytesOf(missing);
    drawing.borrowed = bytesOf(borrowed);
    return &drawing;
}

// The numbers of constants(), made once.
EMSCRIPTEN_KEEPALIVE const char* quorvane_constants()
{
    static const std::string lines = constants();
    return lines.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* quorvane_status()
{
    return status.c_str();
}

// Where art drawn with the symbol and the blank (NUL-terminated UTF-8) lines
// up once pasted: "everywhere", "chinese-fonts", "monospace" or "nowhere".
EMSCRIPTEN_KEEPALIVE const char* quorvane_line_up(const char* symbol, const char* blank)
{
    return quorvane::lineUpName(quorvane::lineUp(symbol, blank)).data();
}

// What the user is told of each place art may line up, one a line after its
// name and a tab: "everywhere\t在各种字体里都对齐".
EMSCRIPTEN_KEEPALIVE const char* quorvane_line_up_messages()
{
    static const std::string lines = [] {
        std::string joined;
        for (const quorvane::LineUp lineUp : {quorvane::LineUp::Everywhere, quorvane::LineUp::ChineseFonts,
                                              quorvane::LineUp::Monospace, quorvane::LineUp::Nowhere})
            joined += (joined.empty() ? "" : "\n") + std::string(quorvane::lineUpName(lineUp)) + '\t' +
                      std::string(quorvane::message(lineUp));
        return joined;
    }();
    return lines.c_str();
}

// The window's preset symbols, each once and without its empty entries, one
// a line.
EMSCRIPTEN_KEEPALIVE const char* quorvane_preset_symbols()
{
    static const std::string lines = [] {
        std::string joined;
        for (const std::string_view symbol : quorvane::PresetSymbols)
            joined += (joined.empty() ? "" : "\n") + std::string(symbol);
        return joined;
    }();
    return lines.c_str();
}

}  // extern "C"
