// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/raster.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include FT_OUTLINE_H

namespace quorvane {

namespace {

// FreeType hands over the coverage of an outline as spans, rows counted from
// the bottom of the target.
void darkenSpans(int y, int count, const FT_Span* spans, void* user)
{
    auto& raster = *static_cast<Raster*>(user);
    for (const FT_Span& span : std::span(spans, count))
        raster.darken(span.x, raster.height() - 1 - y, span.len, span.coverage);
}

// A pixel of a strike: a black square of a font pixel, as far as it is on
// the raster.
void darkenFontPixel(Raster& raster, int row, FT_Pos x)
{
    if (x >= raster.width() || x + RasterPixelsPerFontPixel <= 0)
        return;
    constexpr int Side = RasterPixelsPerFontPixel;
    for (int y = std::max(row * Side, 0), end = std::min((row + 1) * Side, raster.height()); y < end; ++y)
        raster.darken(static_cast<int>(x), y, Side, PureBlack);
}

}  // namespace

void PlaceOutline(const FontFace& font, FT_Outline& outline, FT_Pos penX)
{
    const FT_Pos top = rasterHeight(font.size()) * 64, bottom = top - 64 * FT_Pos{font.emPixels()};
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    // A glyph taller than the cell's rows (a letter with a descender in a
    // font whose ideographs fill the em) is made as small as to fit them,
    // toward its pen, with a little room for rounding.
    if (outline.n_points > 0 && box.yMax - box.yMin > top - bottom) {
        const FT_Fixed scale = FT_DivFix(top - bottom - 2, box.yMax - box.yMin);
        FT_Matrix shrink{scale, 0, 0, scale};
        FT_Outline_Transform(&outline, &shrink);
    }
    FT_Outline_Translate(&outline, penX, top - font.baselineFromTop());
    if (outline.n_points == 0)
        return;
    // A glyph that reaches past the rows (a descender deeper than the
    // font's metrics say) is moved inside them, keeping all its strokes.
    FT_Outline_Get_CBox(&outline, &box);
    if (box.yMax > top)
        FT_Outline_Translate(&outline, 0, top - box.yMax);
    else if (box.yMin < bottom)
        FT_Outline_Translate(&outline, 0, bottom - box.yMin);
}

void RenderSpans(FT_Library library, const FT_Outline& outline, const FT_BBox& clip, FT_SpanFunc spans, void* user)
{
    FT_Raster_Params params{};
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = spans;
    params.user = user;
    params.clip_box = clip;
    FT_Outline_Render(library, const_cast<FT_Outline*>(&outline), &params);
}

bool BitmapInk(const FT_Bitmap& bitmap, unsigned row, unsigned column)
{
    const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
        return line[column / 8] & (0x80 >> column % 8);
    case FT_PIXEL_MODE_GRAY:
        return line[column] == bitmap.num_grays - 1;
    case FT_PIXEL_MODE_BGRA:
        return line[4 * column + 3] == 255;
    default:
        return false;
    }
}

Raster::Raster(int size)
    : size_(size),
      width_(rasterWidth(size)),
      height_(rasterHeight(size)),
      ink_(std::make_unique<std::uint8_t[]>(std::size_t(width_) * height_))
{
}

void Raster::clear()
{
    std::memset(ink_.get(), 0, std::size_t(width_) * height_);
}

void Raster::darken(int x, int y, int length, std::uint8_t coverage)
{
    auto* row = &ink_[y * width_];
    for (int i = std::max(x, 0), end = std::min(x + length, width_); i < end; ++i)
        row[i] = std::max(row[i], coverage);
}

void Draw(Raster& raster, const FontFace& font, std::u32string_view text)
{
    raster.clear();
    FT_Face face = font.face();
    FT_Long advanced = 0;  // font units from the start of the line
    for (char32_t character : text) {
        const FT_Pos penX = font.unitsToPixels(advanced);
        if (penX >= raster.width() * 64)
            break;
        const FT_UInt glyph = FT_Get_Char_Index(face, character);
        font.loadGlyph(glyph);
        if (font.drawsBitmaps()) {
            ForEachBitmapInk(font, [&](int row, int column) {
                darkenFontPixel(raster, row, penX / 64 + RasterPixelsPerFontPixel * column);
            });
        } else if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            PlaceOutline(font, face->glyph->outline, penX);
            RenderSpans(face->glyph->library, face->glyph->outline, raster.box(), darkenSpans, &raster);
        }
        advanced += font.advanceUnits(glyph);
    }
}

void ReadFontPixels(const Raster& raster, DotGrid& grid)
{
    for (int row = 0, rows = raster.size(); row < rows; ++row) {
        for (int column = 0, columns = gridColumns(rows); column < columns; ++column) {
            const int x = 1 + RasterPixelsPerFontPixel * column;
            const int y = 1 + RasterPixelsPerFontPixel * row;
            const bool inside = x < raster.width() && y < raster.height();
            grid.set(row, column, inside && raster.ink(x, y) == PureBlack);
        }
    }
}

}  // namespace quorvane
