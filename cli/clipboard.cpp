// SPDX-License-Identifier: GPL-2.0-or-later
#include "cli/clipboard.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "cli/io_failure.h"

// Chooses a way to the clipboard once, then sends each text by it. find() tests the ways in order
// and records the choice as a command line, where an empty one stands for the terminal. copy()
// branches on that: runCommand() pipes the text into a spawned program and waits for it, while
// tellTerminal() writes an escape sequence to /dev/tty. Both send their bytes through writeAll(),
// and keep its errno across the cleanup calls so that the exception gives the real reason.
extern char** environ;

namespace quorvane::cli {

namespace {

// Whether the program is on PATH.
bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        // An empty entry means the current folder: ":/bin" gives "" first, tried as "./program",
        // then "/bin".
        const std::string folder(folders.substr(0, colon));
        if (::access(((folder.empty() ? "." : folder) + "/" + program).c_str(), X_OK) == 0)
            return true;
        folders.remove_prefix(colon == std::string_view::npos ? folders.size() : colon + 1);
    }
    return false;
}

// A variable set to the empty string counts as not set.
bool set(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

std::string base64(std::string_view bytes)
{
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    encoded.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        // The cast keeps bytes from 0x80 up, as in UTF-8 Chinese, from being sign-extended over
        // the bytes already in the group.
        for (std::size_t j = 0; j < 3; ++j)
            group = group << 8 | (j < count ? static_cast<unsigned char>(bytes[i + j]) : 0);
        // A group of count bytes gives count + 1 digits, then padding: "M" (0x4D) makes group
        // 0x4D0000, digits 19 and 16, so "TQ==".
        for (std::size_t j = 0; j < 4; ++j)
            encoded += j <= count ? Digits[group >> (18 - 6 * j) & 0x3F] : '=';
    }
    return encoded;
}

// Writes all the bytes, however many calls it takes; false with errno set.
bool writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        // A pipe or terminal may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The longest a clipboard program may take to read the text and hand it to
// the desktop. A display that accepts but never answers (a stale SSH
// forwarding) would otherwise hold the command for ever.
constexpr int ClipboardSeconds = 5;

// A moment on the monotonic clock, in milliseconds.
long long nowMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1'000'000;
}

// The milliseconds left until the deadline, at least 0.
int millisecondsUntil(long long deadline)
{
    return static_cast<int>(std::max(0LL, deadline - nowMilliseconds()));
}

// Writes all the bytes to a pipe open without blocking, waiting for its
// reader no later than the deadline; false with errno set (ETIMEDOUT when
// the reader took no more in time).
bool writeAllBefore(int descriptor, std::string_view bytes, long long deadline)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (errno != EAGAIN && errno != EINTR)
            return false;
        pollfd room{descriptor, POLLOUT, 0};
        if (::poll(&room, 1, millisecondsUntil(deadline)) == 0) {
            errno = ETIMEDOUT;
            return false;
        }
    }
    return true;
}

// Waits for the child until the deadline, then kills it; its wait status,
// or nothing when it had to be killed.
std::optional<int> waitBefore(pid_t child, long long deadline)
{
    int status = 0;
    while (true) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            return status;
        if (ended < 0 && errno != EINTR)
            return status;
        if (millisecondsUntil(deadline) == 0)
            break;
        const timespec pause{0, 10'000'000};
        ::nanosleep(&pause, nullptr);
    }
    ::kill(child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return std::nullopt;
}

// The display a clipboard program serves, for messages: "显示 :0".
std::string displayNamed(const std::string& program)
{
    const char* variable = program == "wl-copy" ? "WAYLAND_DISPLAY" : "DISPLAY";
    const char* display = std::getenv(variable);
    return "显示 " + std::string(display ? display : "");
}

}  // namespace

std::optional<Clipboard> Clipboard::find(std::string& problem)
{
    // Wayland comes first because a Wayland session often sets DISPLAY too, for X programs.
    if (set("WAYLAND_DISPLAY") && onPath("wl-copy"))
        return Clipboard({"wl-copy", "--type", "text/plain;charset=utf-8"});
    if (set("DISPLAY") && onPath("xclip"))
        return Clipboard({"xclip", "-selection", "clipboard"});
    if (set("DISPLAY") && onPath("xsel"))
        return Clipboard({"xsel", "--clipboard", "--input"});
    // Opened only to learn whether the process has a controlling terminal; tellTerminal() opens it
    // again.
    const int terminal = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (terminal >= 0) {
        ::close(terminal);
        return Clipboard({});
    }
    problem = "无法复制到剪贴板：没有找到 wl-copy、xclip 或 xsel（或没有图形界面），也没有终端可以接收";
    return std::nullopt;
}

void Clipboard::copy(std::string_view text) const
{
    if (command_.empty())
        tellTerminal(text);
    else
        runCommand(text);
}

// The program reads the text from a pipe. Its output goes nowhere: xclip
// and wl-copy stay behind to serve the clipboard, and would otherwise hold
// a pipe the command's reader waits on.
void Clipboard::runCommand(std::string_view text) const
{
    const std::string action = "用 " + command_.front() + " 复制到剪贴板";
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throwIoFailure(action);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& word : command_)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    const long long deadline = nowMilliseconds() + ClipboardSeconds * 1000LL;
    // A program that ends before reading all must not end the command.
    const auto before = std::signal(SIGPIPE, SIG_IGN);
    const bool written =
        spawned == 0 && ::fcntl(ends[1], F_SETFL, O_NONBLOCK) == 0 && writeAllBefore(ends[1], text, deadline);
    const int writeError = errno;
    std::signal(SIGPIPE, before);
    ::close(ends[1]);
    const std::optional<int> ended = spawned == 0 ? waitBefore(child, deadline) : std::optional(0);
    if (!ended || (!written && writeError == ETIMEDOUT))
        throw IoFailure(action + "失败：" + command_.front() + " 在 " + std::to_string(ClipboardSeconds) +
                        " 秒内没有完成（" + displayNamed(command_.front()) + " 没有回应）");
    const int status = *ended;
    if (spawned != 0 || !written) {
        errno = spawned != 0 ? spawned : writeError;
        throwIoFailure(action);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw IoFailure(action + "失败：" + command_.front() + " 没有成功（退出状态 " +
                        std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) + "）");
}

// OSC 52: the terminal puts the text, in base64, on the clipboard of the
// desktop it runs on.
void Clipboard::tellTerminal(std::string_view text) const
{
    const int terminal = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    // Going to /dev/tty keeps the sequence out of standard output, which may be redirected.
    const bool written = terminal >= 0 && writeAll(terminal, "\x1b]52;c;" + base64(text) + "\x07");
    const int error = errno;
    if (terminal >= 0)
        ::close(terminal);
    if (!written) {
        errno = error;
        throwIoFailure("通过终端复制到剪贴板");
    }
}

}  // namespace quorvane::cli
