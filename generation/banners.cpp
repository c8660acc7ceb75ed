// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/banners.h"

#include "generation/byte_length.h"

namespace quorvane {

bool BannerCutter::fits(char32_t character) const
{
    return banner_.empty() || bytes_ + characterBytes(character) <= maxBytes_;
}

void BannerCutter::add(char32_t character)
{
    bytes_ += characterBytes(character);
    banner_ += character;
}

void BannerCutter::clear()
{
    bytes_ = 0;
    banner_.clear();
}

std::size_t firstBannerLength(std::u32string_view text, int maxBytes)
{
    std::size_t length = 0;
    for (int bytes = 0; length < text.size(); ++length) {
        bytes += characterBytes(text[length]);
        if (length > 0 && bytes > maxBytes)
            break;
    }
    return length;
}

std::vector<std::u32string> splitBanners(std::u32string_view text, int maxBytes)
{
    std::vector<std::u32string> banners;
    for (std::size_t length; !text.empty(); text.remove_prefix(length)) {
        length = firstBannerLength(text, maxBytes);
        banners.emplace_back(text.substr(0, length));
    }
    return banners;
}

}  // namespace quorvane
