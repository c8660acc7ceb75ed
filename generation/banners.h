// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "generation/internal.h"

namespace quorvane {

// Cuts a text, character by character, into banners of at most `maxBytes`
// bytes of CP936 each, so that a text of any length is drawn banner by
// banner. A banner ends only between characters; every banner holds at
// least one character, whatever its size.
class BannerCutter {
public:
    explicit BannerCutter(int maxBytes) : maxBytes_(maxBytes) {}

    // Whether the character still fits into the banner being built.
    bool fits(char32_t character) const;
    void add(char32_t character);

    std::u32string_view banner() const { return banner_; }
    bool empty() const { return banner_.empty(); }
    void clear();

private:
    int maxBytes_;
    int bytes_ = 0;
    std::u32string banner_;
};

// How many characters of the text its first banner holds, as BannerCutter
// cuts: at least one, however wide.
std::size_t firstBannerLength(std::u32string_view text, int maxBytes);

// The banners of a whole text, in order.
std::vector<std::u32string> splitBanners(std::u32string_view text, int maxBytes);

}  // namespace quorvane
