#pragma once

#include <string_view>

namespace quorvane {

// Whether the Simplified-Chinese ANSI code page (CP936) stores the character
// in two bytes: the Chinese characters and the other full-width characters.
bool isCp936DoubleByte(char32_t character);

// The length of a text as CP936 stores it: 2 bytes for a Chinese or other
// full-width character, 1 for ASCII. A character that CP936 cannot encode
// counts 1, as it would be stored as "?". Since the font advances 6 font
// pixels a byte, 6 × the byte length is the width of the drawn text.
int byteLength(std::u32string_view text);

}  // namespace quorvane
