// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/cell_sampler.h"

#ifdef QUORVANE_SELF_CHECK
#include <cstdio>
#include <cstdlib>
#endif

namespace quorvane {

CellSampler::CellSampler(FontFace font) : font_(std::move(font)) {}

CellBlock CellSampler::sample(const Banner& banner, std::u32string& missing)
{
    const std::u32string_view characters = banner.characters;
    fromGlyphCells_ = FillFromGlyphCells(glyphCells_, characters, grid_, missing);
    if (!fromGlyphCells_)
        drawAndReadFontPixels(characters, grid_);
#ifdef QUORVANE_SELF_CHECK
    // Builds for fuzzing check what the glyph cells promise: the grid that
    // drawing the banner gives.
    if (fromGlyphCells_) {
        DotGrid drawn;
        drawAndReadFontPixels(characters, drawn);
        if (drawn != grid_) {
            std::fprintf(stderr, "glyph cells differ from the drawing of \"%s\"\n", encodeUtf8(characters).c_str());
            std::abort();
        }
    }
#endif
    return {.grid = &grid_, .columns = columnsPerByte() * banner.cp936Bytes, .rows = rows()};
}

void CellSampler::drawAndReadFontPixels(std::u32string_view characters, DotGrid& grid)
{
    if (!raster_)
        raster_.emplace(rows());
    Draw(*raster_, font_, characters);
    ReadFontPixels(*raster_, grid);
}

bool CellSampler::advancesMatchBytes(std::u32string_view characters)
{
    for (const char32_t character : characters) {
        const GlyphCells cells = glyphCells_.cellsOf(character);
        if (!cells.onGrid || cells.columns != columnsPerByte() * cp936Bytes(character))
            return false;
    }
    return true;
}

}  // namespace quorvane
