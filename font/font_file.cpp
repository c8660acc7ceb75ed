// SPDX-License-Identifier: GPL-2.0-or-later
#include "font/font_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace quorvane {

namespace {

// A failed system call as a font error: what failed and the system's reason.
FontFailure systemFailure(const std::string& what, const std::string& path)
{
    const int error = errno;  // before anything else can change it
    return FontFailure(what + path + "：" + std::strerror(error));
}

// Closes a file descriptor when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }

    int get() const { return descriptor_; }

private:
    int descriptor_;
};

// A regular file of at most MaxFontFileBytes, opened for reading, and its
// size; `kind` names it in the messages ("字体文件").
std::pair<FileDescriptor, std::size_t> openFontFile(const std::string& name, const std::string& kind)
{
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer.
    FileDescriptor file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        throw systemFailure("无法打开" + kind + " ", name);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        throw systemFailure("无法读取" + kind + " ", name);
    if (!S_ISREG(status.st_mode))
        throw FontFailure(kind + " " + name + " 不是普通文件");
    if (status.st_size == 0)
        throw FontFailure(kind + " " + name + " 是空的");
    const auto size = static_cast<std::size_t>(status.st_size);
    if (size > MaxFontFileBytes)
        throw FontFailure(kind + " " + name + " 超过 " + std::to_string(MaxFontFileBytes >> 20) + " MiB，不是可用的字体");
    return {std::move(file), size};
}

}  // namespace

FontFileBytes::FontFileBytes(const void* address, std::size_t size)
    : memory_(static_cast<const std::byte*>(address), Unmapper{size})
{
}

void FontFileBytes::Unmapper::operator()(const std::byte* address) const
{
    ::munmap(const_cast<std::byte*>(address), size);
}

FontFileBytes FontFileBytes::map(const std::string& name, const std::string& kind)
{
    const auto [file, size] = openFontFile(name, kind);
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.get(), 0);
    if (address == MAP_FAILED)
        throw systemFailure("无法读取" + kind + " ", name);
    return FontFileBytes(address, size);
}

FontFileBytes FontFileBytes::read(const std::string& name)
{
    const auto [file, size] = openFontFile(name, "字体文件");
    // Into anonymous memory made present in one call, because faulting it in
    // page by page as the read fills it is slower than the read. The file
    // is read as far as the size it had when opened; one that shrinks
    // meanwhile is refused as cut short.
    void* address = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (address == MAP_FAILED)
        throw systemFailure("无法读取字体文件 ", name);
    FontFileBytes copy(address, size);
    auto* into = static_cast<std::byte*>(address);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t read = ::read(file.get(), into + got, size - got);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            throw systemFailure("无法读取字体文件 ", name);
        if (read == 0)
            throw FontFailure("字体文件 " + name + " 在读取时变短了");
        got += static_cast<std::size_t>(read);
    }
    return copy;
}

}  // namespace quorvane
