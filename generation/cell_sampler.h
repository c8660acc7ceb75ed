// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "font/font_face.h"
#include "font/internal.h"
#include "generation/banners.h"
#include "generation/byte_length.h"
#include "generation/cell_block.h"
#include "generation/cell_table.h"
#include "generation/dot_grid.h"
#include "generation/glyph_cells.h"
#include "generation/raster.h"

namespace quorvane {

// What sampling tells of a text's characters, each once, in the order they
// first appear.
struct CharacterNotes {
    std::u32string missing;   // the font lacks them: drawn as its .notdef glyph
    std::u32string borrowed;  // a style's design lacks them: its font has the default font's glyphs

    void clear()
    {
        missing.clear();
        borrowed.clear();
    }
};

// The cell stage: samples banners into cells with one font, for art of the
// font's size. A banner whose glyphs all sit on the font-pixel grid is
// filled from the glyph cells (the cell table's or the cache's); any other
// is drawn into the raster and its font pixels read from there, which
// gives the same grid.
class CellSampler {
public:
    // A style's font (drawnFromGb2312) notes the characters its design,
    // drawn from a GB2312 bitmap font, lacks.
    explicit CellSampler(FontFace font, bool drawnFromGb2312 = false);
    CellSampler(const CellSampler&) = delete;
    CellSampler& operator=(const CellSampler&) = delete;

    // Fills the grid with the banner and gives the block of its cells,
    // adding to the notes the characters the font (or a style's design)
    // lacks that they do not hold yet.
    CellBlock sample(const Banner& banner, CharacterNotes& notes);
    // Hands `take` the block of each character of the banner in turn, each
    // as the character drawn alone gives it, and notes the characters as
    // sample does. A block is valid until the next.
    template <typename Take>
    void sampleEachCharacter(const Banner& banner, CharacterNotes& notes, Take take);

    // The art's rows, and the cells of each CP936 byte of a text.
    int rows() const { return font_.size(); }
    int columnsPerByte() const { return quorvane::columnsPerByte(rows()); }
    const FontFace& font() const { return font_; }
    bool drawnFromGb2312() const { return drawnFromGb2312_; }

private:
    void noteBorrowed(std::u32string_view characters, CharacterNotes& notes);
    bool advancesMatchBytes(std::u32string_view characters);
    void drawAndReadFontPixels(std::u32string_view characters, DotGrid& grid);

    FontFace font_;
    bool drawnFromGb2312_;
    CellTable cellTable_{builtInCellTable(font_.size()), font_};  // empty for other fonts
    GlyphCellCache glyphCells_{font_, &cellTable_};
    std::optional<Raster> raster_;  // made for the first banner that has to be drawn
    DotGrid grid_;
    bool fromGlyphCells_ = false;   // the last banner was filled from glyph cells
};

// A banner filled from glyph cells whose characters each advance exactly
// the columns their CP936 bytes give them splits, at those columns, into
// what each character gives alone: one sample serves every character.
// Otherwise (glyphs off the font-pixel grid reach into their neighbours'
// cells; a font whose letters are a full em wide, or a .notdef box narrower
// than a Chinese character, puts a character's art elsewhere in the line)
// each character is sampled alone.
template <typename Take>
void CellSampler::sampleEachCharacter(const Banner& banner, CharacterNotes& notes, Take take)
{
    const CellBlock line = sample(banner, notes);
    if (fromGlyphCells_ && advancesMatchBytes(banner.characters)) {
        int firstColumn = 0;
        for (const char32_t character : banner.characters) {
            const int columns = columnsPerByte() * cp936Bytes(character);
            take(CellBlock{.grid = line.grid, .firstColumn = firstColumn, .columns = columns, .rows = line.rows});
            firstColumn += columns;
        }
        return;
    }
    for (std::size_t i = 0; i < banner.characters.size(); ++i) {
        const std::u32string_view character = banner.characters.substr(i, 1);
        take(sample(Banner{.characters = character, .cp936Bytes = cp936Bytes(character.front())}, notes));
    }
}

}  // namespace quorvane
