// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "font/font_face.h"
#include "generation/byte_length.h"
#include "generation/cell_table.h"
#include "generation/cell_block.h"
#include "generation/dot_grid.h"
#include "generation/glyph_cells.h"
#include "generation/internal.h"
#include "generation/quorvane.h"
#include "generation/raster.h"

namespace quorvane {

// Samples texts into cells with one font, for art of the font's size: the
// first stage of every art.
// Owns the grid that each accepted text is sampled into; a rejected text
// leaves it as it was. A text whose glyphs all sit on the font-pixel grid is
// sampled from the kept cells of its glyphs; any other is drawn into the
// raster and sampled from there, which gives the same grid.
class Generator {
public:
    // Draws with the 12-pixel font built into the program.
    Generator();
    explicit Generator(FontFace font);
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;

    // Checks that the text fits one banner and fills the grid with it (the
    // grid stays as it was otherwise): its columns are then cells().
    Result sample(std::u32string_view text);
    CellBlock cells() const { return {&grid_, 0, columns_, 0, rows()}; }
    // The art's rows, and the cells of each CP936 byte of a text.
    int rows() const { return font_.size(); }
    int columnsPerByte() const { return quorvane::columnsPerByte(rows()); }
    // Whether the last text came from kept glyph cells.
    bool sampledFromCells() const { return fromCells_; }
    // Whether every character's glyph is on the grid and advances exactly
    // the columns its CP936 bytes give it. A line of such characters
    // sampled from kept cells splits, at those columns, into what each
    // character gives alone; with other advances (a font whose letters are
    // a full em wide, a .notdef box narrower than a Chinese character) the
    // columns of one character would hold part of another.
    bool advancesMatchBytes(std::u32string_view text);

    const FontFace& font() const { return font_; }
    const DotGrid& grid() const { return grid_; }

    // The characters of the text that the font lacks, each once, in the
    // order they first appear.
    std::u32string missingCharacters(std::u32string_view text);

private:
    void drawAndSample(std::u32string_view text, DotGrid& grid);

    FontFace font_;
    CellTable keptCells_{builtInCellTable(font_.size()), font_};  // empty for other fonts
    GlyphCellCache glyphCells_{font_, &keptCells_};
    std::optional<Raster> raster_;  // made for the first text that has to be drawn
    DotGrid grid_;
    int columns_ = 0;
    bool fromCells_ = false;
};

}  // namespace quorvane
