// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/cell_sampler.h"

#ifdef QUORVANE_SELF_CHECK
#include <cstdio>
#include <cstdlib>
#endif

namespace quorvane {

CellSampler::CellSampler(FontFace font, bool drawnFromGb2312)
    : font_(std::move(font)), drawnFromGb2312_(drawnFromGb2312)
{
}

CellBlock CellSampler::sample(const Banner& banner, CharacterNotes& notes)
{
    const std::u32string_view characters = banner.characters;
    fromGlyphCells_ = FillFromGlyphCells(glyphCells_, characters, grid_, notes.missing);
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
    noteBorrowed(characters, notes);
    return {.grid = &grid_, .columns = columnsPerByte() * banner.cp936Bytes, .rows = rows()};
}

// Only a style's font has such characters: the others spend nothing here.
void CellSampler::noteBorrowed(std::u32string_view characters, CharacterNotes& notes)
{
    if (!drawnFromGb2312_)
        return;
    for (const char32_t character : characters)
        // GB2312 first: most of a Chinese text is, and that one search settles it.
        if (!isGb2312Character(character) && isCp936DoubleByte(character) &&
            notes.borrowed.find(character) == std::u32string::npos)
            notes.borrowed += character;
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
