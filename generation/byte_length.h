// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string_view>

#include "font/internal.h"

namespace quorvane {

// Whether the Simplified-Chinese ANSI code page (CP936) stores the character
// in two bytes: the Chinese characters and the other full-width characters.
bool isCp936DoubleByte(char32_t character);

// Whether CP936 stores the character in two bytes at a place that GB2312
// assigns: the characters a style's font draws from its GB2312 bitmap font
// (the others it has of the default 16-pixel font).
bool isGb2312Character(char32_t character);

// Characters outside CP936 that the pixel fonts draw a full em wide, as
// tools/make_pixel_font.py adds them: ۞, a preset symbol of the window, and
// ・, which iconv makes of GB2312's A1A4 (CP936 reads it as U+00B7, whose
// glyph it is drawn with). They count 2 bytes, the width they are drawn
// with, not the 1 byte of the "?" CP936 would store, which would cut their
// art in half.
inline constexpr char32_t FullWidthAdditions[] = {U'\u06DE', U'\u30FB'};

// Whether a character past ASCII takes 2 bytes of CP936: double-byte, or
// one of the FullWidthAdditions.
bool isFullWidth(char32_t character);

// The CJK Unified Ideographs that GBK has, all double-byte in CP936: by far
// the most asked for.
inline constexpr char32_t FirstGbkIdeograph = U'\u4E00', LastGbkIdeograph = U'\u9FA5';

// The bytes one character takes: ASCII and the ideographs without a
// look-up, since counting bytes character by character is in every text's
// path.
inline int cp936Bytes(char32_t character)
{
    if (character < 0x80)
        return 1;
    if (character >= FirstGbkIdeograph && character <= LastGbkIdeograph)
        return 2;
    return isFullWidth(character) ? 2 : 1;
}

// The length of a text as CP936 stores it: 2 bytes for a Chinese or other
// full-width character, 1 for ASCII. A character that CP936 cannot encode
// counts 1, as it would be stored as "?" (but see FullWidthAdditions).
// Since the font advances half its size in font pixels a byte, that times
// the byte length is the width of the drawn text.
int cp936Bytes(std::u32string_view text);

}  // namespace quorvane
