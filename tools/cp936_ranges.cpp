// SPDX-License-Identifier: GPL-2.0-or-later
// Writes, as lines of a C++ table, the code points that glibc's iconv stores
// in two bytes of CP936, the Simplified-Chinese ANSI code page: one closed
// range "{first, last}," a line. Run at build time, so that measuring a text
// needs neither iconv nor its conversion module at run time.
//   cp936_ranges           every double-byte character
//   cp936_ranges gb2312    those stored at a place GB2312 assigns: what the
//                          fonts drawn from GB2312 bitmap fonts have of their own
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// The bytes iconv makes of the input, how many it made in `made`; false
// when it cannot convert them.
bool convert(iconv_t converter, const void* in, std::size_t inBytes, char (&out)[8], std::size_t& made)
{
    char* inPointer = const_cast<char*>(static_cast<const char*>(in));
    char* outPointer = out;
    std::size_t inLeft = inBytes, outLeft = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1))
        return false;
    made = static_cast<std::size_t>(outPointer - out);
    return true;
}

struct Converters {
    iconv_t toCp936;
    iconv_t fromGb2312;  // none when every double-byte character is listed

    // Closed, so that the sanitizer build, which runs this tool, finds no leak.
    ~Converters()
    {
        for (const iconv_t converter : {toCp936, fromGb2312})
            if (converter)
                iconv_close(converter);
    }
};

bool isListed(const Converters& converters, char32_t character)
{
    static_assert(sizeof(wchar_t) == sizeof(char32_t), "glibc's wchar_t is UTF-32");
    const wchar_t in = static_cast<wchar_t>(character);
    char cp936[8], wide[8];
    std::size_t made = 0;
    if (!convert(converters.toCp936, &in, sizeof in, cp936, made) || made != 2)
        return false;
    return converters.fromGb2312 == nullptr || convert(converters.fromGb2312, cp936, 2, wide, made);
}

iconv_t open(const char* to, const char* from)
{
    const iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "iconv_open %s to %s: %s\n", from, to, std::strerror(errno));
        return nullptr;
    }
    return converter;
}

}  // namespace

int main(int argc, char* argv[])
{
    const bool gb2312 = argc > 1 && std::strcmp(argv[1], "gb2312") == 0;
    const Converters converters{open("CP936", "WCHAR_T"), gb2312 ? open("WCHAR_T", "GB2312") : nullptr};
    if (!converters.toCp936 || (gb2312 && !converters.fromGb2312))
        return 1;
    long first = -1;
    // One past the last code point, so that a range running to the end closes.
    for (char32_t character = 0x80; character <= 0x110000; ++character) {
        const bool inRange = character <= 0x10FFFF && isListed(converters, character);
        if (inRange && first < 0)
            first = character;
        if (!inRange && first >= 0) {
            std::printf("{0x%04lX, 0x%04lX},\n", first, static_cast<long>(character) - 1);
            first = -1;
        }
    }
    return std::ferror(stdout) ? 1 : 0;
}
