#pragma once

#include <array>
#include <string>
#include <string_view>

#include "generation/cell_block.h"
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

// Appends the block's rows to `out` as Compose writes them, each followed by
// a line feed: the art as a text file or terminal shows it.
void AppendComposedLines(const CellBlock& block, std::string_view symbol, std::string_view blank, std::string& out);

}  // namespace quorvane
