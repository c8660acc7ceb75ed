// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/utf8.h"

#include <algorithm>
#include <cstdio>

namespace quorvane {

namespace {

// Decodes and encodes UTF-8, for whole strings and for text that arrives in pieces. The strict
// rules sit in appendDecoded, through which the decoder of whole strings and both stateful classes
// judge their bytes. Those classes set aside a sequence cut off at the end of a piece, as found by
// withoutCutSequence, and complete it from the next piece before they decode the rest.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// Judges by the high bits of the lead alone, so 0xC0 gives 2 although no valid sequence starts
// with it. 0 means a continuation byte or one from 0xF8 up.
std::size_t utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

namespace {

// Appends the characters of the bytes to `text`; false, with some appended,
// when they are not valid UTF-8.
bool appendDecoded(std::string_view bytes, std::u32string& text)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char lead = bytes[i];
        int length;
        char32_t value;
        // The least value that needs a sequence of this length, by which overlong forms are
        // refused: C0 80 decodes to 0, below 0x80.
        char32_t smallest;
        if (lead < 0x80) {
            length = 1, value = lead, smallest = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, value = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, value = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, value = lead & 0x07, smallest = 0x10000;
        } else {
            return false;
        }
        // Keeps bytes[i + k] below inside the view; a sequence cut off at the end counts as
        // invalid here.
        if (bytes.size() - i < static_cast<std::size_t>(length))
            return false;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = bytes[i + k];
            if (!isContinuation(next))
                return false;
            // Each continuation byte adds six bits: E4 B8 AD goes from 0x4 to 0x138 to 0x4E2D.
            value = (value << 6) | (next & 0x3F);
        }
        // Besides overlong forms, this refuses surrogates and values past the last code point.
        if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        text += value;
        i += length;
    }
    return true;
}

}  // namespace

std::optional<std::u32string> decodeUtf8(std::string_view bytes)
{
    std::u32string text;
    // Each character takes at least one byte, so the text cannot outgrow this.
    text.reserve(bytes.size());
    if (!appendDecoded(bytes, text))
        return std::nullopt;
    return text;
}

std::string encodeUtf8(std::u32string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 3);
    for (char32_t c : text) {
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

// Gives the size of the bytes without a last sequence that still wants some. For 61 E4 B8 the lead
// E4 is found two back and wants three, so the result is 1. Looking three back is enough, since a
// sequence whose lead lies further back already has its four bytes. Stray bytes are left in for
// the decoder to refuse.
std::size_t withoutCutSequence(std::string_view bytes)
{
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const unsigned char byte = bytes[bytes.size() - back];
        if (!isContinuation(byte))  // the lead of the last sequence
            return utf8SequenceLength(byte) > back ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
}

bool isControlCharacter(char32_t character)
{
    return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

std::string codePointName(char32_t character)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    return name;
}

// Counts two columns for each character outside ASCII, whatever its real width, and nothing for
// continuation bytes: E4 B8 AD after an "a" gives 3.
int displayColumns(std::string_view utf8)
{
    int columns = 0;
    for (const unsigned char byte : utf8)
        if (!isContinuation(byte))
            columns += byte < 0x80 ? 1 : 2;
    return columns;
}

bool Utf8PieceDecoder::decode(std::string_view piece, std::u32string& characters)
{
    characters.clear();
    if (heldSize_ > 0) {
        // Held bytes begin with a lead that wants more than are held, so this is at least 1 and
        // the subtraction cannot wrap.
        const std::size_t wanted = utf8SequenceLength(held_[0]) - heldSize_;
        const std::size_t taken = std::min(wanted, piece.size());
        for (std::size_t i = 0; i < taken; ++i)
            held_[heldSize_++] = piece[i];
        piece.remove_prefix(taken);
        // The piece ran out inside the character: nothing is decoded yet, but nothing is wrong so
        // far either.
        if (taken < wanted)
            return true;
        const bool whole = appendDecoded({held_.data(), heldSize_}, characters);
        heldSize_ = 0;
        if (!whole)
            return false;
    }
    const std::size_t whole = withoutCutSequence(piece);
    if (!appendDecoded(piece.substr(0, whole), characters))
        return false;
    // At most three bytes are left over, which fit in held_, and heldSize_ is 0 by now.
    for (char c : piece.substr(whole))
        held_[heldSize_++] = c;
    return true;
}

void OneLineText::add(std::string_view piece)
{
    if (!cut_) {
        // kept_ never grows past KeptBytes, so the subtraction cannot wrap.
        const std::size_t room = KeptBytes - kept_.size();
        if (piece.size() <= room) {
            kept_ += piece;
            return;
        }
        kept_ += piece.substr(0, room);
        piece.remove_prefix(room);
        cut_ = true;
        // A character cut at the end of what is kept is checked with the rest.
        const std::size_t whole = withoutCutSequence(kept_);
        held_.assign(kept_, whole);
        kept_.resize(whole);
    }
    if (!notUtf8_)
        check(piece);
}

// The rest of a line only has to be UTF-8: what is kept already makes the
// line too long.
void OneLineText::check(std::string_view rest)
{
    if (!held_.empty()) {
        const std::size_t wanted = std::max<std::size_t>(utf8SequenceLength(held_.front()), 1) - held_.size();
        const std::size_t taken = std::min(wanted, rest.size());
        held_ += rest.substr(0, taken);
        rest.remove_prefix(taken);
        if (held_.size() < std::max<std::size_t>(utf8SequenceLength(held_.front()), 1))
            return;
        notUtf8_ = !decodeUtf8(held_);
        held_.clear();
    }
    const std::size_t whole = withoutCutSequence(rest);
    // Once set, the fault stays until clear(), and add() no longer calls this.
    notUtf8_ = notUtf8_ || !decodeUtf8(rest.substr(0, whole));
    held_.assign(rest.substr(whole));
}

std::string_view OneLineText::text() const
{
    // A byte that starts no character stands for the rest's fault.
    static constexpr std::string_view NotUtf8 = "\xFF";
    // Bytes still held mean that the line ended inside a character. A line that was not cut is
    // given as it stands, without a check.
    if (cut_ && (notUtf8_ || !held_.empty()))
        return NotUtf8;
    return kept_;
}

void OneLineText::clear()
{
    kept_.clear();
    held_.clear();
    cut_ = notUtf8_ = false;
}

}  // namespace quorvane
