#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// Strict UTF-8 decoding: no overlong forms, surrogates or values past
// U+10FFFF. Gives nothing when the bytes are not valid UTF-8.
std::optional<std::u32string> decodeUtf8(std::string_view bytes);

std::string encodeUtf8(std::u32string_view text);

// The bytes of a character that starts with the byte; 0 for a byte that
// cannot start one.
std::size_t utf8SequenceLength(unsigned char lead);

// How many of the bytes come before a UTF-8 sequence cut off at their end:
// all of them when the last sequence is whole (or is no valid sequence at
// all, which decoding then rejects).
std::size_t withoutCutSequence(std::string_view bytes);

// Strict UTF-8 decoding of a text that arrives in pieces, which may end in
// the middle of a character: those bytes are kept for the next piece.
class Utf8PieceDecoder {
public:
    // The characters the piece completes; nothing when the bytes are not
    // valid UTF-8.
    std::optional<std::u32string> decode(std::string_view piece);
    // Whether the bytes so far end inside a character: at the end of the
    // text, that makes it invalid.
    bool midCharacter() const { return heldSize_ > 0; }
    void reset() { heldSize_ = 0; }

private:
    std::array<char, 4> held_{};
    std::size_t heldSize_ = 0;
};

}  // namespace quorvane
