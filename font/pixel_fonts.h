// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <span>
#include "font/internal.h"

namespace quorvane {

// The pixel fonts built into the programs, each the bytes of a complete
// TrueType file that live as long as the program. font/CMakeLists.txt
// defines each function (quorvane_pixel_font): it gives the bytes carried
// inside the program, or, in a build that installs its fonts
// (QUORVANE_INSTALLED_FONTS), the installed file, mapped at the first call;
// then a file that is missing or unreadable throws FontFailure naming it.

// FZfixel12.ttf, the 12-pixel font.
std::span<const std::byte> pixelFont12();
// FZfixel16.ttf, the 16-pixel font.
std::span<const std::byte> pixelFont16();

// The pixel font of this size (12 or 16 font pixels an em; any other size
// is taken as 12).
inline std::span<const std::byte> pixelFont(int size)
{
    return size == 16 ? pixelFont16() : pixelFont12();
}

}  // namespace quorvane
