// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/cell_table.h"

// The tables the build measures from the built-in fonts, embedded as they are.
extern "C" const std::byte quorvane_cells12_begin[], quorvane_cells12_end[];
extern "C" const std::byte quorvane_cells16_begin[], quorvane_cells16_end[];

namespace quorvane {

std::span<const std::byte> builtInCellTable(int size)
{
    if (size == 16)
        return {quorvane_cells16_begin, quorvane_cells16_end};
    return {quorvane_cells12_begin, quorvane_cells12_end};
}

}  // namespace quorvane
