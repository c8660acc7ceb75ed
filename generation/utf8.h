#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// Strict UTF-8 decoding: no overlong forms, surrogates or values past
// U+10FFFF. Gives nothing when the bytes are not valid UTF-8.
std::optional<std::u32string> decodeUtf8(std::string_view bytes);

std::string encodeUtf8(std::u32string_view text);

}  // namespace quorvane
