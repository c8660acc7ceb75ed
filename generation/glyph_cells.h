#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "font/font_face.h"
#include "generation/dot_grid.h"

namespace quorvane {

// The cells one glyph fills when drawn alone at the start of the raster.
struct GlyphCells {
    // On the grid: the glyph advances a whole number of font pixels (1 to
    // 64) and its outline stays inside its advance box. Drawn after such
    // glyphs, it starts on a block boundary and reaches no sample point of
    // its neighbours, so its cells are the same wherever it stands.
    bool onGrid = false;
    int columns = 0;                                // advance in font pixels
    std::array<std::uint64_t, GridRows> inked{};    // bit c of row r: cell (r, c)
};

// Renders and samples each glyph once and keeps its cells, so that a text of
// glyphs on the grid is sampled without drawing it. Works for any font: a
// glyph off the grid is only marked so.
class GlyphCellCache {
public:
    explicit GlyphCellCache(const FontFace& font) : font_(font) {}
    GlyphCellCache(const GlyphCellCache&) = delete;
    GlyphCellCache& operator=(const GlyphCellCache&) = delete;

    const GlyphCells& cellsOf(char32_t character);

private:
    GlyphCells measure(char32_t character);

    const FontFace& font_;
    std::unordered_map<char32_t, GlyphCells> cells_;
};

// Fills the grid as Draw and Sample would for the text, from kept cells.
// Gives false, and leaves the grid as it was, when a glyph that would reach
// the grid is off the grid: such a text has to be drawn.
bool SampleFromCells(GlyphCellCache& cache, std::u32string_view text, DotGrid& grid);

}  // namespace quorvane
