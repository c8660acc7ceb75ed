// SPDX-License-Identifier: GPL-2.0-or-later
#include "cli/output_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "cli/io_failure.h"
#include "cli/messages.h"

namespace quorvane::cli {

namespace {

// As many links as the kernel follows before it gives ELOOP.
constexpr int MaxLinks = 40;

// The signals whose default action ends the process and that may come at
// any moment from outside: they are held back while the temporary file's
// name changes. The real-time signals end it too (see forEachFatalSignal).
constexpr std::initializer_list<int> OutsideSignals = {
    SIGHUP, SIGINT,  SIGQUIT,   SIGPIPE, SIGALRM, SIGTERM,  SIGUSR1,
    SIGUSR2, SIGPOLL, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSTKFLT, SIGPWR,
};
// Faults the command raises itself (an abort, say): it dies of them as
// well, and should leave nothing behind either. They cannot be held back.
constexpr std::initializer_list<int> OwnFaultSignals = {SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSEGV, SIGSYS, SIGTRAP};

template <typename Use>
void forEachOutsideSignal(Use use)
{
    for (const int signal : OutsideSignals)
        use(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        use(signal);
}

// The named temporary file not yet put in place, for the signal handler to
// remove. Written only while the outside signals are held back.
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
    const auto install = [](int signal) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            return;
        struct sigaction handler {};
        handler.sa_handler = removePendingAndDie;
        handler.sa_flags = SA_RESETHAND;
        sigemptyset(&handler.sa_mask);
        ::sigaction(signal, &handler, nullptr);
    };
    forEachOutsideSignal(install);
    for (const int signal : OwnFaultSignals)
        install(signal);
}

// Holds the outside signals back for its lifetime, so that the pending
// file and the files on disk change together.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        forEachOutsideSignal([&](int signal) { sigaddset(&held, signal); });
        ::pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

void markPending(int folder, const std::string& name)
{
    pendingFolder = folder;
    std::strcpy(pendingName, name.c_str());
    pendingSet = 1;
}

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

// Whether the user may remove or replace the file in its folder: one they
// may write into, and in a folder with the sticky bit (such as /tmp) only
// the file's owner, the folder's owner and root may.
bool mayReplace(int folder, const struct stat& file, const struct stat& folderStatus)
{
    const uid_t user = ::geteuid();
    return ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0 &&
           (!(folderStatus.st_mode & S_ISVTX) || user == 0 || file.st_uid == user || folderStatus.st_uid == user);
}

bool inUsersGroups(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
    return count > 0 && ::getgroups(count, groups.data()) == count && std::ranges::find(groups, group) != groups.end();
}

// Whether a file the user makes in the folder can be given the file's owner
// and group: root may give any; others only their own user, and a group
// they are in or the one a set-group-ID folder gives its new files.
bool mayGiveOwnerAndGroup(const struct stat& file, const struct stat& folderStatus)
{
    const bool groupGiven = (folderStatus.st_mode & S_ISGID) && folderStatus.st_gid == file.st_gid;
    return ::geteuid() == 0 || (file.st_uid == ::geteuid() && (groupGiven || inUsersGroups(file.st_gid)));
}

// Whether the file takes only writes at its end (chattr +a): it can be
// neither replaced nor written over. A file the user cannot read is left
// for the write to tell.
bool appendOnly(int folder, const std::string& name)
{
    const int file = ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0)
        return false;
    int flags = 0;
    const bool append = ::ioctl(file, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL);
    ::close(file);
    return append;
}

// A short hidden name, so that any legal file name works beside it.
std::optional<std::string> randomName()
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[6];
    if (::getentropy(random, sizeof random) != 0)
        return std::nullopt;
    std::string name = ".quorvane-";
    for (const unsigned char r : random)
        name += Letters[r % (sizeof Letters - 1)];
    return name;
}

