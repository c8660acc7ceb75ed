// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "cli/line_reader.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/render.h"
#include "generation/quorvane.h"

namespace quorvane::cli {

// Whether texts of this layout and format can be drawn in chunks apart
// from each other: one-line texts (short however long their line) written
// as they come. A picture states its size first, and a wrapped or vertical
// text may be as long as its line, which a chunk would have to hold.
bool drawsInChunks(const Layout& layout, Format format);

// Draws each line of standard input as a text, in chunks of lines drawn on
// every core the process may use, and writes the art and the messages of
// each chunk in the order of the lines, byte for byte what one renderer
// drawing the lines one after another writes. A few lines are drawn
// without starting a thread; memory stays bounded by the chunks in flight.
// The font draws on this thread; the others draw with siblings of it.
Rendered renderLinesInChunks(LineReader& lines, const Options& options, Format format, Font& font, Output& out);

}  // namespace quorvane::cli
