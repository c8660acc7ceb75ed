#include "generation/raster.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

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

// Clip boxes are in whole pixels, y up, the maximum excluded.
constexpr FT_BBox WholeRaster{0, 0, RasterWidth, RasterHeight};

// One clip box a sample row: the coverage of a pixel depends only on where
// the outline crosses the pixel's own row, so rendering those rows alone
// gives the sampled pixels exactly, at a fraction of the work.
constexpr std::array<FT_BBox, GridRows> sampleRows()
{
    std::array<FT_BBox, GridRows> rows{};
    for (int row = 0; row < GridRows; ++row) {
        const FT_Pos y = RasterHeight - 1 - (1 + FontPixel * row);
        rows[row] = {0, y, RasterWidth, y + 1};
    }
    return rows;
}
constexpr std::array<FT_BBox, GridRows> SampleRows = sampleRows();

void drawOutline(Raster& raster, FT_Library library, FT_Outline& outline, std::span<const FT_BBox> clips)
{
    FT_Raster_Params params{};
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = darkenSpans;
    params.user = &raster;
    for (const FT_BBox& clip : clips) {
        params.clip_box = clip;
        FT_Outline_Render(library, &outline, &params);
    }
}

// Clears the raster and draws the text within the clip boxes.
void drawLine(Raster& raster, const FontFace& font, std::u32string_view text, std::span<const FT_BBox> clips)
{
    raster.clear();
    FT_Face face = font.face();
    // Outlines are placed in 26.6 pixels with y up from the raster's bottom.
    const FT_Pos baseline = RasterHeight * 64 - font.baselineFromTop();
    FT_Long advanced = 0;  // font units from the start of the line
    for (char32_t character : text) {
        const FT_Pos penX = font.unitsToPixels(advanced);
        if (penX >= RasterWidth * 64)
            break;
        const FT_UInt glyph = FT_Get_Char_Index(face, character);
        // A glyph that fails to load draws nothing but keeps its place.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
            face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Outline_Translate(&face->glyph->outline, penX, baseline);
            drawOutline(raster, face->glyph->library, face->glyph->outline, clips);
        }
        advanced += font.advanceUnits(glyph);
    }
}

}  // namespace

void Raster::clear()
{
    std::memset(ink_.get(), 0, Size);
}

void Raster::darken(int x, int y, int length, std::uint8_t coverage)
{
    auto* row = &ink_[y * RasterWidth];
    for (int i = std::max(x, 0), end = std::min(x + length, RasterWidth); i < end; ++i)
        row[i] = std::max(row[i], coverage);
}

void Draw(Raster& raster, const FontFace& font, std::u32string_view text)
{
    drawLine(raster, font, text, std::span(&WholeRaster, 1));
}

void DrawSampledRows(Raster& raster, const FontFace& font, std::u32string_view text)
{
    drawLine(raster, font, text, SampleRows);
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
