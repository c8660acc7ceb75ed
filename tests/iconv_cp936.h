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
        static_assert(sizeof(wchar_t) == sizeof(char32_t), "glibc's wchar_t is UTF-32");
        wchar_t in = static_cast<wchar_t>(character);
        char out[8];
        char* inPointer = reinterpret_cast<char*>(&in);
        char* outPointer = out;
        std::size_t inLeft = sizeof in, outLeft = sizeof out;
        iconv(toCp936_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(toCp936_, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1))
            return -1;
        return static_cast<int>(outPointer - out);
    }

private:
    iconv_t toCp936_;
};

}  // namespace quorvane
