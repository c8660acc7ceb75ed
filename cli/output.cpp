#include "cli/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvane::cli {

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
    if (buffer_.size() + bytes.size() > BlockSize)
        flush();
    if (bytes.size() >= BlockSize)
        writeAll(bytes);
    else
        buffer_ += bytes;
}

void Output::writeLine(std::string_view line)
{
    write(line);
    write("\n");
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

void Output::writeAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throwIoFailure(writing_);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace quorvane::cli
