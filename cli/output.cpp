// SPDX-License-Identifier: GPL-2.0-or-later
#include "cli/output.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace quorvane::cli {

// Buffers small pieces and sends them to a descriptor in order, with every path ending in
// writeAll(), which retries until all is written or throws with the text of errno. No destructor
// flushes, so bytes still buffered are lost unless flush() or close() runs.
void throwIoFailure(std::string_view action)
{
    throw IoFailure(std::string(action) + "失败：" + std::strerror(errno));
}

Output::Output(int descriptor, std::string writing) : descriptor_(descriptor), writing_(std::move(writing))
{
    buffer_.reserve(BlockSize);
}

void Output::write(std::string_view bytes)
{
    if (bytes.size() >= BlockSize) {
        writeAll(buffer_, bytes);
        buffer_.clear();
        return;
    }
    // Flushing first keeps the buffer within its reserved block: with 65,530 bytes held, 6 more
    // still fit, but 10 more send the old ones out first.
    if (buffer_.size() + bytes.size() > BlockSize)
        flush();
    buffer_ += bytes;
}

void Output::flush()
{
    writeAll(buffer_);
    buffer_.clear();
}

void Output::close()
{
    flush();
    // A descriptor that was never open fails every write already; closing
    // it tells nothing more.
    if (::close(descriptor_) != 0 && errno != EBADF && errno != EINTR)
        throwIoFailure(writing_);
}

void Output::writeAll(std::string_view first, std::string_view second)
{
    std::array<std::string_view, 2> pieces{first, second};
    std::size_t next = 0;  // the first piece not all written
    while (true) {
        // Empty pieces are passed over, so flushing an empty buffer makes no system call.
        while (next < pieces.size() && pieces[next].empty())
            ++next;
        if (next == pieces.size())
            return;
        std::array<iovec, 2> vectors;
        int count = 0;
        for (std::size_t piece = next; piece < pieces.size(); ++piece)
            vectors[count++] = {const_cast<char*>(pieces[piece].data()), pieces[piece].size()};
        ssize_t written = ::writev(descriptor_, vectors.data(), count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throwIoFailure(writing_);
        }
        // A short write may end inside either piece: with 100 and 50 bytes waiting and 120
        // written, the first empties and the second keeps its last 30.
        for (std::size_t piece = next; piece < pieces.size() && written > 0; ++piece) {
            const std::size_t taken = std::min(pieces[piece].size(), static_cast<std::size_t>(written));
            pieces[piece].remove_prefix(taken);
            written -= static_cast<ssize_t>(taken);
        }
    }
}

}  // namespace quorvane::cli
