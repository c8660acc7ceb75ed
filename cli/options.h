#pragma once

#include <optional>
#include <string>
#include <vector>

#include "generation/art_stream.h"
#include "generation/writers.h"

namespace quorvane::cli {

// The usage text --help prints.
extern const char* const Usage;

struct Options {
    ArtStyle style;
    bool symbolChosen = false;  // -s or --blank given: the user wants text
    Layout layout;
    std::optional<Format> format;  // none: chosen by where the art goes
    std::optional<std::string> outputFile;
    std::optional<std::string> fontFile;
    std::vector<std::string> texts;  // from the arguments; none means standard input
    bool help = false;
    bool version = false;
};

// Reads the command line. A wrong option or value is reported on standard
// error and gives nothing.
std::optional<Options> parseOptions(int argc, char* argv[]);

// The format asked for, or else the one that suits where the art goes:
// lines for terminals when standard output is one and the user chose no
// symbols, the text lines otherwise.
Format chosenFormat(const Options& options, bool outputIsTerminal);

}  // namespace quorvane::cli
