#include "cli/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <initializer_list>

#include "cli/io_failure.h"

namespace quorvane::cli {

namespace {

// As many links as the kernel follows before it gives ELOOP.
constexpr int MaxLinks = 40;
constexpr std::initializer_list<int> FatalSignals = {SIGINT, SIGTERM, SIGHUP};

// The temporary file not yet put in place, for the signal handler to
// remove. Written only while FatalSignals are held back.
int pendingFolder = -1;
char pendingName[32];
volatile std::sig_atomic_t pendingSet = 0;

extern "C" void removePendingAndDie(int signal)
{
    if (pendingSet)
        ::unlinkat(pendingFolder, pendingName, 0);
    // The handler was reset to the default on entry: the signal now ends
    // the command as it would have without it.
    ::raise(signal);
}

// Installs the handler once, for the signals that are not ignored (a
// background job started by a shell ignores SIGINT, and keeps doing so).
void removePendingOnSignals()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (const int signal : FatalSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction handler {};
        handler.sa_handler = removePendingAndDie;
        handler.sa_flags = SA_RESETHAND;
        sigemptyset(&handler.sa_mask);
        ::sigaction(signal, &handler, nullptr);
    }
}

// Holds FatalSignals back for its lifetime, so that the pending file and the
// files on disk change together.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : FatalSignals)
            sigaddset(&held, signal);
        ::sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

std::string cannotWrite(const std::string& path, std::string_view reason)
{
    return "无法写入 " + path + "：" + std::string(reason);
}

// Where a chain of symbolic links ends: the file that writing through the
// path would write. A path that is no link (or names nothing yet) is its
// own end. Gives nothing, with errno set, when the chain cannot be read.
std::optional<std::string> linkTarget(std::string path)
{
    for (int hop = 0; hop < MaxLinks; ++hop) {
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return errno == EINVAL || errno == ENOENT ? std::optional(path) : std::nullopt;
        target.resize(static_cast<std::size_t>(length));
        // A relative target is taken from the link's own folder.
        const std::size_t slash = path.rfind('/');
        path = target.starts_with('/') || slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
    }
    errno = ELOOP;
    return std::nullopt;
}

// Whether the user may remove or replace the file in its folder: in a
// folder with the sticky bit (such as /tmp) only the file's owner, the
// folder's owner and root may.
bool mayReplace(const struct stat& file, const struct stat& folder)
{
    const uid_t user = ::geteuid();
    return !(folder.st_mode & S_ISVTX) || user == 0 || file.st_uid == user || folder.st_uid == user;
}

// Creates a file of a new random name in the folder and marks it pending.
int createTemporary(int folder, std::string& name, mode_t mode)
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (::getentropy(random, sizeof random) != 0)
            return -1;
        name = ".quorvane-";
        for (const unsigned char r : random)
            name += Letters[r % (sizeof Letters - 1)];
        const SignalsHeld held;
        const int descriptor = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0) {
            pendingFolder = folder;
            std::strcpy(pendingName, name.c_str());
            pendingSet = 1;
            return descriptor;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

// Gives the new file the owner, group and permission bits of the one it
// replaces, as far as the user may: the set-user-ID and set-group-ID bits
// only with the owner and group they were set for.
void takeOwnerAndMode(int descriptor, const struct stat& replaced)
{
    if (::fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0 &&
        ::fchown(descriptor, static_cast<uid_t>(-1), replaced.st_gid) != 0) {
        // Neither the owner nor the group may be given: the file keeps the
        // user's own, as read back below.
    }
    struct stat now {};
    const bool sameOwner = ::fstat(descriptor, &now) == 0 && now.st_uid == replaced.st_uid &&
                           now.st_gid == replaced.st_gid;
    ::fchmod(descriptor, replaced.st_mode & (sameOwner ? 07777 : 0777));
}

}  // namespace

std::optional<OutputFile> OutputFile::create(const std::string& path, std::string& problem)
{
    const std::optional<std::string> target = linkTarget(path);
    if (!target) {
        problem = cannotWrite(path, std::strerror(errno));
        return std::nullopt;
    }
    const std::size_t slash = target->rfind('/');
    const std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : target->substr(0, slash);
    const std::string name = slash == std::string::npos ? *target : target->substr(slash + 1);
    if (name.empty()) {
        problem = cannotWrite(path, "不是普通文件");
        return std::nullopt;
    }
    const int folder = ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat folderStatus {}, existing {};
    if (folder < 0 || ::fstat(folder, &folderStatus) != 0) {
        problem = cannotWrite(path, std::strerror(errno));
        if (folder >= 0)
            ::close(folder);
        return std::nullopt;
    }
    const bool exists = ::fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        problem = cannotWrite(path, std::strerror(errno));
    else if (exists && !S_ISREG(existing.st_mode))
        problem = cannotWrite(path, "不是普通文件");
    // Refused where the shell's > would refuse it.
    else if (exists && ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0)
        problem = cannotWrite(path, std::strerror(errno));
    else if (exists && !mayReplace(existing, folderStatus))
        problem = cannotWrite(path, "它属于另一个用户，所在的文件夹只许文件的主人替换它");
    if (!problem.empty()) {
        ::close(folder);
        return std::nullopt;
    }

    removePendingOnSignals();
    std::string temporary;
    // A new file gets the permissions any new file of the user's gets.
    const int descriptor = createTemporary(folder, temporary, exists ? 0600 : 0666);
    if (descriptor < 0) {
        problem = cannotWrite(path, std::strerror(errno));
        ::close(folder);
        return std::nullopt;
    }
    if (exists)
        takeOwnerAndMode(descriptor, existing);
    return OutputFile(path, folder, name, std::move(temporary), descriptor);
}

OutputFile::OutputFile(std::string path, int folder, std::string name, std::string temporary, int descriptor)
    : path_(std::move(path)), folder_(folder), name_(std::move(name)), temporary_(std::move(temporary)),
      descriptor_(descriptor)
{
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)), folder_(other.folder_), name_(std::move(other.name_)),
      temporary_(std::move(other.temporary_)), descriptor_(other.descriptor_)
{
    other.folder_ = other.descriptor_ = -1;
    other.temporary_.clear();
}

OutputFile::~OutputFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (!temporary_.empty()) {
        const SignalsHeld held;
        ::unlinkat(folder_, temporary_.c_str(), 0);
        pendingSet = 0;
    }
    if (folder_ >= 0)
        ::close(folder_);
}

void OutputFile::commit()
{
    // On disk before the name changes: a crash then leaves the old file or
    // the new one, never an empty one.
    if (::fsync(descriptor_) != 0)
        throwIoFailure("写入 " + path_);
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0 && errno != EINTR)
        throwIoFailure("写入 " + path_);
    const SignalsHeld held;
    if (::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0)
        throwIoFailure("把临时文件改名为 " + path_);
    temporary_.clear();
    pendingSet = 0;
}

}  // namespace quorvane::cli
