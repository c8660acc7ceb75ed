#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "font/font_face.h"
#include "generation/byte_length.h"
#include "generation/cell_block.h"
#include "generation/compose.h"
#include "generation/dot_grid.h"
#include "generation/glyph_cells.h"
#include "generation/raster.h"

namespace quorvane {

// The longest text accepted, in CP936 bytes: six Chinese characters or twelve
// ASCII characters, which fill the 72 columns of the grid.
inline constexpr int MaxByteLength = 12;
inline constexpr int ColumnsPerByte = 6;

enum class Outcome {
    Empty,      // nothing to draw
    TooLong,    // more than MaxByteLength bytes
    Generated,  // the lines hold the art
};

// What the user is told of an outcome.
std::string_view message(Outcome outcome);

struct Generation {
    Outcome outcome;
    TextArt lines;  // empty strings unless generated
    // The characters of a generated text that the font lacks (drawn as its
    // .notdef box), each once, in the order they first appear.
    std::u32string missing = {};
};

// What the user is told of characters the font lacks, naming each with its
// code point: "字体中没有这些字符：한（U+D55C）、😀（U+1F600）".
std::string missingCharactersNote(std::u32string_view missing);

// Turns texts into dot-matrix art with one font. Owns the grid that each
// accepted text is sampled into; a rejected text leaves it as it was. A text
// whose glyphs all sit on the font-pixel grid is sampled from the kept cells
// of its glyphs; any other is drawn into the raster and sampled from there,
// which gives the same grid.
class Generator {
public:
    // Draws with the font built into the program.
    Generator();
    explicit Generator(FontFace font);
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;

    Generation generate(std::u32string_view text, std::string_view symbol,
                        std::string_view blank = BlankCell);

    // Checks the text and fills the grid as generate does, without writing
    // the art: the columns of the text are then cells() of the grid.
    Outcome sample(std::u32string_view text);
    CellBlock cells() const { return {&grid_, 0, columns_}; }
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

    FontFace font_;
    GlyphCellCache glyphCells_{font_};
    std::optional<Raster> raster_;  // made for the first text that has to be drawn
    DotGrid grid_;
    int columns_ = 0;
    bool fromCells_ = false;
};

}  // namespace quorvane
