// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What glibc's iconv makes of a character in CP936, asked at test time, as
// an independent check of the tables the program and its font were built
// from.
#include <iconv.h>

#include <cstddef>

namespace quorvane {

class IconvCp936 {
public:
    IconvCp936() : toCp936_(iconv_open("CP936", "WCHAR_T")) {}
    ~IconvCp936()
    {
        if (opened())
            iconv_close(toCp936_);
    }
    IconvCp936(const IconvCp936&) = delete;
    IconvCp936& operator=(const IconvCp936&) = delete;

    bool opened() const { return toCp936_ != reinterpret_cast<iconv_t>(-1); }

    // The bytes CP936 stores the character in, or -1 when it cannot.
    int bytesOf(char32_t character)
    {
        unsigned char out[8];
        return encode(character, out);
    }

    // The two bytes of a double-byte character as one number, the first
    // byte high (0xB5E3 for 点); 0 for any other character.
    unsigned doubleByteCode(char32_t character)
    {
        unsigned char out[8];
        return encode(character, out) == 2 ? unsigned{out[0]} << 8 | out[1] : 0;
    }

private:
    int encode(char32_t character, unsigned char (&out)[8])
    {
        static_assert(sizeof(wchar_t) == sizeof(char32_t), "glibc's wchar_t is UTF-32");
        wchar_t in = static_cast<wchar_t>(character);
        char* inPointer = reinterpret_cast<char*>(&in);
        char* outPointer = reinterpret_cast<char*>(out);
        std::size_t inLeft = sizeof in, outLeft = sizeof out;
        iconv(toCp936_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(toCp936_, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1))
            return -1;
        return static_cast<int>(outPointer - reinterpret_cast<char*>(out));
    }

    iconv_t toCp936_;
};

}  // namespace quorvane
