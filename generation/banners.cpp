// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/banners.h"

#include "generation/byte_length.h"

namespace quorvane {

void BannerCutter::add(char32_t character)
{
    const int bytes = cp936Bytes(character);
    // A full banner is closed only when the next character arrives: with a limit of 3, widths 1,
    // 2, 2 cut after the second. An empty banner takes even a character over the limit.
    if (lastBytes_ > 0 && lastBytes_ + bytes > maxBytes_) {
        cuts_.push_back({held_.size(), lastBytes_});
        lastBytes_ = 0;
    }
    held_ += character;
    lastBytes_ += bytes;
    textBytes_ += bytes;
}

void BannerCutter::forgetTaken(Taking taking)
{
    if (taking == Taking::LastToo) {
        held_.clear();
        lastBytes_ = 0;
    } else if (!cuts_.empty()) {
        // What remains is the unfinished banner, so lastBytes_ still measures it.
        held_.erase(0, cuts_.back().end);
    }
    cuts_.clear();
}

void BannerCutter::clear()
{
    held_.clear();
    cuts_.clear();
    lastBytes_ = textBytes_ = 0;
}

}  // namespace quorvane
