// SPDX-License-Identifier: GPL-2.0-or-later
// Writes, as lines of a C++ table, the width class of every code point: one
// run "{first, class, emoji, invisible}," a line, each run lasting until the next.
//
//     width_classes EastAsianWidth.txt emoji-data.txt DerivedGeneralCategory.txt
//                   DerivedCoreProperties.txt FONT
//
// The Unicode files are those Debian's unicode-data installs; FONT is the
// built-in 12-pixel font, which tells which ambiguous and narrow characters
// the Chinese fonts draw (see docs/lineup.md). Run at build time, so that
// the library reads none of these files.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/width_classes.h"

namespace {

using quorvane::WidthClass;

constexpr char32_t CodePoints = 0x110000;

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Calls `take(character, value)` for each character of each line "FIRST..LAST ; VALUE # …" or
// "CODE ; VALUE" of a Unicode data file; false when the file cannot be read.
bool readProperty(const char* path, const std::function<void(char32_t, std::string_view)>& take)
{
    std::ifstream file(path);
    if (!file) {
        std::perror(path);
        return false;
    }
    for (std::string line; std::getline(file, line);) {
        const std::string_view data = trimmed(std::string_view(line).substr(0, line.find('#')));
        const std::size_t semicolon = data.find(';');
        if (semicolon == std::string_view::npos)
            continue;
        const std::string range(trimmed(data.substr(0, semicolon)));
        const std::size_t dots = range.find("..");
        const auto first = static_cast<char32_t>(std::stoul(range.substr(0, dots), nullptr, 16));
        const auto last = dots == std::string::npos ? first : static_cast<char32_t>(std::stoul(range.substr(dots + 2), nullptr, 16));
        const std::string_view value = trimmed(data.substr(semicolon + 1));
        for (char32_t character = first; character <= last && character < CodePoints; ++character)
            take(character, value);
    }
    return true;
}

// What the tables say of each code point.
struct Properties {
    std::vector<std::string> eastAsianWidth = std::vector<std::string>(CodePoints, "N");
    std::vector<std::string> generalCategory = std::vector<std::string>(CodePoints, "Cn");
    std::vector<bool> emoji = std::vector<bool>(CodePoints);
    std::vector<bool> emojiPresentation = std::vector<bool>(CodePoints);
    std::vector<bool> defaultIgnorable = std::vector<bool>(CodePoints);
    std::vector<bool> inFont = std::vector<bool>(CodePoints);
};

bool readFontCoverage(const char* path, std::vector<bool>& inFont)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, path, 0, &face) != 0) {
        std::fprintf(stderr, "%s: not a font FreeType opens\n", path);
        return false;
    }
    FT_UInt glyph = 0;
    for (FT_ULong character = FT_Get_First_Char(face, &glyph); glyph != 0;
         character = FT_Get_Next_Char(face, character, &glyph))
        if (character < CodePoints)
            inFont[character] = true;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

bool isOneOf(std::string_view value, std::initializer_list<std::string_view> values)
{
    for (const std::string_view candidate : values)
        if (value == candidate)
            return true;
    return false;
}

// Emoji first: most are W too, but the emoji font draws them wider than a
// wide character. Ambiguous and narrow characters count only where the
// built-in font has them: Chinese fonts draw the ambiguous ones of their own
// character set a full em, and a character the built-in font lacks is taken
// from whichever font has it, at that font's width.
WidthClass classOf(const Properties& properties, char32_t character)
{
    const std::string& category = properties.generalCategory[character];
    if (isOneOf(category, {"Cn", "Co", "Cs"}))
        return WidthClass::Unknown;
    if (properties.emojiPresentation[character])
        return WidthClass::Emoji;
    if (isOneOf(category, {"Mn", "Mc", "Me"}) || properties.defaultIgnorable[character])
        return WidthClass::Unknown;
    const std::string& width = properties.eastAsianWidth[character];
    if (isOneOf(width, {"W", "F"}))
        return WidthClass::Wide;
    if (!properties.inFont[character])
        return WidthClass::Unknown;
    if (width == "A")
        return WidthClass::Ambiguous;
    if (isOneOf(width, {"Na", "H"}))
        return WidthClass::Narrow;
    return WidthClass::Unknown;
}

// What hides itself in a line of text, or changes the order of the rest:
// the default-ignorable characters (zero-width characters, bidi controls,
// variation selectors, tags, fillers), the line and paragraph separators
// and the interlinear annotation marks.
bool isInvisible(const Properties& properties, char32_t character)
{
    return properties.defaultIgnorable[character] || isOneOf(properties.generalCategory[character], {"Zl", "Zp"}) ||
           (character >= 0xFFF9 && character <= 0xFFFB);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 6) {
        std::fputs("usage: width_classes EastAsianWidth.txt emoji-data.txt DerivedGeneralCategory.txt "
                   "DerivedCoreProperties.txt FONT\n", stderr);
        return 2;
    }
    Properties properties;
    const bool read =
        readProperty(argv[1], [&](char32_t c, std::string_view value) { properties.eastAsianWidth[c] = value; }) &&
        readProperty(argv[2], [&](char32_t c, std::string_view value) {
            if (value == "Emoji")
                properties.emoji[c] = true;
            if (value == "Emoji_Presentation")
                properties.emojiPresentation[c] = true;
        }) &&
        readProperty(argv[3], [&](char32_t c, std::string_view value) { properties.generalCategory[c] = value; }) &&
        readProperty(argv[4], [&](char32_t c, std::string_view value) {
            if (value == "Default_Ignorable_Code_Point")
                properties.defaultIgnorable[c] = true;
        }) &&
        readFontCoverage(argv[5], properties.inFont);
    if (!read)
        return 1;
    int previous = -1;
    for (char32_t character = 0; character < CodePoints; ++character) {
        const int widthClass = static_cast<int>(classOf(properties, character));
        const int emoji = properties.emoji[character], invisible = isInvisible(properties, character);
        const int run = widthClass << 2 | emoji << 1 | invisible;
        if (run != previous)
            std::printf("{0x%04X, %d, %d, %d},\n", static_cast<unsigned>(character), widthClass, emoji, invisible);
        previous = run;
    }
    return std::ferror(stdout) ? 1 : 0;
}
