// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/glyph_cells.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>
#include <type_traits>
#include <vector>

#include FT_OUTLINE_H

#include "generation/cell_table.h"
#include "generation/raster.h"

namespace quorvane {

namespace {

constexpr int MaxGlyphColumns = 32;  // one bit a column of GlyphCells::Row
static_assert(MaxGlyphColumns <= DotGrid::MaxRunColumns, "a glyph's row goes into the grid as one run");

// The glyph's advance in whole font pixels, or 0 when it is not a whole
// number of them (or more than fit in a row of bits).
int advanceColumns(const FontFace& font, FT_Long advanceUnits)
{
    const FT_Long blockUnits = font.unitsPerEm() * RasterPixelsPerFontPixel;
    const FT_Long scaled = advanceUnits * font.emPixels();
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

// The cells of a glyph being measured, and the size of its art.
struct SampledRows {
    std::array<GlyphCells::Row, MaxGridRows>& inked;
    int size;
};

// Takes from a glyph's coverage spans the pixels that ReadFontPixels reads, the
// second of each 10-pixel block in both directions, and marks those fully
// covered: the cells of the glyph without drawing it into a raster.
void markFullySampledPixels(int y, int count, const FT_Span* spans, void* user)
{
    const SampledRows& rows = *static_cast<const SampledRows*>(user);
    const int fromTop = rasterHeight(rows.size) - 1 - y;
    if (fromTop % RasterPixelsPerFontPixel != 1 || fromTop / RasterPixelsPerFontPixel >= rows.size)
        return;
    GlyphCells::Row& inked = rows.inked[fromTop / RasterPixelsPerFontPixel];
    for (const FT_Span& span : std::span(spans, count)) {
        if (span.coverage != PureBlack)
            continue;
        const int end = std::min(span.x + span.len, rasterWidth(rows.size));
        constexpr int Ratio = RasterPixelsPerFontPixel;
        for (int column = (span.x + Ratio - 2) / Ratio; column < MaxGlyphColumns; ++column) {
            if (1 + Ratio * column >= end)
                break;
            inked |= GlyphCells::Row{1} << column;
        }
    }
}

// An outline made of some contours of another, rebuilt for each sample row.
class ContourSubset {
public:
    void clear()
    {
        points_.clear();
        tags_.clear();
        ends_.clear();
    }

    void add(const FT_Outline& outline, int first, int last)
    {
        points_.insert(points_.end(), outline.points + first, outline.points + last + 1);
        tags_.insert(tags_.end(), outline.tags + first, outline.tags + last + 1);
        ends_.push_back(static_cast<ContourEnd>(points_.size() - 1));
    }

    FT_Outline outline(int flags)
    {
        FT_Outline subset{};
        subset.n_contours = static_cast<decltype(subset.n_contours)>(ends_.size());
        subset.n_points = static_cast<decltype(subset.n_points)>(points_.size());
        subset.points = points_.data();
        subset.tags = tags_.data();
        subset.contours = ends_.data();
        subset.flags = flags;
        return subset;
    }

private:
    // As FT_Outline declares them: FreeType 2.13.3 made them unsigned.
    using Tag = std::remove_pointer_t<decltype(FT_Outline::tags)>;
    using ContourEnd = std::remove_pointer_t<decltype(FT_Outline::contours)>;

    std::vector<FT_Vector> points_;
    std::vector<Tag> tags_;
    std::vector<ContourEnd> ends_;
};

// Renders the sample rows of a placed outline into the cells. The coverage
// of a pixel row comes only from the contours that reach into it, so each
// row is rendered alone with just those: exactly the pixels a whole render
// gives, without the work of every other row.
void renderSampleRows(FT_Library library, const FT_Outline& outline, SampledRows rows)
{
    struct Span {
        FT_Pos yMin, yMax;
    };
    std::vector<Span> contours(outline.n_contours);
    for (int contour = 0, first = 0; contour < outline.n_contours; first = outline.contours[contour++] + 1) {
        Span& span = contours[contour] = {outline.points[first].y, outline.points[first].y};
        for (int point = first; point <= outline.contours[contour]; ++point) {
            span.yMin = std::min(span.yMin, outline.points[point].y);
            span.yMax = std::max(span.yMax, outline.points[point].y);
        }
    }

    ContourSubset subset;
    for (int row = 0; row < rows.size; ++row) {
        // The row's pixels, y up.
        const FT_Pos y = rasterHeight(rows.size) - 1 - (1 + RasterPixelsPerFontPixel * row);
        subset.clear();
        for (int contour = 0, first = 0; contour < outline.n_contours; first = outline.contours[contour++] + 1)
            if (contours[contour].yMax >= y * 64 && contours[contour].yMin <= (y + 1) * 64)
                subset.add(outline, first, outline.contours[contour]);
        FT_Outline rowOutline = subset.outline(outline.flags);
        if (rowOutline.n_contours > 0)
            RenderSpans(library, rowOutline, {0, y, rasterWidth(rows.size), y + 1}, markFullySampledPixels, &rows);
    }
}

// A sample pixel k, across or down, spans [64 (1 + 10k), 64 (2 + 10k)] in
// 26.6 pixels: the pixel ReadFontPixels reads of font pixel k.
constexpr FT_Pos sampleStart(int k) { return 64 * (1 + RasterPixelsPerFontPixel * FT_Pos{k}); }
constexpr FT_Pos sampleEnd(int k) { return sampleStart(k) + 64; }

FT_Pos floorDivide(FT_Pos a, FT_Pos b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The samples, of the first `count`, whose pixel's inside meets the open
// span (low, high): empty when first > last.
std::pair<int, int> samplesMeeting(FT_Pos low, FT_Pos high, int count)
{
    constexpr FT_Pos Step = 64 * RasterPixelsPerFontPixel;
    const FT_Pos first = floorDivide(low - sampleEnd(0), Step) + 1;     // sampleEnd(k) > low
    const FT_Pos last = -floorDivide(sampleStart(0) - high, Step) - 1;  // sampleStart(k) < high
    return {static_cast<int>(std::max<FT_Pos>(first, 0)), static_cast<int>(std::min<FT_Pos>(last, count - 1))};
}

bool sampleInside(int k, FT_Pos low, FT_Pos high) { return low < sampleStart(k) && sampleEnd(k) < high; }

struct Rectangle {
    FT_Pos xMin, yMin, xMax, yMax;
    int turn;  // +1 or -1: the contour's direction, which winding counts
};

// The contour from point `first` to `last` as an axis-aligned rectangle:
// four corners on the curve, its sides alternately level and upright.
std::optional<Rectangle> asRectangle(const FT_Outline& outline, int first, int last)
{
    if (last - first != 3)
        return std::nullopt;
    const FT_Vector* p = outline.points + first;
    for (int i = 0; i < 4; ++i)
        if (FT_CURVE_TAG(outline.tags[first + i]) != FT_CURVE_TAG_ON)
            return std::nullopt;
    const bool levelFirst = p[0].y == p[1].y;
    for (int i = 0; i < 4; ++i) {
        const FT_Vector& from = p[i];
        const FT_Vector& to = p[(i + 1) % 4];
        if ((i % 2 == 0) == levelFirst ? from.y != to.y : from.x != to.x)
            return std::nullopt;
    }
    Rectangle rectangle{std::min(p[0].x, p[2].x), std::min(p[0].y, p[2].y), std::max(p[0].x, p[2].x),
                        std::max(p[0].y, p[2].y), 0};
    if (rectangle.xMin == rectangle.xMax || rectangle.yMin == rectangle.yMax)
        return std::nullopt;
    // The sign of the first corner's turn gives the direction.
    const FT_Pos cross = (p[1].x - p[0].x) * (p[2].y - p[1].y) - (p[1].y - p[0].y) * (p[2].x - p[1].x);
    rectangle.turn = cross > 0 ? 1 : -1;
    return rectangle;
}

// An outline made only of axis-aligned rectangles (the dots of a pixel font)
// covers a sample pixel fully exactly when the rectangles holding the pixel
// wind around it (non-zero, or odd under the even-odd rule) and no side runs
// through or along it, for then no edge crosses the pixel and its winding
// is the same throughout. Its cells follow from the corners alone, without
// rendering. False, with the cells left to rendering, for any other outline
// or a side through or along a sample pixel.
bool sampleRectangles(const FT_Outline& outline, const SampledRows& rows)
{
    std::array<std::array<int, MaxGlyphColumns>, MaxGridRows> winding{};
    for (int contour = 0, first = 0; contour < outline.n_contours; first = outline.contours[contour++] + 1) {
        const std::optional<Rectangle> rectangle = asRectangle(outline, first, outline.contours[contour]);
        if (!rectangle)
            return false;
        // Rows count down from the raster's top.
        const FT_Pos rasterTop = FT_Pos{64} * rasterHeight(rows.size);
        const FT_Pos top = rasterTop - rectangle->yMax, bottom = rasterTop - rectangle->yMin;
        const auto [firstRow, lastRow] = samplesMeeting(top, bottom, rows.size);
        const auto [firstColumn, lastColumn] = samplesMeeting(rectangle->xMin, rectangle->xMax, MaxGlyphColumns);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                if (!sampleInside(row, top, bottom) || !sampleInside(column, rectangle->xMin, rectangle->xMax))
                    return false;
                winding[row][column] += rectangle->turn;
            }
        }
    }
    const bool evenOdd = outline.flags & FT_OUTLINE_EVEN_ODD_FILL;
    for (int row = 0; row < rows.size; ++row)
        for (int column = 0; column < MaxGlyphColumns; ++column)
            if (evenOdd ? winding[row][column] % 2 != 0 : winding[row][column] != 0)
                rows.inked[row] |= GlyphCells::Row{1} << column;
    return true;
}

// The cells of the strike's bitmap just loaded, on the grid when its ink
// stays within its advance.
GlyphCells bitmapCells(const FontFace& font, int columns)
{
    GlyphCells cells{.onGrid = true, .columns = columns};
    ForEachBitmapInk(font, [&](int row, int column) {
        if (column < 0 || column >= columns)
            cells.onGrid = false;
        else if (row >= 0 && row < font.size())
            cells.inked[row] |= GlyphCells::Row{1} << column;
    });
    return cells.onGrid ? cells : GlyphCells{};
}

}  // namespace

GlyphCellCache::GlyphCellCache(const FontFace& font, const CellTable* table) : font_(font), table_(table) {}

FT_UInt GlyphCellCache::glyphOf(char32_t character)
{
    const FT_UInt glyph = glyphsByCharacter_.find(character);
    return glyph != NotLookedUp ? glyph : lookUpGlyph(character);
}

FT_UInt GlyphCellCache::lookUpGlyph(char32_t character)
{
    const FT_UInt glyph = FT_Get_Char_Index(font_.face(), character);
    // Characters the font lacks are looked up every time, so that the pages
    // grow with the characters of the font, however many others a batch
    // asks for (every one of Unicode, say); so are any past Unicode's last,
    // which no text decodes to.
    if (glyph != 0 && character <= 0x10FFFF)
        glyphsByCharacter_.slot(character) = glyph;
    return glyph;
}

GlyphCells GlyphCellCache::cellsOf(char32_t character)
{
    return cellsOfGlyph(glyphOf(character));
}

GlyphCells GlyphCellCache::cellsOfGlyph(FT_UInt glyph)
{
    if (table_ && table_->holds(glyph))
        return table_->cells(glyph);
    const GlyphCells*& entry = cellsByGlyph_.slot(glyph);
    if (!entry)
        entry = &cells_.emplace_back(measure(glyph));
    return *entry;
}

void GlyphCellCache::prefetch(FT_UInt glyph) const
{
    if (table_)
        table_->prefetch(glyph);
}

GlyphCells GlyphCellCache::measure(FT_UInt glyph)
{
    FT_Face face = font_.face();
    GlyphCells cells;
    const FT_Long advance = font_.advanceUnits(glyph);
    cells.columns = advanceColumns(font_, advance);
    if (cells.columns == 0)
        return {};
    font_.loadGlyph(glyph);
    if (font_.drawsBitmaps())
        return bitmapCells(font_, cells.columns);
    if (!loadedGlyphStaysInside(face->glyph, font_.unitsToPixels(advance)))
        return {};
    cells.onGrid = true;
    PlaceOutline(font_, face->glyph->outline, 0);
    const SampledRows rows{cells.inked, font_.size()};
    if (!sampleRectangles(face->glyph->outline, rows))
        renderSampleRows(face->glyph->library, face->glyph->outline, rows);
    return cells;
}

namespace {

void noteMissing(std::u32string& missing, char32_t character)
{
    if (missing.find(character) == std::u32string::npos)
        missing += character;
}

}  // namespace

bool FillFromGlyphCells(GlyphCellCache& cache, std::u32string_view text, DotGrid& grid, std::u32string& missing)
{
    // Draw stops at the first glyph that starts past the raster; with glyphs
    // on the grid that is the one starting at the grid's last column and one
    // (72 for 12).
    const int rows = cache.font().size();
    const int width = gridColumns(rows);
    // A batch of thousands of distinct characters finds the cells of most
    // in memory the processor's cache no longer holds: waiting for all of
    // the characters that can reach the grid at once costs little more than
    // waiting for one. Each takes a column at least.
    std::array<FT_UInt, MaxGridColumns> glyphs;
    const std::size_t reaching = std::min(text.size(), static_cast<std::size_t>(width));
    for (std::size_t i = 0; i < reaching; ++i) {
        glyphs[i] = cache.glyphOf(text[i]);
        cache.prefetch(glyphs[i]);
        if (glyphs[i] == 0)
            noteMissing(missing, text[i]);
    }
    for (std::size_t i = reaching; i < text.size(); ++i)
        if (cache.glyphOf(text[i]) == 0)
            noteMissing(missing, text[i]);
    int start = 0;
    for (std::size_t i = 0; i < reaching && start < width; ++i) {
        const GlyphCells cells = cache.cellsOfGlyph(glyphs[i]);
        if (!cells.onGrid)
            return false;
        const int columns = std::min(cells.columns, width - start);
        grid.setRuns(start, columns, rows, cells.inked.data());
        start += columns;
    }
    static constexpr std::array<GlyphCells::Row, MaxGridRows> Blank{};
    for (; start < width; start += DotGrid::MaxRunColumns)
        grid.setRuns(start, std::min(DotGrid::MaxRunColumns, width - start), rows, Blank.data());
    return true;
}

}  // namespace quorvane
