#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "cli/options.h"
#include "cli/output.h"
#include "generation/quorvane.h"

namespace quorvane::cli {

inline constexpr int ExitGenerated = 0;
inline constexpr int ExitRejected = 1;
inline constexpr int ExitUsage = 2;
inline constexpr int ExitIoFailure = 3;

// How much of a line of standard input a one-line layout reads: enough for
// one character more than the longest text (a character takes at most 4
// bytes, and a piece may stop up to 3 bytes short to keep a character
// whole). A longer line is too long whatever its characters, and that shows
// in these bytes alone; the rest is passed over unread into memory.
inline constexpr std::size_t JudgedLineBytes = (MaxByteLength + 1) * 4 + 3;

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
// too, and counts as a rejected text.
Rendered renderAll(const Options& options, Format format, Font& font, Output& out);

}  // namespace quorvane::cli
