// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/cell_table.h"

namespace quorvane {

// A build without built-in fonts (the web page, which fetches its fonts) has
// no tables of them: every glyph is measured as it is first drawn.
std::span<const std::byte> builtInCellTable(int)
{
    return {};
}

}  // namespace quorvane
