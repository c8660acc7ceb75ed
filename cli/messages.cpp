#include "cli/messages.h"

#include <string>

namespace quorvane::cli {

void printLine(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
}

void fail(std::string_view message)
{
    printLine(stderr, "quorvane-cli: " + std::string(message));
}

}  // namespace quorvane::cli
