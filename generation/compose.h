#pragma once

#include <array>
#include <string>
#include <string_view>

#include "generation/dot_grid.h"

namespace quorvane {

// The text of a cell without ink: U+3000 IDEOGRAPHIC SPACE, as wide as a
// Chinese character, so that full-width symbols line up.
inline constexpr std::string_view BlankCell = "\u3000";

// The text art: one UTF-8 line per grid row, top row first, no line endings.
using TextArt = std::array<std::string, GridRows>;

// Writes the first `columns` cells of every grid row as text: the symbol for
// a cell with ink, the blank for one without. Both are used whole, as given:
// either may be empty or several characters long.
TextArt Compose(const DotGrid& grid, int columns, std::string_view symbol,
                std::string_view blank = BlankCell);

}  // namespace quorvane
