// SPDX-License-Identifier: GPL-2.0-or-later
// The symbols the front ends offer for the cells with ink: the window's
// list, and the same symbols each once for the command's --list-symbols and
// the web page's buttons.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace quorvane {

// The window's list, in its order: the first is the default symbol; ㊣
// stands twice and the last eight entries are empty (an empty symbol draws
// no ink), as the list has always had them.
inline constexpr std::array<std::string_view, 26> WindowPresetSymbols = {
    "\u2587", "\u25B2", "\u25BC", "\u25B3", "\u25BD", "\u32A3", "\u25CE", "\u25CB", "\u2295",
    "\u2299", "\u2606", "\u2605", "\u25C7", "\u25C6", "\u32A3", "\u2593", "\u56DE", "\u06DE",
    "",       "",       "",       "",       "",       "",       "",       "",
};

namespace presets {

// Whether the window's entry is a symbol not offered before it in its list.
constexpr bool offeredFirstAt(std::size_t index)
{
    const auto entry = WindowPresetSymbols.begin() + index;
    return !entry->empty() && std::find(WindowPresetSymbols.begin(), entry, *entry) == entry;
}

constexpr std::size_t offeredCount()
{
    std::size_t count = 0;
    for (std::size_t index = 0; index < WindowPresetSymbols.size(); ++index)
        count += offeredFirstAt(index);
    return count;
}

}  // namespace presets

// The window's symbols each once, without its empty entries, in the order
// they first appear.
inline constexpr std::array<std::string_view, presets::offeredCount()> PresetSymbols = [] {
    std::array<std::string_view, presets::offeredCount()> symbols{};
    std::size_t next = 0;
    for (std::size_t index = 0; index < WindowPresetSymbols.size(); ++index)
        if (presets::offeredFirstAt(index))
            symbols[next++] = WindowPresetSymbols[index];
    return symbols;
}();

}  // namespace quorvane
