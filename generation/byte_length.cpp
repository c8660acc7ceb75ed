// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/byte_length.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "generation/quorvane.h"

namespace quorvane {

namespace {

// Counts the bytes CP936 gives a character or a text, by bisecting two constant tables of
// inclusive code point ranges. The per-character tests back the header's inline cp936Bytes, which
// the text overload sums; the UTF-8 entry point decodes first and then counts. The search needs
// each table sorted and free of overlaps.
struct CodePointRange {
    char32_t first, last;
};

// Written at build time from glibc's iconv (tools/cp936_ranges.cpp): looking
// a character up here costs nothing at start-up, where opening iconv's CP936
// module took as long as drawing a text.
constexpr CodePointRange DoubleByteRanges[] = {
#include "cp936_double_byte.inc"
};

constexpr CodePointRange Gb2312Ranges[] = {
#include "cp936_gb2312.inc"
};

bool inRanges(std::span<const CodePointRange> ranges, char32_t character)
{
    // Finds the first range starting past the character, so only the one before it can hold it:
    // with 10-20 and 30-40, 25 steps back to 10-20 and fails on its end.
    const auto after = std::upper_bound(ranges.begin(), ranges.end(), character,
                                        [](char32_t c, const CodePointRange& range) { return c < range.first; });
    return after != ranges.begin() && character <= std::prev(after)->last;
}

static_assert(std::any_of(std::begin(DoubleByteRanges), std::end(DoubleByteRanges),
                          [](const CodePointRange& range) {
                              // One range must span the whole block; two adjoining ranges would
                              // fail here.
                              return range.first <= FirstGbkIdeograph && LastGbkIdeograph <= range.last;
                          }),
              "cp936Bytes counts the GBK ideographs as CP936 does");

}  // namespace

bool isCp936DoubleByte(char32_t character)
{
    return inRanges(DoubleByteRanges, character);
}

bool isGb2312Character(char32_t character)
{
    return inRanges(Gb2312Ranges, character);
}

bool isFullWidth(char32_t character)
{
    return isCp936DoubleByte(character) ||
           std::find(std::begin(FullWidthAdditions), std::end(FullWidthAdditions), character) != std::end(FullWidthAdditions);
}

int cp936Bytes(std::u32string_view text)
{
    int bytes = 0;
    for (const char32_t character : text)
        bytes += cp936Bytes(character);
    return bytes;
}

std::optional<int> cp936Length(std::string_view utf8)
{
    const std::optional<std::u32string> text = decodeUtf8(utf8);
    // Text that does not decode has no length, which callers can tell from 0.
    if (!text)
        return std::nullopt;
    return cp936Bytes(*text);
}

}  // namespace quorvane
