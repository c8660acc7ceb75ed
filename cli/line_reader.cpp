// SPDX-License-Identifier: GPL-2.0-or-later
#include "cli/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "generation/quorvane.h"

namespace quorvane::cli {

LineReader::LineReader(int descriptor) : descriptor_(descriptor), block_(std::make_unique<char[]>(BlockSize)) {}

bool LineReader::nextLine()
{
    while (!nextPiece().empty()) {
    }
    if (lineNumber_ == 0)
        skipByteOrderMark();
    fill(1);
    if (buffered().empty())
        return false;
    lineOver_ = false;
    ++lineNumber_;
    return true;
}

std::string_view LineReader::nextPiece(std::size_t maxBytes)
{
    if (lineOver_)
        return {};
    maxBytes = std::clamp(maxBytes, MinPieceBytes, BlockSize - 1);
    // One byte more than the piece: whether an LF follows it.
    fill(maxBytes + 1);
    const std::string_view bytes = buffered();
    const std::string_view window = bytes.substr(0, maxBytes + 1);
    const std::size_t newline = window.find('\n');
    if (newline == std::string_view::npos && window.size() > maxBytes) {
        // The line goes on past this piece.
        const std::string_view piece = bytes.substr(0, withoutCutSequence(bytes.substr(0, maxBytes)));
        take(piece.size());
        return piece;
    }
    // The rest of the line is here: up to the LF or the end of input.
    lineOver_ = true;
    std::string_view piece = window.substr(0, newline);
    take(newline == std::string_view::npos ? piece.size() : piece.size() + 1);
    if (piece.ends_with('\r'))
        piece.remove_suffix(1);
    return piece;
}

bool LineReader::inputWaiting()
{
    if (!buffered().empty() || inputEnded_)
        return true;
    pollfd input{descriptor_, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&input, 1, 0)) < 0 && errno == EINTR) {
    }
    // A descriptor poll cannot look at is left to the next read to report.
    return ready != 0;
}

void LineReader::skipByteOrderMark()
{
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    fill(ByteOrderMark.size());
    if (buffered().starts_with(ByteOrderMark))
        take(ByteOrderMark.size());
}

void LineReader::fill(std::size_t wanted)
{
    if (buffered().size() >= wanted || buffered().find('\n') != std::string_view::npos)
        return;
    std::memmove(block_.get(), block_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    while (!inputEnded_ && end_ < wanted) {
        const ssize_t got = ::read(descriptor_, block_.get() + end_, BlockSize - end_);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throwIoFailure("读取标准输入");
        }
        inputEnded_ = got == 0;
        const std::string_view added(block_.get() + end_, static_cast<std::size_t>(got));
        end_ += static_cast<std::size_t>(got);
        if (added.find('\n') != std::string_view::npos)
            break;
    }
}

}  // namespace quorvane::cli
