// SPDX-License-Identifier: GPL-2.0-or-later
// Where pasted art keeps its shape: the symbol as wide as the blank.
#include <gtest/gtest.h>

#include <string>

#include "generation/quorvane.h"

namespace quorvane {
namespace {

TEST(LineUp, OfSymbolAndBlank)
{
    struct Case {
        std::string symbol, blank;
        LineUp lineUp;
    };
    const std::string space = "\u3000";
    const Case cases[] = {
        {"\u2587", space, LineUp::ChineseFonts},     // ▇, ambiguous: the default
        {"\u2605", "\u2587", LineUp::ChineseFonts},  // ★ on ▇, both ambiguous
        {"\u56DE", space, LineUp::Everywhere},       // 回
        {"\u32A3", space, LineUp::Everywhere},       // ㊣
        {"\uD55C", space, LineUp::Everywhere},       // 한: wide, though the built-in font lacks it
        {"\uFF21", space, LineUp::Everywhere},       // Ａ, full-width
        {"\u4DBF", space, LineUp::Everywhere},       // the last ideograph of a range of the data
        {"\U0001F64F", "\u2B1C", LineUp::Everywhere},  // and the last emoji of one
        {"#", space, LineUp::Nowhere},
        {"#", ".", LineUp::Monospace},
        {"#", " ", LineUp::Monospace},
        {"\U0001F600", space, LineUp::Nowhere},      // 😀 is wider than a wide character
        {"\u2B1B", "\u2B1C", LineUp::Everywhere},    // ⬛ on ⬜: two emoji
        {"\U0001F600\U0001F600", "\u2B1C", LineUp::Nowhere},
        {"\u2764\uFE0F", "\u2B1C", LineUp::Everywhere},  // ❤️, asked to be an emoji
        {"\u2764", "\u2B1C", LineUp::Nowhere},       // ❤ alone is text, of no fixed width
        {"\U0001F44D\U0001F3FD", "\u2B1C", LineUp::Everywhere},  // 👍🏽, a skin tone
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", "\u2B1C", LineUp::Everywhere},  // a family, joined
        {"\U0001F1E8\U0001F1F3", "\u2B1C", LineUp::Everywhere},  // a flag of two regional indicators
        {"#\uFE0F\u20E3", "\u2B1C", LineUp::Everywhere},         // a keycap
        {"\u06DE", space, LineUp::Nowhere},          // ۞: neutral width
        {"\u2665", space, LineUp::Nowhere},          // ♥: ambiguous, but no Chinese font's own
        {"\uE000", space, LineUp::Nowhere},          // private use
        {"\u4E2D\u0301", space, LineUp::Nowhere},    // an ideograph with a combining mark
        {"\u2587\u200D", space, LineUp::Nowhere},    // a joiner with nothing to join
        {"\u2587\u2587", space + space, LineUp::ChineseFonts},
        {"\u56DE\u56DE", space, LineUp::Nowhere},
        {"", space, LineUp::Nowhere},
        {"\u56DE", "", LineUp::Nowhere},
        {"\xFF", space, LineUp::Nowhere},            // not UTF-8
    };
    for (const auto& [symbol, blank, expected] : cases) {
        SCOPED_TRACE(symbol + " on " + blank);
        EXPECT_EQ(lineUpName(lineUp(symbol, blank)), lineUpName(expected));
        EXPECT_EQ(lineUpName(lineUp(blank, symbol)), lineUpName(expected)) << "inverted";
    }
}

}  // namespace
}  // namespace quorvane
