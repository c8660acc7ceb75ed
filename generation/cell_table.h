// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "font/font_face.h"
#include "font/internal.h"
#include "generation/glyph_cells.h"

namespace quorvane {

// The cells of a run of a font's glyphs, measured once when the program is
// built and kept as bytes: a batch of thousands of distinct characters
// then measures none of them. The bytes name the font they were measured
// from (its file's length, its checksum, its glyphs and the art's size), and
// a table is used only for that font.
//
// Little-endian throughout: a header of six 32-bit numbers (the font file's
// length, its head table's checksum adjustment, its glyphs, the art's size,
// the first glyph kept, the glyphs kept), then a record a glyph: its columns
// (0 for a glyph off the grid, which is measured when asked for) and a
// 16-bit row of bits a row of the art.
class CellTable {
public:
    CellTable() = default;
    // The table in the bytes, if they are one measured from this font;
    // empty otherwise.
    CellTable(std::span<const std::byte> bytes, const FontFace& font);

    // Whether the table holds the cells of the glyph.
    bool holds(FT_UInt glyph) const;
    // The cells of a glyph the table holds.
    GlyphCells cells(FT_UInt glyph) const;
    // Starts bringing the glyph's record into the processor's cache, for a
    // look-up soon after; does nothing for a glyph the table has no room for.
    void prefetch(FT_UInt glyph) const;

    // The bytes of a table of the glyphs the font maps characters to, from
    // the first to the last, as the cache measures them.
    static std::vector<std::byte> measure(GlyphCellCache& cache);

private:
    // The glyph's record; none for a glyph the table has no room for.
    // Defined here to be inlined: a batch asks twice a character.
    const std::byte* recordOf(FT_UInt glyph) const
    {
        if (glyph < firstGlyph_ || glyph - firstGlyph_ >= keptGlyphs_)
            return nullptr;
        return records_.data() + (glyph - firstGlyph_) * recordBytes_;
    }

    std::span<const std::byte> records_;
    std::size_t recordBytes_ = 0;
    FT_UInt firstGlyph_ = 0;
    FT_UInt keptGlyphs_ = 0;  // none in a table not of the font
    int rows_ = 0;
};

// The bytes of the table measured from the built-in font of this size when
// the program was built.
std::span<const std::byte> builtInCellTable(int size);

}  // namespace quorvane
