// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A whole text cut into banners at once: the reference that streamed and
// wrapped art is compared with.
#include <string>
#include <string_view>
#include <vector>

#include "generation/banners.h"

namespace quorvane {

inline std::vector<std::u32string> splitBanners(std::u32string_view text, int maxBytes)
{
    BannerCutter cutter(maxBytes);
    for (const char32_t character : text)
        cutter.add(character);
    std::vector<std::u32string> banners;
    cutter.takeBanners(BannerCutter::Taking::LastToo,
                       [&](const Banner& banner) { banners.emplace_back(banner.characters); });
    return banners;
}

}  // namespace quorvane
