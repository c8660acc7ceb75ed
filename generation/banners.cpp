#include "generation/banners.h"

#include "generation/byte_length.h"

namespace quorvane {

bool BannerCutter::fits(char32_t character) const
{
    return banner_.empty() || bytes_ + byteLength({&character, 1}) <= maxBytes_;
}

void BannerCutter::add(char32_t character)
{
    bytes_ += byteLength({&character, 1});
    banner_ += character;
}

void BannerCutter::clear()
{
    bytes_ = 0;
    banner_.clear();
}

std::vector<std::u32string> splitBanners(std::u32string_view text, int maxBytes)
{
    std::vector<std::u32string> banners;
    BannerCutter cutter(maxBytes);
    for (char32_t character : text) {
        if (!cutter.fits(character)) {
            banners.emplace_back(cutter.banner());
            cutter.clear();
        }
        cutter.add(character);
    }
    if (!cutter.empty())
        banners.emplace_back(cutter.banner());
    return banners;
}

}  // namespace quorvane
