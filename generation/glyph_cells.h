#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "font/font_face.h"
#include "generation/dot_grid.h"
#include "generation/internal.h"

namespace quorvane {

class CellTable;

// The cells one glyph fills when drawn alone at the start of the raster.
struct GlyphCells {
    // On the grid: the glyph advances a whole number of font pixels (1 to
    // 64) and its outline stays inside its advance box. Drawn after such
    // glyphs, it starts on a block boundary and reaches no sample point of
    // its neighbours, so its cells are the same wherever it stands.
    bool onGrid = false;
    int columns = 0;                                // advance in font pixels
    std::array<std::uint64_t, MaxGridRows> inked{};  // bit c of row r: cell (r, c)
};

// Renders and samples each glyph once and keeps its cells, so that a text of
// glyphs on the grid is sampled without drawing it. Works for any font: a
// glyph off the grid is only marked so. Kept by glyph index: however many
// characters are asked for (every character the font lacks is its .notdef
// glyph), it holds at most one entry per glyph of the font. The cells of
// glyphs a table of the font holds are taken from there instead of measured.
class GlyphCellCache {
public:
    // The table, if any, must outlive the cache.
    explicit GlyphCellCache(const FontFace& font, const CellTable* kept = nullptr);
    GlyphCellCache(const GlyphCellCache&) = delete;
    GlyphCellCache& operator=(const GlyphCellCache&) = delete;

    const FontFace& font() const { return font_; }
    // The font's glyph for the character; 0, its .notdef, if it has none.
    FT_UInt glyphOf(char32_t character);
    const GlyphCells& cellsOf(char32_t character);
    const GlyphCells& cellsOfGlyph(FT_UInt glyph);

private:
    GlyphCells measure(FT_UInt glyph);

    // The glyphs of recently used characters, by the low bits of the
    // character: a look-up in the font's character map costs as much as
    // sampling a kept glyph.
    struct RecentGlyph {
        char32_t character;
        FT_UInt glyph;
    };
    static constexpr std::size_t RecentSlots = 256;

    // Where the cells of each glyph measured are, found by glyph index in
    // pages made as glyphs are first asked for: a batch asks for thousands,
    // a one-shot run for a few, and a table for every glyph of a large font
    // would cost the one-shot run its pages.
    static constexpr std::size_t PageGlyphs = 256;
    using Page = std::array<const GlyphCells*, PageGlyphs>;
    const GlyphCells*& entryOf(FT_UInt glyph);

    const FontFace& font_;
    const CellTable* kept_;
    std::array<RecentGlyph, RecentSlots> recent_;
    std::vector<std::unique_ptr<Page>> pages_;
    std::deque<GlyphCells> cells_;  // keeps its elements in place as it grows
};

// Fills the grid as Draw and Sample would for the text, from kept cells:
// the rows and columns art of the font's size takes, the others untouched.
// Gives false, and leaves the grid as it was, when a glyph that would reach
// the grid is off the grid: such a text has to be drawn.
bool SampleFromCells(GlyphCellCache& cache, std::u32string_view text, DotGrid& grid);

}  // namespace quorvane
