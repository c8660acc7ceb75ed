#pragma once

#include <limits>
#include <string_view>

#include "generation/internal.h"

namespace quorvane {

// Whether the Simplified-Chinese ANSI code page (CP936) stores the character
// in two bytes: the Chinese characters and the other full-width characters.
bool isCp936DoubleByte(char32_t character);

inline constexpr int NoByteLimit = std::numeric_limits<int>::max() - 1;

// The length of a text as CP936 stores it: 2 bytes for a Chinese or other
// full-width character, 1 for ASCII. A character that CP936 cannot encode
// counts 1, as it would be stored as "?". Since the font advances 6 font
// pixels a byte, 6 × the byte length is the width of the drawn text.
// Counting stops as soon as the length is past `limit`: a longer text, of
// any length, gives limit + 1 or limit + 2.
int byteLength(std::u32string_view text, int limit = NoByteLimit);

}  // namespace quorvane
