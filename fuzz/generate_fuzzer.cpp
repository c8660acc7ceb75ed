// SPDX-License-Identifier: GPL-2.0-or-later
// The art of arbitrary input: the text, a NUL, the symbol, a NUL, the blank
// (symbol and blank keep their defaults when left out), at both sizes. One
// font of each size takes every input, as a batch on standard input would,
// so its kept glyph cells grow from run to run. Checked on every input: a
// vertical text is its characters' art stacked, an inverted one is the art
// with symbol and blank exchanged, and the result is the one the text's
// bytes call for.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "generation/quorvane.h"

namespace {

// The next field up to a NUL, or the rest; the input moves past it.
std::string_view nextField(std::string_view& input)
{
    const std::size_t end = input.find('\0');
    const std::string_view field = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return field;
}

void checkArt(quorvane::Font& font, std::string_view text, const quorvane::ArtStyle& style)
{
    const quorvane::Art line = quorvane::renderText(font, text, {}, quorvane::Format::Text, style);
    const std::optional<std::u32string> characters = quorvane::decodeUtf8(text);
    QUORVANE_FUZZ_CHECK((line.result == quorvane::Result::NotUtf8) == !characters);
    QUORVANE_FUZZ_CHECK((line.result == quorvane::Result::Empty) == (characters && characters->empty()));
    QUORVANE_FUZZ_CHECK((line.result == quorvane::Result::Generated) == !line.bytes.empty());
    if (line.result != quorvane::Result::Generated)
        return;

    const quorvane::ArtStyle exchanged{style.blank, style.symbol, {}};
    const quorvane::Art inverted =
        quorvane::renderText(font, text, {quorvane::Arrangement::Line, quorvane::MaxByteLength, true},
                             quorvane::Format::Text, style);
    QUORVANE_FUZZ_CHECK(inverted.bytes == quorvane::renderText(font, text, {}, quorvane::Format::Text, exchanged).bytes);

    const quorvane::Art vertical =
        quorvane::renderText(font, text, {quorvane::Arrangement::Vertical}, quorvane::Format::Text, style);
    std::string stacked;
    for (char32_t character : *characters)
        stacked += quorvane::renderText(font, quorvane::encodeUtf8({&character, 1}), {}, quorvane::Format::Text,
                                        style).bytes;
    QUORVANE_FUZZ_CHECK(vertical.bytes == stacked);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static quorvane::Font fonts[] = {quorvane::Font::builtIn(quorvane::ArtSize::Twelve),
                                     quorvane::Font::builtIn(quorvane::ArtSize::Sixteen)};

    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view text = nextField(input);
    quorvane::ArtStyle style;
    if (!input.empty())
        style.symbol = nextField(input);
    if (!input.empty())
        style.blank = nextField(input);
    for (quorvane::Font& font : fonts)
        checkArt(font, text, style);
    return 0;
}
