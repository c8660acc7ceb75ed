// SPDX-License-Identifier: GPL-2.0-or-later
// A build that carries no pixel fonts (the web page, which fetches them and
// opens them with Font::fromBytes).
#include "font/font_error.h"
#include "font/pixel_fonts.h"

namespace {

[[noreturn]] std::span<const std::byte> noBuiltInFont()
{
    throw quorvane::FontFailure("这个程序不带内置点阵字体");
}

}  // namespace

std::span<const std::byte> quorvane::pixelFont12()
{
    return noBuiltInFont();
}

std::span<const std::byte> quorvane::pixelFont16()
{
    return noBuiltInFont();
}

std::span<const std::byte> quorvane::pixelFont16BoldSong()
{
    return noBuiltInFont();
}

std::span<const std::byte> quorvane::pixelFont16Fangsong()
{
    return noBuiltInFont();
}
