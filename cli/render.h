#pragma once

#include "cli/options.h"
#include "cli/output.h"
#include "generation/generate.h"

namespace quorvane::cli {

inline constexpr int ExitGenerated = 0;
inline constexpr int ExitRejected = 1;
inline constexpr int ExitUsage = 2;
inline constexpr int ExitIoFailure = 3;

struct Rendered {
    int status;
    bool wroteDocument;  // false when a picture had nothing to show and nothing was written
};

// Writes the art of the texts, from the arguments or else from the lines of
// standard input, in the options' layout and format; tells each rejected
// text on standard error.
Rendered renderAll(const Options& options, Format format, Generator& generator, Output& out);

}  // namespace quorvane::cli
