#pragma once

#include <string>
#include <string_view>

#include "generation/cell_block.h"
#include "generation/internal.h"

namespace quorvane {

// Appends the block's rows to `out` as text, each followed by a line feed:
// the symbol for a cell with ink, the blank for one without. Both are used
// whole, as given: either may be empty or several characters long.
void AppendComposedLines(const CellBlock& block, std::string_view symbol, std::string_view blank, std::string& out);

}  // namespace quorvane
