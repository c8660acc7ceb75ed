// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/generate.h"

#ifdef QUORVANE_SELF_CHECK
#include <cstdio>
#include <cstdlib>
#endif

namespace quorvane {

// Checks a text's length, then samples it into a grid of its own, from kept glyph cells or else
// through a raster. A rejected text returns before the grid, the width or the source flag changes,
// so all three still describe the last accepted one. The questions about advances and missing
// characters go to the glyph cache and do not depend on what was sampled.
Generator::Generator() : Generator(FontFace::builtIn()) {}

Generator::Generator(FontFace font) : font_(std::move(font)) {}

Result Generator::sample(std::u32string_view text)
{
    const int length = byteLength(text, MaxByteLength);
    if (length == 0)
        return Result::Empty;
    if (length > MaxByteLength)
        return Result::TooLong;
    fromCells_ = SampleFromCells(glyphCells_, text, grid_);
    if (!fromCells_)
        drawAndSample(text, grid_);
#ifdef QUORVANE_SELF_CHECK
    // Builds for fuzzing check what the kept cells promise: the grid that
    // drawing the text gives.
    if (fromCells_) {
        DotGrid drawn;
        drawAndSample(text, drawn);
        if (drawn != grid_) {
            std::fprintf(stderr, "kept glyph cells differ from the drawing of \"%s\"\n", encodeUtf8(text).c_str());
            std::abort();
        }
    }
#endif
    // At size 12 a length of 4 gives 24 columns, whatever the glyphs themselves advance.
    columns_ = columnsPerByte() * length;
    return Result::Generated;
}

void Generator::drawAndSample(std::u32string_view text, DotGrid& grid)
{
    if (!raster_)
        raster_.emplace(rows());
    Draw(*raster_, font_, text);
    Sample(*raster_, grid);
}

bool Generator::advancesMatchBytes(std::u32string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const GlyphCells cells = glyphCells_.cellsOf(text[i]);
        // At size 16 a two-byte character has to advance exactly 16 columns.
        if (!cells.onGrid || cells.columns != columnsPerByte() * characterBytes(text[i]))
            return false;
    }
    return true;
}

std::u32string Generator::missingCharacters(std::u32string_view text)
{
    std::u32string missing;
    // Glyph 0 means the font has no glyph for the character.
    for (char32_t character : text)
        if (glyphCells_.glyphOf(character) == 0 && missing.find(character) == std::u32string::npos)
            missing += character;
    return missing;
}

}  // namespace quorvane
