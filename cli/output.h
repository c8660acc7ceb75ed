// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "cli/io_failure.h"

namespace quorvane::cli {

// The one way quorvane-cli writes to standard output. Bytes are gathered in
// a buffer and handed to write(2) a block at a time; a piece of a block or
// more goes out at once, behind what is gathered (writev(2)), as a batch's
// art does a chunk of lines at a time. Every write is checked,
// and so is the final close, so that a full disk, a closed descriptor or a
// reader gone away (with SIGPIPE ignored) ends the run with IoFailure
// instead of a silent success.
class Output {
public:
    // `writing` names the writes in a failure's message.
    explicit Output(int descriptor, std::string writing = "写入标准输出");
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(std::string_view bytes);
    // Writes out what is buffered.
    void flush();
    // Flushes and closes the descriptor; nothing may be written after it.
    void close();

private:
    static constexpr std::size_t BlockSize = 1 << 16;

    // Writes the pieces one after the other, however many calls it takes.
    void writeAll(std::string_view first, std::string_view second = {});

    int descriptor_;
    std::string writing_;
    std::string buffer_;
};

}  // namespace quorvane::cli
