// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // Some text was generated. Without one the art holds nothing but the
    // blocks of a wrapped or vertical text found invalid part-way, which
    // were written before the fault was seen: not enough to replace a file.
    bool wroteArt;
};

// What became of the texts of a document.
struct Verdicts {
    bool allGenerated = true;   // none was rejected
    bool anyGenerated = false;  // the document holds art

    // Adds the verdict of one more text.
    void add(bool generated)
    {
        allGenerated = allGenerated && generated;
        anyGenerated = anyGenerated || generated;
    }
};

// What to draw: the texts of the arguments (none: each line of standard
// input is a text), in a layout, a format and a style.
struct Drawing {
    const std::vector<std::string>& texts;
    Layout layout;
    Format format;
    const ArtStyle& style;
};

// Writes the art of the texts in turn; tells each rejected text on standard
// error. Standard input without a single line is told too, and counts as a
// rejected text. A batch of one-line texts is drawn on the cores the
// library chooses.
Rendered renderAll(const Drawing& drawing, Font& font, Output& out);
// The same, keeping the text art of the same texts (what a pipe gets) in
// `copied` as well, when any was generated.
Rendered renderAllCopying(const Drawing& drawing, Font& font, Output& out, std::string& copied);

}  // namespace quorvane::cli
