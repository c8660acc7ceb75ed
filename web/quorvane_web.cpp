// SPDX-License-Identifier: GPL-2.0-or-later
// The page's way into the library: a few C functions over
// generation/quorvane.h for web/site/app.mjs to call. Texts arrive as
// UTF-8 with their lengths; results wait in this module until the next call.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "generation/quorvane.h"
#include "presets/preset_symbols.h"

namespace {

// A font the page fetched, with the bytes it draws from.
struct FetchedFont {
    std::vector<std::byte> bytes;
    std::optional<quorvane::Font> font;
};

FetchedFont fonts[2];  // 12 and 16 pixels

FetchedFont& fetchedFont(int size)
{
    return fonts[size == 16 ? 1 : 0];
}

// What the last call gave: the art's bytes and what the user is told.
std::string art;
std::string status;

// What a drawing gives the page in one call, read from the module's memory
// as 32-bit words: the Result's number (-1 when nothing could be drawn), the
// text's length in CP936 bytes (-1 when it is not UTF-8), and where the
// art's bytes and the message are.
struct Drawing {
    std::int32_t result;
    std::int32_t textBytes;
    const char* art;
    std::uint32_t artLength;
    const char* status;
    std::uint32_t statusLength;
};
static_assert(sizeof(Drawing) == 6 * sizeof(std::int32_t), "the page reads six 32-bit words");
Drawing drawing;

std::string_view bytesAt(const char* data, std::size_t length)
{
    return {data, length};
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

// Draws the text with the font of that size into `art` and `status`; the
// Result's number, or -1 when no font of the size is open, the symbol or the
// blank is too long or the picture cannot be made.
int draw(int size, std::string_view text, const quorvane::Layout& layout, quorvane::Format format,
         const quorvane::ArtStyle& style)
{
    art.clear();
    FetchedFont& fetched = fetchedFont(size);
    if (!fetched.font) {
        status = "字体还没有载入";
        return -1;
    }
    if (!fitsACell("符号", style.symbol) || !fitsACell("空白处", style.blank))
        return -1;
    try {
        quorvane::Art drawn = quorvane::renderText(*fetched.font, text, layout, format, style);
        art = std::move(drawn.bytes);
        status = quorvane::message(drawn.result);
        if (!drawn.missing.empty())
            status += ' ' + quorvane::missingCharactersNote(drawn.missing);
        return static_cast<int>(drawn.result);
    } catch (const quorvane::PictureError& error) {
        status = error.what();
    } catch (const quorvane::FontError& error) {
        status = error.what();
    }
    return -1;
}

}  // namespace

extern "C" {

// Opens the font file of that size (12 or 16) from a copy of the bytes.
// 0 when it opens; otherwise 1, the reason in quorvane_status().
EMSCRIPTEN_KEEPALIVE int quorvane_open_font(int size, const std::byte* bytes, std::size_t length)
{
    FetchedFont& fetched = fetchedFont(size);
    fetched.font.reset();
    fetched.bytes.assign(bytes, bytes + length);
    try {
        fetched.font = quorvane::Font::fromBytes(fetched.bytes, size == 16 ? quorvane::ArtSize::Sixteen
                                                                           : quorvane::ArtSize::Twelve);
        status.clear();
        return 0;
    } catch (const quorvane::FontError& error) {
        status = error.what();
        return 1;
    }
}

// Draws the text as the command does with these options, and counts its
// bytes: everything a keystroke needs in one call. The Drawing stays valid
// until the next call.
EMSCRIPTEN_KEEPALIVE const Drawing* quorvane_render(const char* text, std::size_t textLength, const char* symbol,
                                                    std::size_t symbolLength, const char* blank,
                                                    std::size_t blankLength, int size, int arrangement,
                                                    int wrapBytes, int invert, int crop, int format)
{
    quorvane::Layout layout;
    layout.arrangement = static_cast<quorvane::Arrangement>(arrangement);
    layout.wrapBytes = wrapBytes;
    layout.invert = invert != 0;
    layout.crop = crop != 0;
    quorvane::ArtStyle style;
    style.symbol = bytesAt(symbol, symbolLength);
    style.blank = bytesAt(blank, blankLength);
    drawing.result = draw(size, bytesAt(text, textLength), layout, static_cast<quorvane::Format>(format), style);
    drawing.textBytes = quorvane::cp936Length(bytesAt(text, textLength)).value_or(-1);
    drawing.art = art.data();
    drawing.artLength = static_cast<std::uint32_t>(art.size());
    drawing.status = status.data();
    drawing.statusLength = static_cast<std::uint32_t>(status.size());
    return &drawing;
}

EMSCRIPTEN_KEEPALIVE const char* quorvane_status()
{
    return status.c_str();
}

// The limits of a one-line text and of a wrapped banner, in CP936 bytes.
EMSCRIPTEN_KEEPALIVE int quorvane_max_byte_length()
{
    return quorvane::MaxByteLength;
}

EMSCRIPTEN_KEEPALIVE int quorvane_min_wrap_bytes()
{
    return quorvane::MinWrapBytes;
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
