// SPDX-License-Identifier: GPL-2.0-or-later
// Measures the cells of every glyph a font maps characters to, at an art
// size, and writes them as a table of kept cells: run at build time over
// each built-in font, so that the programs take those cells from the table
// instead of measuring glyphs as they draw.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "generation/cell_table.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: keep_glyph_cells SIZE FONT TABLE\n");
        return 2;
    }
    try {
        const quorvane::FontFace font = quorvane::FontFace::fromFile(argv[2], std::stoi(argv[1]));
        quorvane::GlyphCellCache cache(font);
        const std::vector<std::byte> table = quorvane::CellTable::measure(cache);
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "keep_glyph_cells: cannot write %s\n", argv[3]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "keep_glyph_cells: %s: %s\n", argv[2], error.what());
        return 1;
    }
    return 0;
}
