// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/writers.h"

#include <algorithm>


namespace quorvane {

namespace {

// Turns cell blocks into lines of text: one writer composes them from a symbol and a blank, the
// other paints inked cells as spaces in reverse video. Both append to buffer() and call composed()
// once a block is complete.
constexpr std::string_view ReverseVideo = "\x1b[7m";
constexpr std::string_view NormalVideo = "\x1b[27m";
constexpr std::string_view CellSpaces = "  ";

}  // namespace

// The wider of the two strings counts as the cell's width: a two-column symbol with a one-column
// blank gives 2.
TextWriter::TextWriter(ByteSink& sink, std::string_view symbol, std::string_view blank)
    : ComposingWriter(sink),
      composer_(symbol, blank),
      columnsPerCell_(std::max(displayColumns(symbol), displayColumns(blank)))
{
}

void TextWriter::writeBlock(const CellBlock& block)
{
    composer_.append(block, buffer());
    composed();
}

int TextWriter::columnsPerCell() const
{
    return columnsPerCell_;
}

// The empty row between banners is the one between texts as well.
void TextWriter::writeGap()
{
    buffer() += GapBetweenTexts;
}

void AnsiWriter::writeBlock(const CellBlock& block)
{
    std::string& out = buffer();
    for (int row = 0; row < block.rows; ++row) {
        bool reversed = false;
        for (int column = 0; column < block.columns; ++column) {
            // Switches only where the ink changes: cells inked, inked, blank give ReverseVideo,
            // four spaces, NormalVideo, two spaces.
            if (block.inked(row, column) != reversed) {
                reversed = !reversed;
                out += reversed ? ReverseVideo : NormalVideo;
            }
            out += CellSpaces;
        }
        // Closed before the newline, because the next row starts by assuming normal video.
        if (reversed)
            out += NormalVideo;
        out += '\n';
    }
    composed();
}

void AnsiWriter::writeGap()
{
    buffer() += GapBetweenTexts;
}

}  // namespace quorvane
