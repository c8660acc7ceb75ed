// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <span>
#include "font/internal.h"

namespace quorvane {

// The pixel fonts built into the programs, each the bytes of a complete
// TrueType file that live as long as the program. cmake/font_source.cmake
// defines each function (quorvane_built_in_font): it gives the bytes carried
// inside the program, or, in a build that installs its fonts
// (QUORVANE_FONT_SOURCE=installed), the installed file, mapped at the first
// call; then a file that is missing or unreadable throws FontFailure naming
// it.

// FZfixel12.ttf, the 12-pixel font.
std::span<const std::byte> pixelFont12();
// FZfixel16.ttf, the 16-pixel font.
std::span<const std::byte> pixelFont16();
// FZfixel16BoldSong.ttf and FZfixel16Fangsong.ttf, the 16-pixel font with
// its GB2312 characters drawn from another design. Each is as large as the
// 16-pixel font and seldom chosen, so a program carrying its fonts inside
// it reads these from the data folder all the same.
std::span<const std::byte> pixelFont16BoldSong();
std::span<const std::byte> pixelFont16Fangsong();

// The designs a built-in font is drawn in: Song (the fonts of both sizes),
// and the two 16-pixel styles.
enum class PixelStyle {
    Song,
    BoldSong,
    Fangsong,
};

// The pixel font of this size (12 or 16 font pixels an em; any other size
// is taken as 12) and style (a style other than Song is of 16 only, and
// gives its font whatever the size).
inline std::span<const std::byte> pixelFont(int size, PixelStyle style = PixelStyle::Song)
{
    switch (style) {
    case PixelStyle::BoldSong:
        return pixelFont16BoldSong();
    case PixelStyle::Fangsong:
        return pixelFont16Fangsong();
    case PixelStyle::Song:
        break;
    }
    return size == 16 ? pixelFont16() : pixelFont12();
}

}  // namespace quorvane
