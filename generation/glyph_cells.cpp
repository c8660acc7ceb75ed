#include "generation/glyph_cells.h"

#include <algorithm>

#include FT_OUTLINE_H

namespace quorvane {

namespace {

constexpr int MaxGlyphColumns = 64;  // one bit a column

// The glyph's advance in whole font pixels, or 0 when it is not a whole
// number of them (or more than fit in a row of bits).
int advanceColumns(const FontFace& font, FT_Long advanceUnits)
{
    const FT_Long blockUnits = static_cast<FT_Long>(font.face()->units_per_EM) * FontPixel;
    const FT_Long scaled = advanceUnits * EmPixels;
    if (advanceUnits <= 0 || scaled % blockUnits != 0 || scaled / blockUnits > MaxGlyphColumns)
        return 0;
    return static_cast<int>(scaled / blockUnits);
}

// Whether the outline just loaded into the face's slot stays inside the
// advance box, so that it reaches no sample point of its neighbours.
bool loadedGlyphStaysInside(FT_GlyphSlot slot, FT_Pos advance)
{
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    if (slot->outline.n_points == 0)
        return true;
    // The control box holds the whole outline, curves included.
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    return box.xMin >= 0 && box.xMax <= advance;
}

}  // namespace

const GlyphCells& GlyphCellCache::cellsOf(char32_t character)
{
    auto found = cells_.find(character);
    if (found == cells_.end())
        found = cells_.emplace(character, measure(character)).first;
    return found->second;
}

GlyphCells GlyphCellCache::measure(char32_t character)
{
    FT_Face face = font_.face();
    GlyphCells cells;
    const FT_UInt glyph = FT_Get_Char_Index(face, character);
    const FT_Long advance = font_.advanceUnits(glyph);
    cells.columns = advanceColumns(font_, advance);
    if (cells.columns == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        !loadedGlyphStaysInside(face->glyph, font_.unitsToPixels(advance)))
        return {};

    cells.onGrid = true;
    // Sampled as in a text, so that the cells cannot differ.
    DotGrid alone;
    DrawSampledRows(scratch_, font_, std::u32string_view(&character, 1));
    Sample(scratch_, alone);
    for (int row = 0; row < GridRows; ++row)
        for (int column = 0; column < std::min(cells.columns, GridColumns); ++column)
            cells.inked[row] |= static_cast<std::uint64_t>(alone.at(row, column)) << column;
    return cells;
}

bool SampleFromCells(GlyphCellCache& cache, std::u32string_view text, DotGrid& grid)
{
    // Draw stops at the first glyph that starts past the raster; with glyphs
    // on the grid that is the one starting at column 72.
    std::array<const GlyphCells*, GridColumns> glyphs;
    std::size_t count = 0;
    for (int column = 0; column < GridColumns && count < text.size(); ++count) {
        const GlyphCells& cells = cache.cellsOf(text[count]);
        if (!cells.onGrid)
            return false;
        glyphs[count] = &cells;
        column += cells.columns;
    }

    grid = DotGrid{};
    int start = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const GlyphCells& cells = *glyphs[i];
        const int columns = std::min(cells.columns, GridColumns - start);
        for (int row = 0; row < GridRows; ++row)
            for (int column = 0; column < columns; ++column)
                grid.at(row, start + column) = (cells.inked[row] >> column) & 1;
        start += columns;
    }
    return true;
}

}  // namespace quorvane
