#include "generation/raster.h"

#include <algorithm>
#include <span>

#include FT_ADVANCES_H
#include FT_OUTLINE_H

namespace quorvane {

namespace {

constexpr std::uint8_t PureBlack = 255;

// FreeType hands over the coverage of an outline as spans, rows counted from
// the bottom of the target.
void darkenSpans(int y, int count, const FT_Span* spans, void* user)
{
    auto& raster = *static_cast<Raster*>(user);
    for (const FT_Span& span : std::span(spans, count))
        raster.darken(span.x, RasterHeight - 1 - y, span.len, span.coverage);
}

void drawOutline(Raster& raster, FT_Library library, FT_Outline& outline)
{
    FT_Raster_Params params{};
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = darkenSpans;
    params.user = &raster;
    params.clip_box = {0, 0, RasterWidth - 1, RasterHeight - 1};
    FT_Outline_Render(library, &outline, &params);
}

}  // namespace

void Raster::clear()
{
    std::fill(ink_.begin(), ink_.end(), 0);
}

void Raster::darken(int x, int y, int length, std::uint8_t coverage)
{
    auto* row = &ink_[y * RasterWidth];
    for (int i = std::max(x, 0), end = std::min(x + length, RasterWidth); i < end; ++i)
        row[i] = std::max(row[i], coverage);
}

void Draw(Raster& raster, const FontFace& font, std::u32string_view text)
{
    raster.clear();
    FT_Face face = font.face();
    // Outlines are placed in 26.6 pixels with y up from the raster's bottom.
    const FT_Pos baseline = RasterHeight * 64 - font.baselineFromTop();
    FT_Pos penX = 0;
    for (char32_t character : text) {
        if (penX >= RasterWidth * 64)
            break;
        const FT_UInt glyph = FT_Get_Char_Index(face, character);
        FT_Fixed advance = 0;  // unhinted, 16.16 pixels
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
            if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                FT_Outline_Translate(&face->glyph->outline, penX, baseline);
                drawOutline(raster, face->glyph->library, face->glyph->outline);
            }
            advance = face->glyph->linearHoriAdvance;
        } else {
            // A broken glyph draws nothing but keeps its place in the line.
            FT_Get_Advance(face, glyph, FT_LOAD_NO_HINTING, &advance);
        }
        penX += advance >> 10;
    }
}

void Sample(const Raster& raster, DotGrid& grid)
{
    for (int row = 0; row < GridRows; ++row) {
        for (int column = 0; column < GridColumns; ++column) {
            const int x = 1 + FontPixel * column;
            const int y = 1 + FontPixel * row;
            const bool inside = x < RasterWidth && y < RasterHeight;
            grid.at(row, column) = inside && raster.ink(x, y) == PureBlack ? 1 : 0;
        }
    }
}

}  // namespace quorvane
