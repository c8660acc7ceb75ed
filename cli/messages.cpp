// SPDX-License-Identifier: GPL-2.0-or-later
#include "cli/messages.h"

#include <algorithm>
#include <cstdint>

#include "generation/quorvane.h"

namespace quorvane::cli {

namespace {

// Each byte becomes four characters, the high four bits before the low: ESC (0x1B) gives \x1b.
void appendEscaped(std::string& out, std::string_view bytes)
{
    static constexpr char Hex[] = "0123456789abcdef";
    for (const char byte : bytes) {
        // Where char is signed, a byte such as 0x9B is negative; without the cast the shift would
        // index before the start of Hex.
        const auto value = static_cast<std::uint8_t>(byte);
        out += "\\x";
        out += Hex[value >> 4];
        out += Hex[value & 0xF];
    }
}

// A character as the escape of its code point: \u202e, \U000e0001.
void appendCodePointEscape(std::string& out, char32_t character)
{
    // The longest escape, \U and eight digits, takes 11 bytes with its NUL.
    char escape[16];
    std::snprintf(escape, sizeof escape, character > 0xFFFF ? "\\U%08x" : "\\u%04x", static_cast<unsigned>(character));
    out += escape;
}

}  // namespace

void printLine(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
}

void fail(std::string_view message)
{
    // Escaping comes before printLine adds its LF, so that LF stays a real line end.
    printLine(stderr, "quorvane-cli: " + terminalSafe(message));
}

std::string terminalSafe(std::string_view text)
{
    std::string safe;
    safe.reserve(text.size());
    while (!text.empty()) {
        // At least 1, so that a round takes a byte and the loop ends even when the length given is
        // 0.
        const std::size_t length = std::max<std::size_t>(1, utf8SequenceLength(text.front()));
        const std::string_view sequence = text.substr(0, length);
        const std::optional<std::u32string> character = decodeUtf8(sequence);
        // A byte that starts no whole character is escaped alone; what
        // follows it is looked at afresh.
        const std::string_view taken = character ? sequence : sequence.substr(0, 1);
        // The test for no character must come first: front() needs a decoded one.
        if (!character || isControlCharacter(character->front()))
            appendEscaped(safe, taken);
        else if (isInvisibleCharacter(character->front()))
            appendCodePointEscape(safe, character->front());
        else
            safe += taken;
        text.remove_prefix(taken.size());
    }
    return safe;
}

}  // namespace quorvane::cli
