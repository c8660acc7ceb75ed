// SPDX-License-Identifier: GPL-2.0-or-later
// The library's time per text, for bench/npm.sh to set beside the npm
// package's on the same texts: each line of a file drawn alone with
// renderText, as a bot draws the one text of a message.
//   render_each LINES [FONT]   nanoseconds a text, with the built-in 12-pixel
//                              font or the font file (its cells measured as
//                              drawn, as the WebAssembly build does)
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "generation/quorvane.h"

namespace {

std::vector<std::string> linesOf(const char* path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// The art's bytes of all the lines, so that no drawing is left out.
std::size_t drawEach(quorvane::Font& font, const std::vector<std::string>& lines)
{
    std::size_t bytes = 0;
    for (const std::string& line : lines)
        bytes += quorvane::renderText(font, line).bytes.size();
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fputs("usage: render_each LINES [FONT]\n", stderr);
        return 2;
    }
    const std::vector<std::string> lines = linesOf(argv[1]);
    quorvane::Font font = argc == 3 ? quorvane::Font::fromFile(argv[2]) : quorvane::Font::builtIn();
    const std::size_t warm = drawEach(font, lines);  // every glyph's cells kept, as after a bot's first texts
    const auto start = std::chrono::steady_clock::now();
    const std::size_t timed = drawEach(font, lines);
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    if (timed != warm || lines.empty())
        return 1;
    std::printf("%.0f\n", took.count() / static_cast<double>(lines.size()));
}
