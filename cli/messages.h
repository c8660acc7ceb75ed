// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace quorvane::cli {

// Messages go to standard error through plain stdio: the iostream objects
// would be set up on every start of a command that is mostly start-up.
void printLine(std::FILE* stream, std::string_view text);

// One line on standard error, named as the command's. The message may
// quote what came from outside (file names, texts, a font's tags), so it is
// made safe for a terminal first (see terminalSafe).
void fail(std::string_view message);

// The text with every byte a terminal could act on written as an escape
// such as \x1b: C0 controls, DEL, C1 controls (U+0080 to U+009F, which some
// terminals take as escape sequences) and bytes that are not UTF-8. Other
// characters, Chinese among them, stay as they are, but for the invisible
// ones and those that change the direction of the line around them (see
// isInvisibleCharacter), which are written as the escape of their code
// point, such as \u202e.
std::string terminalSafe(std::string_view text);

}  // namespace quorvane::cli
