// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/width_classes.h"

#include <algorithm>
#include <iterator>

#include "generation/quorvane.h"

namespace quorvane {

namespace {

// Written at build time from the Unicode data and the built-in font
// (tools/width_classes.cpp).
constexpr WidthRun WidthRuns[] = {
#include "width_classes.inc"
};

static_assert(WidthRuns[0].first == 0, "every code point falls in a run");

const WidthRun& runOf(char32_t character)
{
    return *std::prev(std::upper_bound(std::begin(WidthRuns), std::end(WidthRuns), character,
                                       [](char32_t c, const WidthRun& run) { return c < run.first; }));
}

}  // namespace

WidthClass widthClass(char32_t character)
{
    return static_cast<WidthClass>(runOf(character).widthClass);
}

bool hasEmojiForm(char32_t character)
{
    return runOf(character).hasEmojiForm;
}

bool isInvisibleCharacter(char32_t character)
{
    return runOf(character).invisible;
}

}  // namespace quorvane