// Gives `make` random names until one is free: it gives false with errno
// set when it fails, EEXIST for a name taken. Each try is made with the
// outside signals held back.
template <typename Make>
bool withRandomName(std::string& name, Make make)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::optional<std::string> random = randomName();
        if (!random)
            return false;
        name = *random;
        const SignalsHeld held;
        if (make(name))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Gives the file a new random name in the folder, by `make` (which gives
// false with errno set when it fails), and marks it pending.
template <typename Make>
bool nameTemporary(int folder, std::string& name, Make make)
{
    return withRandomName(name, [&](const std::string& random) {
        if (!make(random))
            return false;
        markPending(folder, random);
        return true;
    });
}

// A temporary file in the folder, open for reading and writing: without a
// name where the file system allows (so that nothing of it outlives the
// command, whatever ends it), else with a pending one in `name`.
int createTemporary(int folder, std::string& name, mode_t mode)
{
    name.clear();
    const int unnamed = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return unnamed;
    removePendingOnSignals();
    int descriptor = -1;
    nameTemporary(folder, name, [&](const std::string& random) {
        descriptor = ::openat(folder, random.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        return descriptor >= 0;
    });
    return descriptor;
}

// Gives an unnamed temporary file a pending name in its folder.
bool linkTemporary(int descriptor, int folder, std::string& name)
{
    removePendingOnSignals();
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    return nameTemporary(folder, name, [&](const std::string& random) {
        if (::linkat(AT_FDCWD, self.c_str(), folder, random.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        // Without /proc, only a privileged user may link a descriptor.
        return errno == ENOENT && ::linkat(descriptor, "", folder, random.c_str(), AT_EMPTY_PATH) == 0;
    });
}

// The folder for art that is made before it is copied into the file:
// TMPDIR, else /tmp. Its path, for messages, in `path`.
int stagingFolder(std::string& path)
{
    const char* named = std::getenv("TMPDIR");
    if (named && *named == '/') {
        const int folder = ::open(named, O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            path = named;
            return folder;
        }
    }
    path = "/tmp";
    return ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Gives the new file the owner, group and permission bits of the one it
// replaces, as far as the user may: the set-user-ID and set-group-ID bits
// only with the owner and group they were set for. Adds what it could not
// give to `notKept`.
void takeOwnerAndMode(int descriptor, const struct stat& replaced, std::vector<std::string>& notKept)
{
    if (::fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0 &&
        ::fchown(descriptor, static_cast<uid_t>(-1), replaced.st_gid) != 0) {
        // Neither the owner nor the group may be given: the file keeps the
        // user's own, as read back below.
    }
    struct stat now {};
    const bool read = ::fstat(descriptor, &now) == 0;
    if (read && now.st_uid != replaced.st_uid)
        notKept.push_back("所有者");
    if (read && now.st_gid != replaced.st_gid)
        notKept.push_back("所属组");
    const bool sameOwner = read && now.st_uid == replaced.st_uid && now.st_gid == replaced.st_gid;
    ::fchmod(descriptor, replaced.st_mode & (sameOwner ? 07777 : 0777));
}

// The names of the file's extended attributes (POSIX ACLs among them).
std::vector<std::string> attributeNames(const std::string& path)
{
    std::string names;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::llistxattr(path.c_str(), nullptr, 0);
        if (size <= 0)
            return {};
        names.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::llistxattr(path.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        names.clear();
        if (errno != ERANGE)  // grown meanwhile: asked again
            return {};
    }
    std::vector<std::string> split;
    for (std::size_t start = 0; start < names.size();) {
        const std::size_t end = names.find('\0', start);
        split.push_back(names.substr(start, end - start));
        start = end == std::string::npos ? names.size() : end + 1;
    }
    return split;
}

// Gives the new file every extended attribute of the replaced one that
// the file system lets the user set: the POSIX ACLs, user.*, security.*
// as far as allowed. Adds each it could not give to `notKept`.
void takeAttributes(const std::string& replacedPath, int descriptor, std::vector<std::string>& notKept)
{
    for (const std::string& name : attributeNames(replacedPath)) {
        const ssize_t size = ::lgetxattr(replacedPath.c_str(), name.c_str(), nullptr, 0);
        std::string value(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
        const ssize_t got = size < 0 ? -1 : ::lgetxattr(replacedPath.c_str(), name.c_str(), value.data(), value.size());
        if (got < 0 || ::fsetxattr(descriptor, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0)
            notKept.push_back("扩展属性 " + name);
    }
}

// Writes all the bytes, however many calls it takes.
bool writeAll(int descriptor, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

enum class CopyFault { None, Reading, Writing };

// Copies what is left of `from` to the end of what was written of `to`.
CopyFault copyRest(int from, int to)
{
    char block[1 << 16];
    for (ssize_t got; (got = ::read(from, block, sizeof block)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return CopyFault::Reading;
        if (!writeAll(to, block, static_cast<std::size_t>(got)))
            return CopyFault::Writing;
    }
    return CopyFault::None;
}

// Makes `to` hold the bytes of `from`, from their starts, and no more.
CopyFault copyWhole(int from, int to)
{
    struct stat source {};
    if (::fstat(from, &source) != 0 || ::lseek(from, 0, SEEK_SET) != 0)
        return CopyFault::Reading;
    if (::lseek(to, 0, SEEK_SET) != 0)
        return CopyFault::Writing;
    const CopyFault fault = copyRest(from, to);
    if (fault == CopyFault::None && ::ftruncate(to, source.st_size) != 0)
        return CopyFault::Writing;
    return fault;
}

// Whether the file system writes new bytes over a file's old blocks. One
// that copies on write (Btrfs, ZFS, bcachefs) needs new blocks for them,
// which no reservation guarantees.
bool overwritesInPlace(int file)
{
    constexpr long ZfsMagic = 0x2FC12FC1, BcachefsMagic = 0xCA451A4E;
    struct statfs system {};
    return ::fstatfs(file, &system) != 0 ||
           (system.f_type != BTRFS_SUPER_MAGIC && system.f_type != ZfsMagic && system.f_type != BcachefsMagic);
}

// Gives the file room for `size` bytes without changing what it holds, so
// that writing them over it cannot run out of space. False when the file
// system cannot promise that; throws IoFailure when the disk (or the
// user's quota) has too little, after giving back what was reserved.
bool reserveRoom(int file, off_t size, const std::string& path)
{
    struct stat before {};
    if (::fstat(file, &before) != 0)
        throwIoFailure("写入 " + path + " ");
    if (!overwritesInPlace(file))
        return false;
    if (size == 0)
        return true;
    int result;
    while ((result = ::fallocate(file, FALLOC_FL_KEEP_SIZE, 0, size)) != 0 && errno == EINTR) {
    }
    if (result == 0)
        return true;
    if (errno == EOPNOTSUPP || errno == ENOSYS)
        return false;
    const int error = errno;
    // The blocks past the end are freed; the file's bytes stay as they were.
    (void)::ftruncate(file, before.st_size);
    errno = error;
    throwIoFailure("写入 " + path + " ");
}

// A file open for reading that holds the file's bytes as they were: unnamed
// in the folder, or named only between its making and its removal, with
// the outside signals held back, so that nothing of it outlives the command.
int keepCopy(int file, int folder)
{
    int copy = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (copy < 0) {
        std::string name;
        withRandomName(name, [&](const std::string& random) {
            copy = ::openat(folder, random.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (copy < 0)
                return false;
            ::unlinkat(folder, random.c_str(), 0);
            return true;
        });
    }
    if (copy >= 0 && copyWhole(file, copy) != CopyFault::None) {
        const int error = errno;
        ::close(copy);
        errno = error;
        return -1;
    }
    return copy;
}

// The number in a name such as /dev/fd/3, after its prefix.
std::optional<int> descriptorNumber(std::string_view digits)
{
    int number = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || number < 0)
        return std::nullopt;
    return number;
}

bool sameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace

std::optional<int> ownDescriptorNamed(const std::string& path)
{
    if (path == "/dev/stdout")
        return STDOUT_FILENO;
    if (path == "/dev/stderr")
        return STDERR_FILENO;
    const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (const std::string_view prefix : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
                                          std::string_view("/proc/thread-self/fd/"), std::string_view(own)})
        if (path.starts_with(prefix))
            if (const std::optional<int> number = descriptorNumber(std::string_view(path).substr(prefix.size())))
                return number;
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0)
        return std::nullopt;
    for (const int descriptor : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat open {};
        if (::fstat(descriptor, &open) == 0 && sameFile(named, open))
            return descriptor;
    }
    return std::nullopt;
}

std::optional<OutputFile> OutputFile::create(const std::string& path, std::string& problem)
{
    if (const std::optional<int> own = ownDescriptorNamed(path)) {
        const int flags = ::fcntl(*own, F_GETFL);
        const int descriptor = flags < 0 || (flags & O_ACCMODE) == O_RDONLY ? -1 : ::fcntl(*own, F_DUPFD_CLOEXEC, 0);
        if (descriptor < 0) {
            problem = cannotWrite(path, flags >= 0 && (flags & O_ACCMODE) == O_RDONLY ? "这个描述符只为读取而打开"
                                                                                    : std::strerror(errno));
            return std::nullopt;
        }
        return OutputFile(path, Way::Through, descriptor);
    }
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
    OutputFile file(path, Way::Replace, -1);
    file.folder_ = ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat folderStatus {}, existing {};
    if (file.folder_ < 0 || ::fstat(file.folder_, &folderStatus) != 0) {
        problem = cannotWrite(path, std::strerror(errno));
        return std::nullopt;
    }
    file.name_ = name;
    const bool exists = ::fstatat(file.folder_, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) {
        problem = cannotWrite(path, std::strerror(errno));
        return std::nullopt;
    }
    // A pipe, a terminal, /dev/null: written through, as tee writes them.
    if (exists && (S_ISFIFO(existing.st_mode) || S_ISCHR(existing.st_mode))) {
        file.way_ = Way::Through;
        file.descriptor_ = ::openat(file.folder_, name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (file.descriptor_ < 0)
            problem = cannotWrite(path, std::strerror(errno));
        return problem.empty() ? std::optional(std::move(file)) : std::nullopt;
    }
    if (exists && !S_ISREG(existing.st_mode))
        problem = cannotWrite(path, "不是普通文件");
    // Refused where the shell's > would refuse it.
    else if (exists && ::faccessat(file.folder_, name.c_str(), W_OK, AT_EACCESS) != 0)
        problem = cannotWrite(path, std::strerror(errno));
    else if (exists && appendOnly(file.folder_, name))
        problem = cannotWrite(path, "文件只能在末尾追加（chattr +a），不能替换或改写");
    if (!problem.empty())
        return std::nullopt;

    // A file the user could not replace, or could replace only by taking it
    // from its owner or group, is written in place once its art is made:
    // the art is made elsewhere meanwhile.
    if (exists && (!mayReplace(file.folder_, existing, folderStatus) || !mayGiveOwnerAndGroup(existing, folderStatus))) {
        file.way_ = Way::InPlace;
        file.target_ = ::openat(file.folder_, name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        file.stagingFolder_ = stagingFolder(file.stagingPath_);
        if (file.target_ < 0 || file.stagingFolder_ < 0) {
            problem = cannotWrite(path, std::strerror(errno));
            return std::nullopt;
        }
        file.descriptor_ = createTemporary(file.stagingFolder_, file.temporary_, 0600);
    } else {
        file.stagingFolder_ = ::fcntl(file.folder_, F_DUPFD_CLOEXEC, 0);
        file.stagingPath_ = folderPath;
        // A new file gets the permissions any new file of the user's gets.
        if (file.stagingFolder_ >= 0)
            file.descriptor_ = createTemporary(file.stagingFolder_, file.temporary_, exists ? 0600 : 0666);
    }
    if (file.descriptor_ < 0) {
        problem = cannotWrite(path, std::strerror(errno));
        return std::nullopt;
    }
    file.linked_ = !file.temporary_.empty();
    if (exists && file.way_ == Way::Replace) {
        takeOwnerAndMode(file.descriptor_, existing, file.notKept_);
        takeAttributes(*target, file.descriptor_, file.notKept_);
    }
    return file;
}

OutputFile::OutputFile(std::string path, Way way, int descriptor)
    : path_(std::move(path)), way_(way), descriptor_(descriptor)
{
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)),
      way_(other.way_),
      descriptor_(std::exchange(other.descriptor_, -1)),
      folder_(std::exchange(other.folder_, -1)),
      name_(std::move(other.name_)),
      target_(std::exchange(other.target_, -1)),
      stagingFolder_(std::exchange(other.stagingFolder_, -1)),
      stagingPath_(std::move(other.stagingPath_)),
      temporary_(std::move(other.temporary_)),
      linked_(std::exchange(other.linked_, false)),
      notKept_(std::move(other.notKept_))
{
}

OutputFile::~OutputFile()
{
    for (const int descriptor : {descriptor_, target_, folder_})
        if (descriptor >= 0)
            ::close(descriptor);
    if (linked_) {
        const SignalsHeld held;
        ::unlinkat(stagingFolder_, temporary_.c_str(), 0);
        pendingSet = 0;
    }
    if (stagingFolder_ >= 0)
        ::close(stagingFolder_);
}

void OutputFile::commit()
{
    if (way_ == Way::Replace)
        putInPlace();
    else if (way_ == Way::InPlace)
        copyIntoFile();
    const int descriptor = std::exchange(descriptor_, -1);
    if (::close(descriptor) != 0 && errno != EINTR)
        throwIoFailure("写入 " + path_ + " ");
    noteWhatWasNotKept();
}

// On disk before the name changes: a crash then leaves the old file or the
// new one, never an empty one. A mount point cannot be renamed over, but
// may be written.
void OutputFile::putInPlace()
{
    if (::fsync(descriptor_) != 0)
        throwIoFailure("写入 " + path_ + " ");
    if (!linked_ && !(linked_ = linkTemporary(descriptor_, stagingFolder_, temporary_)))
        throwIoFailure("写入 " + path_ + " ");
    {
        const SignalsHeld held;
        if (::renameat(stagingFolder_, temporary_.c_str(), folder_, name_.c_str()) == 0) {
            linked_ = false;
            pendingSet = 0;
        }
    }
    if (!linked_) {
        syncFolder();
        return;
    }
    if (errno != EBUSY)
        throwIoFailure("把临时文件改名为 " + path_ + " ");
    target_ = ::openat(folder_, name_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (target_ < 0)
        throwIoFailure("写入 " + path_ + " ");
    notKept_.clear();  // the file itself stays, with all it had
    copyIntoFile();
}

// The new name on disk too: a crash after the command ends then leaves
// the new file under it, not the old one. A file system that cannot sync a
// folder (or a folder the user may not read) is left to its own ways.
void OutputFile::syncFolder() const
{
    const int folder = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    const bool synced = ::fsync(folder) == 0 || errno == EINVAL || errno == EROFS;
    const int error = errno;
    ::close(folder);
    errno = error;
    if (!synced)
        throwIoFailure("把 " + path_ + " 的新名字写到磁盘");
}

std::string OutputFile::writingArt() const
{
    if (way_ == Way::InPlace)
        return "在 " + stagingPath_ + " 中暂存 " + path_ + " 的点阵";
    return "写入 " + path_ + " ";
}

// The art, complete, replaces what the file held. Room for it is reserved
// first, so that a full disk leaves the file as it was; where the file
// system reserves none, its bytes are kept aside and written back should
// the copy fail. The signals that would end the command wait for the copy
// to end. A reader may still see the file half written, and a crash or a
// power cut during the copy may leave it so: the user is told.
void OutputFile::copyIntoFile()
{
    struct stat staged {};
    if (::fstat(descriptor_, &staged) != 0)
        throwIoFailure("读取临时文件 " + path_ + " ");
    const int earlier = reserveRoom(target_, staged.st_size, path_) ? -1 : earlierBytes();
    fail("注意：" + path_ +
         " 无法整个替换，改为直接写入原文件（这次保存不是原子的：写入时若进程被强制结束或断电，文件会不完整）");
    const SignalsHeld held;
    const CopyFault fault = copyWhole(descriptor_, target_);
    if (fault == CopyFault::None) {
        if (earlier >= 0)
            ::close(earlier);
        if (::fsync(target_) != 0 && errno != EINVAL)
            throwIoFailure("写入 " + path_ + " ");
        return;
    }
    const std::string reason = std::strerror(errno);
    const bool restored = earlier >= 0 && copyWhole(earlier, target_) == CopyFault::None && ::fsync(target_) == 0;
    if (earlier >= 0)
        ::close(earlier);
    const std::string failed = fault == CopyFault::Reading ? "读取临时文件 " + path_ + " 失败：" : "写入 " + path_ + " 失败：";
    throw IoFailure(failed + reason + (restored ? "（原内容已写回）" : earlier >= 0 ? "（原内容没能写回）" : ""));
}

// A copy of the file's bytes as they are, in the staging folder; throws
// IoFailure when the file cannot be read or the folder has no room.
int OutputFile::earlierBytes() const
{
    int reading = ::open(("/proc/self/fd/" + std::to_string(target_)).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (reading < 0)
        reading = ::openat(folder_, name_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    const int copy = reading < 0 ? -1 : keepCopy(reading, stagingFolder_);
    const int error = errno;
    if (reading >= 0)
        ::close(reading);
    errno = error;
    if (copy < 0)
        throwIoFailure("把 " + path_ + " 的原内容备份到 " + stagingPath_ + " ");
    return copy;
}

void OutputFile::noteWhatWasNotKept() const
{
    if (notKept_.empty())
        return;
    std::string list;
    for (const std::string& what : notKept_)
        list += (list.empty() ? "" : "、") + what;
    fail("注意：" + path_ + " 的新文件没有保留原文件的" + list);
}

}  // namespace quorvane::cli
