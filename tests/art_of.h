// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The art of one text through the library's public door, as text lines:
// what the other ways to the art are compared with.
#include <string>
#include <string_view>

#include "generation/quorvane.h"

namespace quorvane {

inline std::string textArt(Font& font, std::string_view utf8, std::string_view symbol = "\u2587",
                           std::string_view blank = BlankCell, const Layout& layout = {})
{
    const ArtStyle style{.symbol = std::string(symbol), .blank = std::string(blank)};
    return renderText(font, utf8, layout, Format::Text, style).bytes;
}

}  // namespace quorvane
