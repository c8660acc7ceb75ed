#include "generation/byte_length.h"

#include <array>
#include <bit>
#include <cerrno>
#include <system_error>

namespace quorvane {

namespace {

constexpr const char* NativeUtf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

}  // namespace

ByteLength::ByteLength() : toCp936_(iconv_open("CP936", NativeUtf32))
{
    if (toCp936_ == reinterpret_cast<iconv_t>(-1))
        throw std::system_error(errno, std::generic_category(), "iconv_open CP936");
}

ByteLength::~ByteLength()
{
    iconv_close(toCp936_);
}

int ByteLength::operator()(std::u32string_view text)
{
    iconv(toCp936_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
    std::size_t inLeft = text.size() * sizeof(char32_t);
    int bytes = 0;
    while (inLeft > 0) {
        std::array<char, 256> buffer;
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(toCp936_, &in, &inLeft, &out, &outLeft);
        bytes += static_cast<int>(buffer.size() - outLeft);
        if (result == static_cast<std::size_t>(-1) && errno == EILSEQ) {
            // Not in CP936: stored as the one byte "?".
            bytes += 1;
            in += sizeof(char32_t);
            inLeft -= sizeof(char32_t);
        }
    }
    return bytes;
}

}  // namespace quorvane
