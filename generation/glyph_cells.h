// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "font/font_face.h"
#include "font/internal.h"
#include "generation/dot_grid.h"

namespace quorvane {

class CellTable;

// The cells one glyph fills when drawn alone at the start of the raster.
struct GlyphCells {
    // On the grid: the glyph advances a whole number of font pixels (1 to
    // 32) and its outline stays inside its advance box. Drawn after such
    // glyphs, it starts on a block boundary and reaches no sample point of
    // its neighbours, so its cells are the same wherever it stands.
    bool onGrid = false;
    int columns = 0;                                // advance in font pixels
    // 32 bits a row: a batch keeps the cells of thousands of glyphs on
    // every thread, and a wider glyph (over 2.6 ems at 12) is rare enough to
    // be drawn.
    using Row = std::uint32_t;
    std::array<Row, MaxGridRows> inked{};  // bit c of row r: cell (r, c)
};

// Values by number in pages of 256, each made, its slots `Empty`, when one
// of its numbers is first written: a batch writes thousands, a one-shot run a
// few, and one array for every number (every glyph of a large font, every
// character of Unicode) would cost the one-shot run its pages.
template <typename T, T Empty>
class PagedSlots {
public:
    // The value written for the number; Empty if none was.
    T find(std::size_t number) const
    {
        const std::size_t page = number / PageSize;
        return page < pages_.size() && pages_[page] ? (*pages_[page])[number % PageSize] : Empty;
    }

    // The number's slot, its page made if need be.
    T& slot(std::size_t number)
    {
        const std::size_t page = number / PageSize;
        if (page >= pages_.size())
            pages_.resize(page + 1);
        if (!pages_[page]) {
            pages_[page] = std::make_unique<Page>();
            pages_[page]->fill(Empty);
        }
        return (*pages_[page])[number % PageSize];
    }

private:
    static constexpr std::size_t PageSize = 256;
    using Page = std::array<T, PageSize>;
    std::vector<std::unique_ptr<Page>> pages_;
};

// Measures each glyph once and caches its cells, so that a banner of glyphs
// on the grid is filled without drawing it. Works for any font: a glyph off
// the grid is only marked so. Cached by glyph index: however many
// characters are asked for (every character the font lacks is its .notdef
// glyph), it holds at most one entry per glyph of the font. The cells of
// glyphs a table of the font holds are read from there each time instead:
// a batch of thousands of distinct characters then copies none of them.
class GlyphCellCache {
public:
    // The table, if any, must outlive the cache.
    explicit GlyphCellCache(const FontFace& font, const CellTable* table = nullptr);
    GlyphCellCache(const GlyphCellCache&) = delete;
    GlyphCellCache& operator=(const GlyphCellCache&) = delete;

    const FontFace& font() const { return font_; }
    // The font's glyph for the character; 0, its .notdef, if it has none.
    FT_UInt glyphOf(char32_t character);
    GlyphCells cellsOf(char32_t character);
    GlyphCells cellsOfGlyph(FT_UInt glyph);
    // Starts bringing the glyph's cells into the processor's cache, ahead
    // of asking for them.
    void prefetch(FT_UInt glyph) const;

private:
    GlyphCells measure(FT_UInt glyph);
    FT_UInt lookUpGlyph(char32_t character);

    static constexpr FT_UInt NotLookedUp = ~FT_UInt{0};  // more glyphs than a font can have

    const FontFace& font_;
    const CellTable* table_;
    // The glyph of each character asked for: a look-up in the font's
    // character map costs as much as filling in a glyph's cells, and a batch of
    // Chinese asks for thousands of characters again and again.
    PagedSlots<FT_UInt, NotLookedUp> glyphsByCharacter_;
    // Where the cells of each glyph measured are.
    PagedSlots<const GlyphCells*, nullptr> cellsByGlyph_;
    std::deque<GlyphCells> cells_;  // keeps its elements in place as it grows
};

// Fills the grid as Draw and ReadFontPixels would for the text, from glyph cells:
// the rows and columns art of the font's size takes, the others untouched.
// Gives false when a glyph that would reach the grid is off the grid: such a
// text has to be drawn, over the cells filled before that glyph. Either way
// the characters of the text that the font lacks are added to `missing`,
// each once, from the one look-up of their glyphs.
bool FillFromGlyphCells(GlyphCellCache& cache, std::u32string_view text, DotGrid& grid, std::u32string& missing);

}  // namespace quorvane
