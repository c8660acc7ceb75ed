#pragma once

#include <string_view>

#include <iconv.h>

namespace quorvane {

// Measures a text as the Simplified-Chinese ANSI code page (CP936) stores it:
// 2 bytes for a Chinese or other full-width character, 1 for ASCII. A
// character that CP936 cannot encode counts 1, as it would be stored as "?".
// Since the font advances 6 font pixels a byte, 6 × the byte length is the
// width of the drawn text.
class ByteLength {
public:
    ByteLength();
    ~ByteLength();
    ByteLength(const ByteLength&) = delete;
    ByteLength& operator=(const ByteLength&) = delete;

    int operator()(std::u32string_view text);

private:
    iconv_t toCp936_;
};

}  // namespace quorvane
