// SPDX-License-Identifier: GPL-2.0-or-later
// Writes, as lines of a C++ table, the code points that glibc's iconv stores
// in two bytes of CP936, the Simplified-Chinese ANSI code page: one closed
// range "{first, last}," a line. Run at build time, so that measuring a text
// needs neither iconv nor its conversion module at run time.
#include <iconv.h>

#include <cstdio>

namespace {

bool isDoubleByte(iconv_t toCp936, char32_t character)
{
    static_assert(sizeof(wchar_t) == sizeof(char32_t), "glibc's wchar_t is UTF-32");
    wchar_t in = static_cast<wchar_t>(character);
    char out[8];
    char* inPointer = reinterpret_cast<char*>(&in);
    char* outPointer = out;
    std::size_t inLeft = sizeof in, outLeft = sizeof out;
    iconv(toCp936, nullptr, nullptr, nullptr, nullptr);
    return iconv(toCp936, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1) &&
           outPointer - out == 2;
}

}  // namespace

int main()
{
    iconv_t toCp936 = iconv_open("CP936", "WCHAR_T");
    if (toCp936 == reinterpret_cast<iconv_t>(-1)) {
        std::perror("iconv_open CP936");
        return 1;
    }
    long first = -1;
    // One past the last code point, so that a range running to the end closes.
    for (char32_t character = 0x80; character <= 0x110000; ++character) {
        const bool inRange = character <= 0x10FFFF && isDoubleByte(toCp936, character);
        if (inRange && first < 0)
            first = character;
        if (!inRange && first >= 0) {
            std::printf("{0x%04lX, 0x%04lX},\n", first, static_cast<long>(character) - 1);
            first = -1;
        }
    }
    iconv_close(toCp936);
    return std::ferror(stdout) ? 1 : 0;
}
