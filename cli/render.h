// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// Where the messages about texts go: standard error, or a batch's chunk
// that keeps them until its art is written.
using Tell = std::function<void(std::string)>;

// What became of the texts of a document.
struct Verdicts {
    bool allGenerated = true;   // none was rejected
    bool anyGenerated = false;  // the document holds art

    // Adds the verdicts of more texts.
    void add(const Verdicts& more)
    {
        allGenerated = allGenerated && more.allGenerated;
        anyGenerated = anyGenerated || more.anyGenerated;
    }
};

// How a run whose texts came to these verdicts ends.
inline Rendered renderedOf(const Verdicts& verdicts)
{
    return {verdicts.allGenerated ? ExitGenerated : ExitRejected, verdicts.anyGenerated};
}

// A document drawn text after text with a renderer of its own: the art in
// the format to the sink and, given `copy`, the text art of the same texts
// (what a pipe gets) there as well. Both ways of drawing texts, one after
// another and in chunks on every core, go through its drawTexts.
class Document {
public:
    Document(Font& font, const Options& options, Format format, ByteSink& sink, ByteSink* copy = nullptr);

    // Draws texts until none is left: `feedText` feeds the next text whole
    // through feed() and gives its line of standard input (0 for the
    // arguments), or nothing. Each text is ended as it is fed, and why it
    // was not drawn, or which characters the font lacks, is told then.
    template <typename FeedText>
    void drawTexts(FeedText feedText, const Tell& tell)
    {
        while (const std::optional<std::uintmax_t> lineNumber = feedText())
            endText(*lineNumber, tell);
    }
    // Adds the next piece of the current text.
    void feed(std::string_view piece);
    // Hands the sink the art drawn so far (see Renderer::flush).
    void flush();
    // Ends the document, and the copy's (see Renderer::finish, whose
    // exceptions pass on), and gives the verdicts of its texts, which are
    // the copy's as well; the next text starts another document.
    Verdicts finish();

private:
    void endText(std::uintmax_t lineNumber, const Tell& tell);

    // A wrapped or vertical text is drawn as it comes: the renderer judges
    // each piece before drawing it, so a piece found not UTF-8 after others
    // leaves the blocks of those written.
    bool drawnAsItComes_;
    bool drewPiece_ = false;   // of the current text, before any fault
    bool faultSeen_ = false;   // a piece of the current text was not UTF-8
    Renderer renderer_;
    std::optional<Renderer> copy_;
    Verdicts verdicts_;
};

// Writes the art of the texts, from the arguments or else from the lines of
// standard input, in the options' layout and format; tells each rejected
// text on standard error. Standard input without a single line is told
// too, and counts as a rejected text. With `copied`, the text art of the
// same texts (what a pipe gets) is kept there too, when any was generated.
Rendered renderAll(const Options& options, Format format, Font& font, Output& out, std::string* copied = nullptr);

}  // namespace quorvane::cli
