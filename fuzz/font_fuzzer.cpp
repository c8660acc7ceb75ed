// A font from arbitrary bytes: opening it either fails with FontError or
// gives a face that draws a few texts; a text whose glyphs sit on the grid
// must give the same grid from kept cells as drawn.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "font/font_face.h"
#include "fuzz/fuzz_check.h"
#include "generation/glyph_cells.h"
#include "generation/raster.h"

namespace {

constexpr std::u32string_view Texts[] = {U"A", U"中A", U"Ag点阵", U"ñ€😀 ", U"ABCDEFGHIJKLM", U"\u3000\t"};

std::optional<quorvane::FontFace> openFont(std::span<const std::byte> bytes)
{
    try {
        return quorvane::FontFace::fromMemory(bytes);
    } catch (const quorvane::FontError&) {
        return std::nullopt;
    }
}

// The grid drawn, or nothing when a glyph of the text fails to load.
std::optional<quorvane::DotGrid> drawnGrid(quorvane::Raster& raster, const quorvane::FontFace& font,
                                           std::u32string_view text)
{
    try {
        quorvane::DotGrid grid;
        quorvane::Draw(raster, font, text);
        quorvane::Sample(raster, grid);
        return grid;
    } catch (const quorvane::FontError&) {
        return std::nullopt;
    }
}

// The grid from kept cells, or nothing when the text has to be drawn or a
// glyph fails to load.
std::optional<quorvane::DotGrid> keptGrid(quorvane::GlyphCellCache& cache, std::u32string_view text)
{
    try {
        quorvane::DotGrid grid;
        if (quorvane::SampleFromCells(cache, text, grid))
            return grid;
    } catch (const quorvane::FontError&) {
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static quorvane::Raster raster;
    const std::optional<quorvane::FontFace> font = openFont({reinterpret_cast<const std::byte*>(data), size});
    if (!font)
        return 0;
    quorvane::GlyphCellCache cache(*font);
    for (std::u32string_view text : Texts) {
        const std::optional<quorvane::DotGrid> kept = keptGrid(cache, text);
        const std::optional<quorvane::DotGrid> drawn = drawnGrid(raster, *font, text);
        if (kept) {
            QUORVANE_FUZZ_CHECK(drawn.has_value());
            QUORVANE_FUZZ_CHECK(kept->cells == drawn->cells);
        }
    }
    return 0;
}
