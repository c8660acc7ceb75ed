#include "cli/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cli/io_failure.h"

namespace quorvane::cli {

std::optional<OutputFile> OutputFile::create(const std::string& path, std::string& problem)
{
    struct stat existing;
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        problem = "无法写入 " + path + "：不是普通文件";
        return std::nullopt;
    }
    std::string temporary = path + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        problem = "无法写入 " + path + "：" + std::strerror(errno);
        return std::nullopt;
    }
    // mkstemp makes the file private; the result gets the permissions any
    // new file of the user's gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    return OutputFile(path, std::move(temporary), descriptor);
}

OutputFile::OutputFile(std::string path, std::string temporary, int descriptor)
    : path_(std::move(path)), temporary_(std::move(temporary)), descriptor_(descriptor)
{
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)), temporary_(std::move(other.temporary_)), descriptor_(other.descriptor_)
{
    other.temporary_.clear();
}

OutputFile::~OutputFile()
{
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
}

void OutputFile::commit()
{
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        throwIoFailure("把临时文件改名为 " + path_);
    temporary_.clear();
}

}  // namespace quorvane::cli
