#pragma once

#include <cstdio>
#include <string_view>

namespace quorvane::cli {

// Messages go to standard error through plain stdio: in this statically
// linked command the iostream objects would be set up on every start.
void printLine(std::FILE* stream, std::string_view text);

// One line on standard error, named as the command's.
void fail(std::string_view message);

}  // namespace quorvane::cli
