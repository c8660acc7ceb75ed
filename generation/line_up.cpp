// SPDX-License-Identifier: GPL-2.0-or-later
#include <optional>
#include <string>

#include "generation/quorvane.h"
#include "generation/width_classes.h"

namespace quorvane {

namespace {

constexpr char32_t EmojiPresentationSelector = U'\uFE0F';
constexpr char32_t ZeroWidthJoiner = U'\u200D';
constexpr char32_t CombiningKeycap = U'\u20E3';

bool isSkinTone(char32_t c) { return c >= U'\U0001F3FB' && c <= U'\U0001F3FF'; }
bool isTag(char32_t c) { return c >= U'\U000E0020' && c <= U'\U000E007F'; }
bool isRegionalIndicator(char32_t c) { return c >= U'\U0001F1E6' && c <= U'\U0001F1FF'; }

// What follows an emoji's character and belongs to it: from `at`, past its
// presentation selector, skin tone, keycap and tag characters.
std::size_t pastEmojiTail(std::u32string_view text, std::size_t at)
{
    while (at < text.size() && (text[at] == EmojiPresentationSelector || text[at] == CombiningKeycap ||
                                isSkinTone(text[at]) || isTag(text[at])))
        ++at;
    return at;
}

// The characters of a cell text as its reader's font shows them, by width.
struct WidthCounts {
    int wide = 0, ambiguous = 0, narrow = 0, emoji = 0;
    bool unknown = false;

    void add(WidthClass width)
    {
        switch (width) {
        case WidthClass::Wide: ++wide; break;
        case WidthClass::Ambiguous: ++ambiguous; break;
        case WidthClass::Narrow: ++narrow; break;
        case WidthClass::Emoji: ++emoji; break;
        case WidthClass::Unknown: unknown = true; break;
        }
    }
    int shown() const { return wide + ambiguous + narrow + emoji; }
};

// The one shown character that starts at `at`, and where the next starts.
// A character that may be an emoji is one when its tail asks for it; then
// every emoji joined to it belongs to it as well.
WidthClass takeShownCharacter(std::u32string_view text, std::size_t& at)
{
    const char32_t first = text[at++];
    WidthClass width = widthClass(first);
    if (isRegionalIndicator(first) && at < text.size() && isRegionalIndicator(text[at]))
        ++at;
    if (!hasEmojiForm(first))
        return width;
    const std::size_t tail = pastEmojiTail(text, at);
    if (tail > at)
        width = WidthClass::Emoji;
    at = tail;
    while (width == WidthClass::Emoji && at + 1 < text.size() && text[at] == ZeroWidthJoiner &&
           hasEmojiForm(text[at + 1]))
        at = pastEmojiTail(text, at + 2);
    return width;
}

std::optional<WidthCounts> widthCountsOf(std::string_view utf8)
{
    const std::optional<std::u32string> text = decodeUtf8(utf8);
    if (!text)
        return std::nullopt;
    WidthCounts counts;
    for (std::size_t at = 0; at < text->size();)
        counts.add(takeShownCharacter(*text, at));
    return counts;
}

// Full-em characters are as wide as each other in Chinese fonts, narrow ones
// in monospace fonts; emoji are wider than either, alike in every font.
LineUp lineUpOf(const WidthCounts& symbol, const WidthCounts& blank)
{
    if (symbol.unknown || blank.unknown || symbol.shown() == 0 || blank.shown() == 0 || symbol.emoji != blank.emoji)
        return LineUp::Nowhere;
    if (symbol.narrow + blank.narrow > 0) {
        const bool onlyNarrow = symbol.narrow == symbol.shown() && blank.narrow == blank.shown();
        return onlyNarrow && symbol.narrow == blank.narrow ? LineUp::Monospace : LineUp::Nowhere;
    }
    if (symbol.wide + symbol.ambiguous != blank.wide + blank.ambiguous)
        return LineUp::Nowhere;
    return symbol.ambiguous + blank.ambiguous > 0 ? LineUp::ChineseFonts : LineUp::Everywhere;
}

}  // namespace

LineUp lineUp(std::string_view symbol, std::string_view blank)
{
    const std::optional<WidthCounts> symbolCounts = widthCountsOf(symbol);
    const std::optional<WidthCounts> blankCounts = widthCountsOf(blank);
    if (!symbolCounts || !blankCounts)
        return LineUp::Nowhere;
    return lineUpOf(*symbolCounts, *blankCounts);
}

std::string_view lineUpName(LineUp lineUp)
{
    switch (lineUp) {
    case LineUp::Everywhere: return "everywhere";
    case LineUp::ChineseFonts: return "chinese-fonts";
    case LineUp::Monospace: return "monospace";
    case LineUp::Nowhere: return "nowhere";
    }
    return {};
}

std::string_view message(LineUp lineUp)
{
    switch (lineUp) {
    case LineUp::Everywhere: return "在各种字体里都对齐";
    case LineUp::ChineseFonts: return "只在中文字体里对齐";
    case LineUp::Monospace: return "只在等宽字体里对齐";
    case LineUp::Nowhere: return "在哪种字体里都不对齐";
    }
    return {};
}

}  // namespace quorvane
