// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

#include "cli/options.h"
#include "generation/quorvane.h"

namespace quorvane::cli {

// The preset symbols, one a line: the symbol, its code points, and where it
// lines up with the blank, by name and in words:
// "▇ U+2587 chinese-fonts 只在中文字体里对齐".
std::string presetSymbolLines(std::string_view blank);

// Tells on standard error when the text lines written or copied will not
// line up in every font a reader may have: where they do, and the preset
// symbols that line up everywhere. Silent for a pair that does, and for the
// default pair, whose ▇ lines up in Chinese fonts only but is the window's
// own choice, which the user did not make.
void noteLineUp(const Options& options, Format format);

}  // namespace quorvane::cli
