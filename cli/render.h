// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "cli/line_reader.h"
#include "cli/options.h"
#include "cli/output.h"
#include "generation/quorvane.h"

namespace quorvane::cli {

inline constexpr int ExitGenerated = 0;
inline constexpr int ExitRejected = 1;
inline constexpr int ExitUsage = 2;
inline constexpr int ExitIoFailure = 3;

// Hands the current line of standard input on: a one-line text as
// OneLineText keeps it (a few bytes, however long the line), any other in
// pieces of the whole line.
template <typename Use>
void takeLine(LineReader& lines, const Layout& layout, OneLineText& oneLine, Use use)
{
    if (layout.arrangement != Arrangement::Line) {
        for (std::string_view piece; !(piece = lines.nextPiece()).empty();)
            use(piece);
        return;
    }
    oneLine.clear();
    for (std::string_view piece; !(piece = lines.nextPiece()).empty();)
        oneLine.add(piece);
    use(oneLine.text());
}

struct Rendered {
    int status;
    bool wroteArt;  // false when no text was generated: then the art holds nothing
};

// Tells why a text was not drawn, or which of its characters the font
// lacks (drawn as boxes, and so still generated), naming its line of
// standard input (none for line 0, the arguments); says whether it was
// drawn.
bool report(Result result, const Renderer& renderer, std::uintmax_t lineNumber,
            const std::function<void(std::string)>& tell);

// Writes the art of the texts, from the arguments or else from the lines of
// standard input, in the options' layout and format; tells each rejected
// text on standard error. Standard input without a single line is told
// too, and counts as a rejected text. With `copied`, the text art of the
// same texts (what a pipe gets) is kept there too, when any was generated.
Rendered renderAll(const Options& options, Format format, Font& font, Output& out, std::string* copied = nullptr);

}  // namespace quorvane::cli
