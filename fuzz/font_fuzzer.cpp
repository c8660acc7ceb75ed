// SPDX-License-Identifier: GPL-2.0-or-later
// A font from arbitrary bytes, opened for art of each size: opening it
// either fails with FontError or gives a font that draws a few texts, in
// every layout, or fails with FontError when a glyph does not load. Built for fuzzing, the library
// checks that every grid it samples from kept glyph cells is the one
// drawing gives (QUORVANE_SELF_CHECK).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "generation/quorvane.h"

namespace {

constexpr std::string_view Texts[] = {"A", "中A", "Ag点阵", "ñ€😀 ", "ABCDEFGHIJKLM", "\u3000\t"};
constexpr quorvane::Layout Layouts[] = {
    {}, {quorvane::Arrangement::Vertical}, {quorvane::Arrangement::Wrapped, 2, true},
    {quorvane::Arrangement::Line, 12, false, 30, true}, {quorvane::Arrangement::Vertical, 12, true, 0, true}};

std::optional<quorvane::Font> openFont(std::span<const std::byte> bytes, quorvane::ArtSize size)
{
    try {
        return quorvane::Font::fromBytes(bytes, size);
    } catch (const quorvane::FontError&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const quorvane::ArtSize artSize : {quorvane::ArtSize::Twelve, quorvane::ArtSize::Sixteen}) {
        std::optional<quorvane::Font> font = openFont({reinterpret_cast<const std::byte*>(data), size}, artSize);
        if (!font)
            continue;
        for (std::string_view text : Texts) {
            for (const quorvane::Layout& layout : Layouts) {
                try {
                    quorvane::renderText(*font, text, layout);
                } catch (const quorvane::FontError&) {
                }
            }
        }
    }
    return 0;
}
