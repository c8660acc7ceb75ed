// SPDX-License-Identifier: GPL-2.0-or-later
#include "font/installed_font.h"
#include "generation/cell_table.h"

// The tables the build measures from the built-in fonts, installed beside
// them (QUORVANE_INSTALLED_CELLS names their folder from the program's).
// A table is still taken only for the font it was measured from: one that
// does not match the installed font leaves its glyphs to be measured.

namespace quorvane {

namespace {

FontFileBytes mapInstalledCellTable(const char* name)
{
    return mapInstalledFile(std::filesystem::path(QUORVANE_INSTALLED_CELLS) / name, "字形格子表", "数据文件");
}

}  // namespace

std::span<const std::byte> builtInCellTable(int size)
{
    // Each mapped at its first call and kept until the program ends, as
    // carried bytes would be.
    if (size == 16) {
        static const FontFileBytes table = mapInstalledCellTable("cells16.bin");
        return table.bytes();
    }
    static const FontFileBytes table = mapInstalledCellTable("cells12.bin");
    return table.bytes();
}

}  // namespace quorvane
