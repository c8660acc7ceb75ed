// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "font/internal.h"
#include "generation/quorvane.h"

namespace quorvane {

// Strict UTF-8 decoding of a text that arrives in pieces, which may end in
// the middle of a character: those bytes are kept for the next piece.
class Utf8PieceDecoder {
public:
    // Replaces `characters` with those the piece completes, keeping its
    // memory; false when the bytes are not valid UTF-8.
    bool decode(std::string_view piece, std::u32string& characters);
    // Whether the bytes so far end inside a character: at the end of the
    // text, that makes it invalid.
    bool midCharacter() const { return heldSize_ > 0; }
    void reset() { heldSize_ = 0; }

private:
    std::array<char, 4> held_{};
    std::size_t heldSize_ = 0;
};

}  // namespace quorvane
