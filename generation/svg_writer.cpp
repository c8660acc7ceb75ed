// SPDX-License-Identifier: GPL-2.0-or-later
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "generation/writers.h"

namespace quorvane {

namespace {

// Writes a picture as SVG, one square rect for each inked cell over a background in the paper
// colour. The constructor needs the final size, since the opening tag states it, and leaves open a
// group that carries the ink colour. Each block then adds its rects below the earlier ones, and
// finish() closes the group and the document, so it comes last.
std::string hexColour(const Rgb& colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

}  // namespace

SvgWriter::SvgWriter(ByteSink& sink, const PictureSize& size, const PictureStyle& style)
    : ComposingWriter(sink), cell_(style.cellPixels)
{
    // The columns are widened first so that the product is computed in 64 bits.
    const std::string width = std::to_string(std::int64_t{size.columns} * cell_);
    const std::string height = std::to_string(size.rows * cell_);
    buffer() += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
                "\" viewBox=\"0 0 " + width + ' ' + height + "\" shape-rendering=\"crispEdges\">\n"
                "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"" + hexColour(style.paper) +
                "\"/>\n<g fill=\"" + hexColour(style.ink) + "\">\n";
}

void SvgWriter::writeBlock(const CellBlock& block)
{
    std::string& out = buffer();
    // row restarts with each block while row_ runs on, which stacks the blocks: with cells of 10
    // pixels, a cell at row_ 16 gets y 160.
    for (int row = 0; row < block.rows; ++row, ++row_) {
        for (int column = 0; column < block.columns; ++column) {
            if (!block.inked(row, column))
                continue;
            out += "<rect x=\"";
            appendNumber(std::int64_t{column} * cell_);
            out += "\" y=\"";
            appendNumber(row_ * cell_);
            out += "\" width=\"";
            appendNumber(cell_);
            out += "\" height=\"";
            appendNumber(cell_);
            out += "\"/>\n";
        }
    }
    composed();
}

void SvgWriter::finish()
{
    buffer() += "</g>\n</svg>\n";
    ComposingWriter::finish();
}

void SvgWriter::appendNumber(std::int64_t number)
{
    // A 64-bit number takes at most 20 characters with its sign, so to_chars cannot run out of
    // room. It writes no terminating zero, hence the length taken from result.ptr.
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), number);
    buffer().append(digits, result.ptr);
}

}  // namespace quorvane
