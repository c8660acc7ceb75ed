// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "font/internal.h"

namespace quorvane {

// How wide the fonts a text is pasted into draw a character, as far as
// Unicode's data and the built-in font tell (see docs/lineup.md).
enum class WidthClass : std::uint8_t {
    Wide,       // East Asian Width W or F: a full em in every font that has it
    Ambiguous,  // A, and the built-in font has it: a full em in Chinese fonts only
    Narrow,     // Na or H, and the built-in font has it: one column of a monospace font
    Emoji,      // Emoji_Presentation: the emoji font's width, the same for every emoji
    Unknown,    // N, combining, default-ignorable, unassigned, private, or A or Na the built-in font lacks
};

// A run of code points of one class, up to the next run's first: the table
// tools/width_classes.cpp writes at build time.
struct WidthRun {
    std::uint32_t first : 21;
    std::uint32_t widthClass : 3;
    std::uint32_t hasEmojiForm : 1;  // Emoji=Yes: drawn as an emoji when asked (U+FE0F) or joined
    std::uint32_t invisible : 1;     // see isInvisibleCharacter
};

WidthClass widthClass(char32_t character);
// Whether the character may be drawn as an emoji: every Emoji character, its
// presentation asked for by U+FE0F, a skin tone, the keycap or a join.
bool hasEmojiForm(char32_t character);

}  // namespace quorvane
