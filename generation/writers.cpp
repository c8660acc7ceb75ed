// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/writers.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace quorvane {

namespace {

// PNG keeps each side in 31 bits.
constexpr std::int64_t MaxPictureSide = 0x7FFFFFFF;

}  // namespace

// Reads the names and colours that choose an output, and measures, checks and makes the writers.
// For a picture, PictureCounter gathers the size from the blocks, pictureProblem judges it, and
// makeWriter then takes it. The check has to come first, since makeWriter makes none of its own.
std::optional<Format> parseFormat(std::string_view name)
{
    if (name == "text")
        return Format::Text;
    if (name == "ansi")
        return Format::Ansi;
    if (name == "svg")
        return Format::Svg;
    if (name == "png")
        return Format::Png;
    return std::nullopt;
}

std::optional<Rgb> parseColour(std::string_view text)
{
    if (text.size() != 7 || text[0] != '#')
        return std::nullopt;
    std::uint8_t channels[3];
    for (int i = 0; i < 3; ++i) {
        // The pairs start at offsets 1, 3 and 5: #FF8000 gives 255, 128 and 0.
        const char* first = text.data() + 1 + 2 * i;
        // Two hex digits cannot overflow a byte; anything else stops short.
        if (std::from_chars(first, first + 2, channels[i], 16).ptr != first + 2)
            return std::nullopt;
    }
    return Rgb{channels[0], channels[1], channels[2]};
}

std::optional<std::string> pictureProblem(const PictureSize& size, const PictureStyle& style)
{
    if (size.columns <= 0 || size.rows <= 0)
        return "图片是空的";
    // Dividing the limit avoids a product that could overflow: cells of 10 pixels allow 214748364
    // rows. cellPixels must not be zero.
    if (size.rows > MaxPictureSide / style.cellPixels)
        return "图片太高（超过 " + std::to_string(MaxPictureSide) + " 像素）";
    return std::nullopt;
}

// The size matters only to the SVG and PNG writers; the other two ignore it.
std::unique_ptr<ArtWriter> makeWriter(Format format, ByteSink& sink, const ArtStyle& style, const PictureSize& size)
{
    switch (format) {
    case Format::Text:
        return std::make_unique<TextWriter>(sink, style.symbol, style.blank);
    case Format::Ansi:
        return std::make_unique<AnsiWriter>(sink);
    case Format::Svg:
        return std::make_unique<SvgWriter>(sink, size, style.picture);
    case Format::Png:
        return std::make_unique<PngWriter>(sink, size, style.picture);
    }
    return nullptr;
}

// Blocks stack downwards, so the widest sets the columns and the rows add up: 16 rows of 40
// columns, then 16 of 24, give 32 rows of 40.
void PictureCounter::writeBlock(const CellBlock& block)
{
    size_.columns = std::max(size_.columns, block.columns);
    size_.rows += block.rows;
}

}  // namespace quorvane
