// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "cli/io_failure.h"

namespace quorvane::cli {

// Reads a file descriptor (standard input) in fixed-size blocks, one line at
// a time, and hands each line out as a sequence of pieces of bounded size:
// memory stays at one block whatever the length of a line. A line ends at
// LF or at the end of input; a CR right before its end is not part of it.
//
//     while (reader.nextLine())
//         for (std::string_view piece; !(piece = reader.nextPiece()).empty();)
//             use(piece);
//
// A piece never splits a UTF-8 sequence (unless the sequence is cut short
// by the line's end), so each can be decoded on its own. A UTF-8 byte order
// mark at the start of input (which some editors write) is not part of the
// first line. A read failure throws IoFailure.
class LineReader {
public:
    static constexpr std::size_t BlockSize = 1 << 16;
    // The least a piece may be asked to hold: one UTF-8 sequence.
    static constexpr std::size_t MinPieceBytes = 4;

    explicit LineReader(int descriptor);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Moves to the next line, passing over what is left of the current one;
    // false at the end of input.
    bool nextLine();
    // The next piece of the current line: at most maxBytes bytes (at least
    // MinPieceBytes, at most BlockSize - 1), fewer only where a UTF-8
    // sequence would be cut or the line ends. Empty once the line is over.
    // The bytes stay valid until the next call.
    std::string_view nextPiece(std::size_t maxBytes = BlockSize - 1);
    // Whether more input is at hand without waiting: read already, or ready
    // to be read (or its end known). A terminal, or a pipe whose writer
    // paused, has none: what was read should be shown before waiting.
    bool inputWaiting();
    // The number of the current line, from 1.
    std::uintmax_t lineNumber() const { return lineNumber_; }

private:
    std::string_view buffered() const { return {block_.get() + begin_, end_ - begin_}; }
    // Reads until the buffer holds an LF within its first `wanted` bytes,
    // or `wanted` bytes, or all that is left of the input.
    void fill(std::size_t wanted);
    void take(std::size_t bytes) { begin_ += bytes; }
    void skipByteOrderMark();

    int descriptor_;
    std::unique_ptr<char[]> block_;
    std::size_t begin_ = 0, end_ = 0;  // the unread bytes of the block
    bool inputEnded_ = false;
    bool lineOver_ = true;
    std::uintmax_t lineNumber_ = 0;
};

}  // namespace quorvane::cli
