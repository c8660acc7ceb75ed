// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "font/internal.h"

namespace quorvane {

// One line of art's worth of a text, and its length in CP936 bytes, which
// gives the art's width.
struct Banner {
    std::u32string_view characters;
    int cp936Bytes = 0;
};

// Cuts a text, as its characters arrive, into banners of at most
// `maxBytes` CP936 bytes each, counting every character's bytes once. A
// banner ends only between characters; every banner holds at least one
// character, whatever its size. The complete banners are held until they
// are taken, so that a text can be judged whole before any of it is drawn.
class BannerCutter {
public:
    explicit BannerCutter(int maxBytes) : maxBytes_(maxBytes) {}

    void add(char32_t character);
    // The CP936 bytes of every character added since the text started.
    int textBytes() const { return textBytes_; }
    bool empty() const { return held_.empty(); }

    // Hands each complete banner held to `take`, in order, and lets it go;
    // with LastToo, the banner being built as well (at the end of a text).
    enum class Taking { CompleteOnes, LastToo };
    template <typename Take>
    void takeBanners(Taking taking, Take take)
    {
        const std::u32string_view held = held_;
        std::size_t start = 0;
        for (const Cut& cut : cuts_) {
            take(Banner{.characters = held.substr(start, cut.end - start), .cp936Bytes = cut.bytes});
            start = cut.end;
        }
        if (taking == Taking::LastToo && start < held.size())
            take(Banner{.characters = held.substr(start), .cp936Bytes = lastBytes_});
        forgetTaken(taking);
    }

    // Starts a new text.
    void clear();

private:
    struct Cut {
        std::size_t end;  // in held_
        int bytes;
    };
    void forgetTaken(Taking taking);

    int maxBytes_;
    int textBytes_ = 0;
    int lastBytes_ = 0;       // of the banner being built
    std::u32string held_;     // the banners not yet taken, back to back
    std::vector<Cut> cuts_;   // where each complete one of them ends
};

}  // namespace quorvane
