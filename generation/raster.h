// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "font/font_face.h"
#include "font/internal.h"
#include "generation/dot_grid.h"

namespace quorvane {

// The raster for art of a size: the longest banner less one pixel wide
// (719 pixels for 12), its rows and two pixels more high (122 for 12).
constexpr int rasterWidth(int size) { return RasterPixelsPerFontPixel * gridColumns(size) - 1; }
constexpr int rasterHeight(int size) { return RasterPixelsPerFontPixel * size + 2; }
inline constexpr std::uint8_t PureBlack = 255;  // full coverage: the only ink a sample takes

// The off-screen picture a text is drawn into: black ink on white, one byte a
// pixel holding the ink's coverage, 0 for white and 255 for pure black.
class Raster {
public:
    explicit Raster(int size);
    int size() const { return size_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Clip box for RenderSpans: the whole raster.
    FT_BBox box() const { return {0, 0, width_, height_}; }

    void clear();
    std::uint8_t ink(int x, int y) const { return ink_[y * width_ + x]; }
    // Darkens a run of pixels in row y (counted from the top) to at least
    // the given coverage; overlapping glyphs keep the darker ink.
    void darken(int x, int y, int length, std::uint8_t coverage);

private:
    int size_, width_, height_;
    std::unique_ptr<std::uint8_t[]> ink_;
};

// Moves a glyph outline, in 26.6 pixels at the drawing size, to its place on
// the line: pen at penX, the top of the character cell at the top of the
// raster for the font's size, y up from the raster's bottom.
void PlaceOutline(const FontFace& font, FT_Outline& outline, FT_Pos penX);

// Calls visit(row, column) for each ink pixel of the bitmap loaded into the
// face's glyph slot from a strike, in font pixels from the top of the
// character cell and from the pen. Ink is a pixel set in a monochrome
// bitmap, fully covered in a grey one, fully opaque in a colour one: as
// with outlines, only full ink counts.
template <typename Visit>
void ForEachBitmapInk(const FontFace& font, Visit visit);

// Renders a placed outline anti-aliased within the clip box (whole pixels, y
// up from the raster's bottom, the maximum excluded) and hands the coverage
// to the span function, rows counted from the raster's bottom.
void RenderSpans(FT_Library library, const FT_Outline& outline, const FT_BBox& clip, FT_SpanFunc spans, void* user);

// Clears the raster and draws the text in one line, glyph after glyph by its
// advance, the top of the character cell at y = 0: outlines anti-aliased and
// unhinted at the font's em (120 pixels for 12), or a strike's pixels as
// black squares of a font pixel each. A character the font lacks draws as
// its .notdef glyph; a glyph that fails to load throws FontFailure. The raster
// is of the font's size.
void Draw(Raster& raster, const FontFace& font, std::u32string_view text);

// Reads pixel (1 + 10c, 1 + 10r), the inside of font pixel (r, c), into
// every cell of the grid that art of the raster's size fills: 1 for pure
// black only, 0 for anything else, including a point outside the raster.
void ReadFontPixels(const Raster& raster, DotGrid& grid);

bool BitmapInk(const FT_Bitmap& bitmap, unsigned row, unsigned column);

template <typename Visit>
void ForEachBitmapInk(const FontFace& font, Visit visit)
{
    const FT_GlyphSlot slot = font.face()->glyph;
    // A BDF glyph may give its box but no BITMAP lines: FreeType then hands
    // over the box's size without a buffer. It has no ink.
    if (!slot->bitmap.buffer)
        return;
    int top = static_cast<int>(font.baselineFromTop() / (64 * RasterPixelsPerFontPixel)) - slot->bitmap_top;
    // A glyph rendered from an outline that reaches past the rows (a
    // descender deeper than the font's metrics say) is moved inside them,
    // keeping all its strokes, as far as it fits.
    if (font.rendersOutlines())
        top = std::clamp(top, 0, std::max(0, font.size() - static_cast<int>(slot->bitmap.rows)));
    for (unsigned row = 0; row < slot->bitmap.rows; ++row)
        for (unsigned column = 0; column < slot->bitmap.width; ++column)
            if (BitmapInk(slot->bitmap, row, column))
                visit(top + static_cast<int>(row), slot->bitmap_left + static_cast<int>(column));
}

}  // namespace quorvane
