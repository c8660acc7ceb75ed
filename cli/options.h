// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/quorvane.h"

namespace quorvane::cli {

// The usage text --help prints.
std::string usage();

struct Options {
    ArtStyle style;
    bool symbolChosen = false;  // -s or --blank given: the user wants text
    bool pictureStyleChosen = false;  // --cell, --fg or --bg given
    Layout layout;
    std::optional<Format> format;  // none: chosen by where the art goes
    std::optional<std::string> outputFile;
    std::optional<std::string> fontFile;
    int fontFace = 0;  // the font of a collection, from 0
    ArtSize size = ArtSize::Twelve;  // the style's first unless --size is given
    FontStyle fontStyle = FontStyle::Song;
    std::vector<std::string> texts;  // from the arguments; none means standard input
    bool help = false;
    bool version = false;
    bool listSymbols = false;
    bool listStyles = false;
    bool copy = false;  // the text art to the clipboard as well
};

// A count of terminal columns, as -w and the COLUMNS variable give it: a
// whole decimal number of at least 1.
std::optional<int> parseColumns(std::string_view text);

// Reads the command line. A wrong option or value is reported on standard
// error and gives nothing.
std::optional<Options> parseOptions(int argc, char* argv[]);

// What --list-styles prints: a line a style, its name, Chinese name, sizes
// and source ("fangsong  仿宋  16  …").
std::string styleLines();

// Whether TERM names a terminal that can be relied on, for its escapes and
// its width: set, and not "dumb" (Emacs's shell, many logs).
bool terminalIsKnown(const char* term);

// Whether a terminal of this TERM shows the escapes of terminal art, and the
// user has not asked for none with NO_COLOR (set and not empty).
bool terminalTakesEscapes(const char* term, const char* noColor);

// The format asked for, or else the one that suits where the art goes: for
// a file (`outputFile`), the one its extension names (.png, .svg; text
// otherwise); on standard output, lines for terminals when escapesShown
// (standard output is a terminal that takes them) and the user chose no
// symbols, the text lines otherwise.
Format chosenFormat(const Options& options, const std::optional<std::string>& outputFile, bool escapesShown);

}  // namespace quorvane::cli
