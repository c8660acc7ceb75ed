// SPDX-License-Identifier: GPL-2.0-or-later
// quorvane-cli driven as a process: its output, messages and exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "generation/quorvane.h"
#include "tests/art_of.h"

namespace quorvane {
namespace {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Where the command's standard output goes.
enum class StandardOutput {
    File,        // a file, read back afterwards
    DevFull,     // every write fails with ENOSPC
    Closed,      // no descriptor 1 at all
    BrokenPipe,  // a pipe nobody reads, with SIGPIPE ignored: EPIPE
    Terminal,    // a pseudo-terminal, read back with its CR LF line ends made LF
};

enum class StandardInput {
    File,    // the input given, from a file
    Folder,  // opened on a folder: every read fails with EISDIR
    Closed,  // no descriptor 0 at all
};

struct Streams {
    StandardOutput out = StandardOutput::File;
    StandardInput in = StandardInput::File;
    rlim_t addressSpace = RLIM_INFINITY;  // the most memory the command may map
    rlim_t fileSize = RLIM_INFINITY;      // the largest file it may write, with SIGXFSZ ignored: EFBIG
    const char* term = "xterm";           // TERM; unset when null
    const char* noColor = nullptr;        // NO_COLOR; unset when null
    const char* columns = nullptr;        // COLUMNS; unset when null
    unsigned short terminalColumns = 0;   // the width the pseudo-terminal tells; 0: none
    uid_t user = 0;                       // run as this user (and group) when not 0; needs root
    bool refuseUnnamedFiles = false;      // as file systems without O_TMPFILE do
    std::string program = QUORVANE_CLI;   // the copy of quorvane-cli to run
    const char* preload = nullptr;        // a library for LD_PRELOAD; none when null
    unsigned secondsAllowed = 0;          // then it is ended by SIGALRM, as if hung; 0: no end
};

// Makes every open of an unnamed file (O_TMPFILE) fail as on a file system
// that has none, for this process and the programs it runs.
bool refuseUnnamedFiles()
{
    constexpr unsigned UnnamedBit = O_TMPFILE & ~O_DIRECTORY;
    // The flags are the third argument of openat; their low half is the
    // word at its offset on a little-endian machine.
    static_assert(std::endian::native == std::endian::little);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, UnnamedBit, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Whether refuseUnnamedFiles works here (a container may forbid filters).
bool canRefuseUnnamedFiles()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(refuseUnnamedFiles() ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The environment and the user the command runs with, set in the child.
bool setUpEnvironment(const Streams& streams)
{
    const auto set = [](const char* name, const char* value) {
        return value ? ::setenv(name, value, 1) == 0 : ::unsetenv(name) == 0;
    };
    if (!set("TERM", streams.term) || !set("NO_COLOR", streams.noColor) || !set("COLUMNS", streams.columns))
        return false;
    if (streams.preload) {
        // A command built with AddressSanitizer refuses to start when a
        // preloaded library comes before the sanitizer's runtime.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asanOptions = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
        if (!set("LD_PRELOAD", streams.preload) || !set("ASAN_OPTIONS", asanOptions.c_str()))
            return false;
    }
    return streams.user == 0 || (::setgroups(0, nullptr) == 0 && ::setgid(streams.user) == 0 &&
                                 ::setuid(streams.user) == 0);
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets up descriptor 1 of the child as asked; gives false when it cannot.
bool redirectOutput(StandardOutput out, const std::filesystem::path& file, int terminal)
{
    switch (out) {
    case StandardOutput::Terminal:
        return ::dup2(terminal, STDOUT_FILENO) >= 0;
    case StandardOutput::File: {
        const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        return descriptor >= 0 && ::dup2(descriptor, STDOUT_FILENO) >= 0;
    }
    case StandardOutput::DevFull: {
        const int descriptor = ::open("/dev/full", O_WRONLY);
        return descriptor >= 0 && ::dup2(descriptor, STDOUT_FILENO) >= 0;
    }
    case StandardOutput::Closed:
        return ::close(STDOUT_FILENO) == 0;
    case StandardOutput::BrokenPipe: {
        int ends[2];
        if (::pipe(ends) != 0 || ::close(ends[0]) != 0)
            return false;
        std::signal(SIGPIPE, SIG_IGN);  // inherited through exec
        return ::dup2(ends[1], STDOUT_FILENO) >= 0;
    }
    }
    return false;
}

// In a child process: becomes quorvane-cli with the arguments.
[[noreturn]] void execCli(std::vector<std::string> arguments, const std::string& program = QUORVANE_CLI)
{
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& word : arguments)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Runs quorvane-cli with the arguments and the standard input given.
CliRun runCli(const std::vector<std::string>& arguments, const std::string& input = "", Streams streams = {})
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("quorvane-cli-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "in", std::ios::binary) << input;
    const std::filesystem::path in = streams.in == StandardInput::Folder ? folder : folder / "in";

    int terminal = -1, terminalReader = -1;
    winsize size{};
    size.ws_col = streams.terminalColumns;
    if (streams.out == StandardOutput::Terminal && ::openpty(&terminalReader, &terminal, nullptr, nullptr, &size) != 0)
        return {-1, "", "openpty failed"};
    const pid_t child = ::fork();
    if (child == 0) {
        const int inDescriptor = ::open(in.c_str(), O_RDONLY);
        const int errDescriptor = ::open((folder / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (inDescriptor < 0 || errDescriptor < 0 || ::dup2(inDescriptor, STDIN_FILENO) < 0 ||
            ::dup2(errDescriptor, STDERR_FILENO) < 0 ||
            !redirectOutput(streams.out, folder / "out", terminal) || !setUpEnvironment(streams))
            ::_exit(127);
        if (streams.in == StandardInput::Closed)
            ::close(STDIN_FILENO);
        const rlimit limit{streams.addressSpace, streams.addressSpace};
        const rlimit fileSize{streams.fileSize, streams.fileSize};
        std::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_AS, &limit) != 0 || ::setrlimit(RLIMIT_FSIZE, &fileSize) != 0 ||
            (streams.refuseUnnamedFiles && !refuseUnnamedFiles()))
            ::_exit(127);
        ::alarm(streams.secondsAllowed);  // kept through exec
        execCli(arguments, streams.program);
    }
    std::string shown;
    if (terminal >= 0) {
        // Read while the command writes: a full terminal would stop it.
        ::close(terminal);
        char bytes[4096];
        for (ssize_t got; (got = ::read(terminalReader, bytes, sizeof bytes)) > 0;)
            shown.append(bytes, got);
        ::close(terminalReader);
        std::erase(shown, '\r');
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    CliRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
               terminal >= 0 ? shown : readFile(folder / "out"), readFile(folder / "err")};
    std::filesystem::remove_all(folder);
    return run;
}

Font& builtInFont()
{
    static Font font = Font::builtIn();
    return font;
}

// What the library gives for the text, as the command prints it.
std::string artOf(std::u32string_view text, std::string_view symbol = "\u2587")
{
    return textArt(builtInFont(), encodeUtf8(text), symbol);
}

// Standard error without the note that the chosen symbol and blank do not
// line up in every font, which tests of what such a pair draws leave to
// NotesSymbolsThatDoNotLineUpEverywhere.
std::string besidesLineUpNote(const std::string& err)
{
    const std::string note = "quorvane-cli: 提示：符号 \"";
    return err.starts_with(note) ? err.substr(err.find('\n') + 1) : err;
}

// The arguments are one text, joined with spaces: twelve lines of its art,
// six cells a CP936 byte.
TEST(Cli, PrintsTheArtOfTheJoinedArguments)
{
    const CliRun run = runCli({"中", "A"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out, artOf(U"中 A"));
    EXPECT_EQ(run.err, "");
    std::istringstream lines(run.out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_EQ(line.size(), 24u * 3) << line;  // "▇" and "　" are 3 bytes each
    EXPECT_EQ(count, 12);
}

TEST(Cli, TakesSymbolAndBlank)
{
    const CliRun run = runCli({"-s", "#", "--blank=.", "--", "-A"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.size(), 12u * (12 + 1));
    EXPECT_EQ(run.out.find_first_not_of("#.\n"), std::string::npos);
}

TEST(Cli, RendersEachLineOfStandardInputSeparatedByAnEmptyLine)
{
    const CliRun run = runCli({"--symbol", "#"}, "中\r\nAB\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, artOf(U"中", "#") + "\n" + artOf(U"AB", "#"));
    EXPECT_EQ(besidesLineUpNote(run.err), "");
}

TEST(Cli, ReportsRejectedTextsAndGoesOn)
{
    struct Case {
        std::string input;
        std::string expectedOut;
        std::string expectedErr;
    };
    const Case cases[] = {
        {"A\n\nB", artOf(U"A") + "\n" + artOf(U"B"), "quorvane-cli: 第 2 行：请输入要生成点阵的字符串！\n"},
        {"ABCDEFGHIJKLM\nA\n", artOf(U"A"), "quorvane-cli: 第 1 行：转换字符长度超出限制，请重试！\n"},
        {"\xD6\xD0\nA\n", artOf(U"A"), "quorvane-cli: 第 1 行：输入的文字不是有效的 UTF-8 编码，已跳过。\n"},
        {"A\r\nB\n点阵文字生成器\n\n",
         artOf(U"A") + "\n" + artOf(U"B"),
         "quorvane-cli: 第 3 行：转换字符长度超出限制，请重试！\nquorvane-cli: 第 4 行：请输入要生成点阵的字符串！\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli({}, c.input);
        EXPECT_EQ(run.status, 1) << c.input;
        EXPECT_EQ(run.out, c.expectedOut) << c.input;
        EXPECT_EQ(run.err, c.expectedErr) << c.input;
    }
}

// A text gets one verdict, as the library judges it, whether it comes as
// an argument or as a line of standard input, in a batch of lines or in a
// picture's: however long a line, a byte that is not UTF-8 anywhere in it
// makes it "not UTF-8", not "too long".
TEST(Cli, OneVerdictWhereverTheTextComesFrom)
{
    const std::string texts[] = {
        std::string(62, 'A') + "\xFF",
        std::string(200, 'A') + "\xE4\xB8",      // cut short at the end
        std::string(100, 'A') + "\xED\xA0\x80" "A",  // a surrogate
        std::string(52, 'A') + "\xF0\x9F\x98\x80" + std::string(3000, 'B'),
        std::string(54, 'A') + "\xE4\xB8\xAD\xFF",  // a character across the bytes kept
        std::string(70000, 'A') + "\xFF",           // past a block of the reader
        std::string(13, 'A'),
        std::string(80000, 'A'),
        "\xD6\xD0",
        "中A",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size() > 64 ? text.substr(0, 8) + "… (" + std::to_string(text.size()) + " bytes)" : text);
        const Result verdict = renderText(builtInFont(), text).result;
        const std::string told = verdict == Result::Generated ? "" : std::string(message(verdict)) + "\n";
        for (const char* format : {"--format=text", "--format=svg"}) {
            SCOPED_TRACE(format);
            const CliRun argument = runCli({format, "--", text});
            const CliRun line = runCli({format}, text + "\n");
            EXPECT_EQ(argument.status, verdict == Result::Generated ? 0 : 1);
            EXPECT_EQ(argument.err, told.empty() ? "" : "quorvane-cli: " + told);
            EXPECT_EQ(line.status, argument.status);
            EXPECT_EQ(line.err, told.empty() ? "" : "quorvane-cli: 第 1 行：" + told);
            EXPECT_EQ(line.out, argument.out);
        }
    }
}

// A batch of lines of every kind, and what one renderer drawing them in
// turn writes and tells.
struct Batch {
    std::string input;
    std::string out;
    std::string err;
};

Batch batchOf(int lineCount)
{
    const std::string_view kinds[] = {"中A", "", "ABCDEFGHIJKLM", "\xD6\xD0", "한글", " ", "点阵文字生成"};
    Batch batch;
    StringSink out;
    Renderer renderer(builtInFont(), {}, Format::Text, {}, out);
    for (int line = 1; line <= lineCount; ++line) {
        const std::string_view text = kinds[(line * 7 + line / 5) % std::size(kinds)];
        batch.input.append(text).append("\n");
        renderer.feed(text);
        const Result result = renderer.endText();
        const std::string where = "quorvane-cli: 第 " + std::to_string(line) + " 行：";
        if (result != Result::Generated)
            batch.err += where + std::string(message(result)) + "\n";
        else if (!renderer.missingCharacters().empty())
            batch.err += where + missingCharactersNote(renderer.missingCharacters()) + "\n";
    }
    renderer.finish();
    batch.out = out.bytes();
    return batch;
}

// A batch is drawn in chunks of lines on every core; what comes out is what
// one renderer drawing the lines in turn writes, and the messages keep the
// order of the lines: for batches ending inside, at and just past a chunk.
TEST(Cli, BatchesComeOutAsOneRendererDrawsThem)
{
    for (const int lineCount : {1, 63, 64, 65, 130, 1000}) {
        SCOPED_TRACE(lineCount);
        const Batch batch = batchOf(lineCount);
        const CliRun run = runCli({"--format=text"}, batch.input);
        EXPECT_EQ(run.status, lineCount == 1 ? 0 : 1);
        EXPECT_EQ(run.out, batch.out);
        EXPECT_EQ(run.err, batch.err);
    }
}

// A batch's art goes out a chunk of lines at a time (of 64 lines of twelve
// letters, over 100 KB), behind the empty line between chunks: whole, and
// when a write is cut short part-way through one (here by the file-size
// limit) with exactly the art before the cut, and the run failed.
TEST(Cli, ABatchCutShortKeepsTheArtBeforeTheCut)
{
    std::string input, art;
    for (int line = 0; line < 300; ++line) {
        input += "ABCDEFGHIJKL\n";
        art += (line > 0 ? "\n" : "") + artOf(U"ABCDEFGHIJKL");
    }
    const CliRun whole = runCli({}, input);
    ASSERT_EQ(whole.status, 0);
    ASSERT_EQ(whole.out, art);
    for (const rlim_t limit : {whole.out.size() / 3, whole.out.size() / 2 + 1, whole.out.size() - 1}) {
        Streams streams;
        streams.fileSize = limit;
        const CliRun cut = runCli({}, input, streams);
        EXPECT_EQ(cut.status, 3) << limit;
        EXPECT_EQ(cut.out, whole.out.substr(0, limit)) << limit;
        EXPECT_EQ(cut.err, "quorvane-cli: 写入标准输出失败：" + std::string(std::strerror(EFBIG)) + "\n");
    }
}

// A line is read only as far as it takes to judge it: one far longer than
// the memory the command may use is still rejected as too long, and the
// batch goes on.
TEST(Cli, RejectsALineLongerThanItsMemory)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const rlim_t addressSpace = RLIM_INFINITY;  // the sanitizers map terabytes of shadow
#else
    const rlim_t addressSpace = 32 << 20;
#endif
    const std::string input = std::string(50 << 20, 'A') + "\nB\n";
    const CliRun run = runCli({}, input, {.addressSpace = addressSpace});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, artOf(U"B"));
    EXPECT_EQ(run.err, "quorvane-cli: 第 1 行：转换字符长度超出限制，请重试！\n");
}

// A batch drawn on many cores needs little more address space than on one:
// the threads share one malloc arena, where glibc's own choice, an arena of
// 64 MiB of address space for each thread, takes past a user's `ulimit -v
// 500000` from eight threads on. A font drawn glyph by glyph keeps every
// core busy.
TEST(Cli, ABatchOnEveryCoreFitsInASmallAddressSpace)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const rlim_t addressSpace = RLIM_INFINITY;  // the sanitizers map terabytes of shadow
#else
    const rlim_t addressSpace = rlim_t{500000} << 10;
#endif
    Font other = Font::fromFile(QUORVANE_OTHER_FONT);
    const std::string lineArt = textArt(other, "ABCDEFGHIJKL");
    const int lines = 10000;
    std::string input, art;
    for (int i = 0; i < lines; ++i) {
        input += "ABCDEFGHIJKL\n";
        art += (i > 0 ? "\n" : "") + lineArt;
    }
    const CliRun run = runCli({"--font", QUORVANE_OTHER_FONT, "--format=text"}, input, {.addressSpace = addressSpace});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.size(), art.size());
    EXPECT_TRUE(run.out == art);  // too large to be shown
}

// A character the font lacks is drawn as its box and named once per text on
// standard error; the text still counts as generated.
TEST(Cli, NamesCharactersTheFontLacks)
{
    const std::string note = "字体中没有这些字符：한（U+D55C）、😀（U+1F600）\n";
    const CliRun argument = runCli({"한A😀한"});
    EXPECT_EQ(argument.status, 0);
    EXPECT_EQ(argument.out, artOf(U"한A😀한"));
    EXPECT_EQ(argument.err, "quorvane-cli: " + note);

    const CliRun batch = runCli({}, "中\n한A😀한\nB\n");
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(batch.out, artOf(U"中") + "\n" + artOf(U"한A😀한") + "\n" + artOf(U"B"));
    EXPECT_EQ(batch.err, "quorvane-cli: 第 2 行：" + note);
}

// Messages quote file names, texts and what a font says of itself: a
// terminal must get none of their control characters to act on, nor the
// characters that would reorder or hide part of the message.
TEST(Cli, MessagesEscapeControlCharacters)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string quoted;  // as the message shows it
    };
    const Case cases[] = {
        {{"--font", QUORVANE_TEST_FONTS "/escape-tag.ttf", "A"}, 2, "“\\x1b[2J”表超出文件末尾"},
        {{"-o", "/nonexistent\x1b[2J/art.txt", "A"}, 2, "/nonexistent\\x1b[2J/art.txt"},
        {{"--format", "\x1b[2J"}, 2, "\"\\x1b[2J\""},
        // U+009B: CSI in a single character, which some terminals obey.
        {{"-o", "/nonexistent\xC2\x9B/art.txt", "A"}, 2, "/nonexistent\\xc2\\x9b/art.txt"},
        // Characters that reorder the line or hide: named by code point alone.
        {{"ab\u202Ecd"}, 0, "字体中没有这些字符：U+202E\n"},
        {{"-o", "/nonexistent\u2067\u200B\U000E0041/art.txt", "A"}, 2, "/nonexistent\\u2067\\u200b\\U000e0041/art.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.quoted), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
        EXPECT_EQ(run.err.find("\xC2\x9B"), std::string::npos);
        for (const char* invisible : {"\u202E", "\u2067", "\u200B", "\U000E0041"})
            EXPECT_EQ(run.err.find(invisible), std::string::npos) << invisible;
    }
}

// What standard input may hold besides lines of text.
TEST(Cli, TakesStandardInputAsEditorsAndPipesLeaveIt)
{
    // A byte order mark, as some editors write at the start of a file.
    const CliRun marked = runCli({}, "\xEF\xBB\xBF中\nAB\n");
    EXPECT_EQ(marked.status, 0);
    EXPECT_EQ(marked.out, artOf(U"中") + "\n" + artOf(U"AB"));
    EXPECT_EQ(marked.err, "");
    // No line at all: the same message and status in every format.
    for (const char* format : {"text", "ansi", "svg", "png"}) {
        SCOPED_TRACE(format);
        const CliRun empty = runCli({"--format", format}, "");
        EXPECT_EQ(empty.status, 1);
        EXPECT_EQ(empty.out, "");
        EXPECT_EQ(empty.err, "quorvane-cli: 标准输入中没有文字。\n");
    }
}

TEST(Cli, EmptyArgumentIsRejected)
{
    const CliRun run = runCli({""});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quorvane-cli: 请输入要生成点阵的字符串！\n");
}

TEST(Cli, UsageErrorsExitWithTwo)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string firstError;  // empty: any message
    };
    const Case usageErrors[] = {
        {{"--bogus=1", "A"}, "quorvane-cli: 未知选项 --bogus"},
        {{"-x"}, "quorvane-cli: 未知选项 -x"},
        {{"-xs"}, "quorvane-cli: 未知选项 -x"},
        {{"--symbol"}, "quorvane-cli: 选项 --symbol 需要一个参数"},
        {{"-cs"}, "quorvane-cli: 选项 -s 需要一个参数"},
        {{"--version=1"}, "quorvane-cli: 选项 --version 不接受参数"},
        {{"--vertical=yes", "A"}, "quorvane-cli: 选项 --vertical 不接受参数"},
        {{"--ver", "A"}, "quorvane-cli: 选项 --ver 有歧义，可以是 --vertical、--version"},
        {{"--list-symbols", "A"}, "quorvane-cli: --list-symbols 只列出符号：不能与 -o 或文字同用"},
        {{"--list-symbols", "-o", "/nonexistent/symbols.txt"},
         "quorvane-cli: --list-symbols 只列出符号：不能与 -o 或文字同用"},
        {{"--font", "/nonexistent/font.ttf", "A"}, ""},
        {{"--font", "/", "A"}, ""},
        {{"--font", "/dev/zero", "A"}, ""},
        {{"--font", QUORVANE_TEST_FONTS "/no-head.otf", "A"}, ""},
        // A glyph found broken only while drawing: the file is named as well.
        {{"--font", QUORVANE_TEST_FONTS "/broken-glyph.ttf", "AB"},
         "quorvane-cli: 字体文件 " QUORVANE_TEST_FONTS "/broken-glyph.ttf：字体的第 1 个字形无法载入（FreeType：无效的轮廓）"},
        {{"--font", QUORVANE_TEST_FONTS "/pair.ttc:2", "A"},
         "quorvane-cli: 字体文件 " QUORVANE_TEST_FONTS "/pair.ttc：字体文件里有 2 个字体（编号 0 到 1），没有编号 2 的字体"},
        {{"--font", QUORVANE_TEST_FONTS "/pair.ttc:-1", "A"},
         "quorvane-cli: --font 文件:N 中的 N 须是集合里字体的编号（从 0 数起），而不是 \"" QUORVANE_TEST_FONTS
         "/pair.ttc:-1\""},
        {{"--font", QUORVANE_TEST_FONTS "/pair.ttc:abc", "A"},
         "quorvane-cli: --font 文件:N 中的 N 须是集合里字体的编号（从 0 数起），而不是 \"" QUORVANE_TEST_FONTS
         "/pair.ttc:abc\""},
        {{"--font", QUORVANE_TEST_FONTS "/pair.ttc:", "A"},
         "quorvane-cli: --font 文件:N 中的 N 须是集合里字体的编号（从 0 数起），而不是 \"" QUORVANE_TEST_FONTS
         "/pair.ttc:\""},
        {{"--font", QUORVANE_TEST_FONTS "/pair.ttc:99999999999", "A"},
         "quorvane-cli: --font 文件:N 中的 N 须是集合里字体的编号（从 0 数起），而不是 \"" QUORVANE_TEST_FONTS
         "/pair.ttc:99999999999\""},
        // A cell's text goes into the art as it is: it must be UTF-8.
        {{"-s", "\xFF", "A"}, "quorvane-cli: -s 的值不是有效的 UTF-8 编码：\"\\xff\""},
        {{"--size", "14", "A"}, "quorvane-cli: --size 的值须是 12 或 16，而不是 \"14\""},
        {{"--size=", "A"}, "quorvane-cli: --size 的值须是 12 或 16，而不是 \"\""},
        {{"--blank=\xE4\xB8", "A"}, "quorvane-cli: --blank 的值不是有效的 UTF-8 编码：\"\\xe4\\xb8\""},
        // Every cell of a line holds it: no line break, and no more than a
        // symbol ever needs, which keeps a line's art small.
        {{"-s", "\u2587\n\u2587", "A"}, "quorvane-cli: -s 的值不能含换行符、回车符或制表符：\"\u2587\\x0a\u2587\""},
        {{"--blank=\r", "A"}, "quorvane-cli: --blank 的值不能含换行符、回车符或制表符：\"\\x0d\""},
        {{"-s", "\t", "A"}, "quorvane-cli: -s 的值不能含换行符、回车符或制表符：\"\\x09\""},
        {{"-s", std::string(65, '#'), "A"}, "quorvane-cli: -s 的值太长：最多 64 个字节，而它有 65 个字节"},
        {{"--blank", std::string(1024, '.'), "A"}, "quorvane-cli: --blank 的值太长：最多 64 个字节，而它有 1024 个字节"},
        {{"--blank", std::string(100 * 1024, '.'), "A"},
         "quorvane-cli: --blank 的值太长：最多 64 个字节，而它有 102400 个字节"},
        // A style and a size it has no font of, in either order.
        {{"--style", "fangsong", "--size", "12", "点"},
         "quorvane-cli: 样式 fangsong 没有 12 像素的字体（song 有 12、16 像素，bold-song 有 16 像素，fangsong 有 16 像素）"},
        {{"--size=12", "--style=bold-song", "点"},
         "quorvane-cli: 样式 bold-song 没有 12 像素的字体（song 有 12、16 像素，bold-song 有 16 像素，fangsong 有 16 像素）"},
        {{"--style", "kai", "点"}, "quorvane-cli: 未知的样式 \"kai\"（可用 song、bold-song、fangsong）"},
        {{"--style", "Fangsong", "点"}, "quorvane-cli: 未知的样式 \"Fangsong\"（可用 song、bold-song、fangsong）"},
        {{"--style", "fangsong", "--font", QUORVANE_OTHER_FONT, "点"}, "quorvane-cli: --style 与 --font 不能同时使用"},
        {{"--list-styles", "A"}, "quorvane-cli: --list-styles 只列出样式：不能与 -o 或文字同用"},
    };
    for (const Case& c : usageErrors) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
        if (!c.firstError.empty()) {
            EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstError);
        }
    }
}

// A font of a collection is named FILE:N; a file whose own name ends so is
// still taken whole.
TEST(Cli, DrawsWithAnotherFontFile)
{
    const std::string pair = QUORVANE_TEST_FONTS "/pair.ttc";
    const std::string namedLikeAFace = std::filesystem::temp_directory_path() / "quorvane-pair.ttc:1";
    std::filesystem::copy_file(pair, namedLikeAFace, std::filesystem::copy_options::overwrite_existing);
    const struct {
        std::string argument, file;
        int face;
    } cases[] = {
        {QUORVANE_OTHER_FONT, QUORVANE_OTHER_FONT, 0},
        {pair, pair, 0},
        {pair + ":0", pair, 0},
        {pair + ":1", pair, 1},
        {namedLikeAFace, namedLikeAFace, 0},
    };
    for (const auto& [argument, file, face] : cases) {
        SCOPED_TRACE(argument);
        Font font = Font::fromFile(file, ArtSize::Twelve, face);
        const CliRun run = runCli({"--font", argument, "-s#", "--blank", ".", "AB"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, textArt(font, "AB", "#", "."));
    }
    Font first = Font::fromFile(pair), second = Font::fromFile(pair, ArtSize::Twelve, 1);
    EXPECT_NE(textArt(first, "AB", "#", "."), textArt(second, "AB", "#", "."));
    std::filesystem::remove(namedLikeAFace);
}

// --help and --version answer whatever else the command line gets wrong.
TEST(Cli, HelpAndVersion)
{
    const struct {
        std::vector<std::string> arguments;
        std::string start;
    } cases[] = {
        {{"--help"}, "用法：quorvane-cli"},
        {{"--version"}, "quorvane-cli 1.0.0\n"},
        {{"-xh"}, "用法：quorvane-cli"},
        {{"-hx"}, "用法：quorvane-cli"},
        {{"-hs"}, "用法：quorvane-cli"},
        {{"--bogus", "--size=14", "--help"}, "用法：quorvane-cli"},
        {{"--vertical", "--wrap", "4", "--version"}, "quorvane-cli 1.0.0\n"},
        {{"--version", "-s", std::string(1000, '#'), "--format"}, "quorvane-cli 1.0.0\n"},
    };
    for (const auto& [arguments, start] : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out.starts_with(start)) << run.out;
    }
}

// A style draws with its own font, at the size it implies unless --size
// says another it has; the characters it draws from the default font are
// named on standard error.
TEST(CliStyles, DrawWithTheStylesFont)
{
    Font fangsong = Font::builtIn(ArtSize::Sixteen, FontStyle::Fangsong);
    Font boldSong = Font::builtIn(ArtSize::Sixteen, FontStyle::BoldSong);
    Font sixteen = Font::builtIn(ArtSize::Sixteen);
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"--style", "fangsong", "点阵"}, textArt(fangsong, "点阵"), ""},
        {{"--style=bold-song", "中A"}, textArt(boldSong, "中A"), ""},
        {{"--style", "fangsong", "--size", "16", "中"}, textArt(fangsong, "中"), ""},
        {{"--style", "song", "中"}, artOf(U"中"), ""},
        {{"--style", "song", "--size", "16", "中"}, textArt(sixteen, "中"), ""},
        // 丟 is GBK's, beyond GB2312: the style's font has the 16-pixel one.
        {{"--style", "fangsong", "丟点丟"}, textArt(fangsong, "丟点丟"),
         "quorvane-cli: 所选样式中没有这些字符，已用默认字体绘制：丟（U+4E1F）\n"},
        {{"--style", "bold-song", "한丟"}, textArt(boldSong, "한丟"),
         "quorvane-cli: 字体中没有这些字符：한（U+D55C）\nquorvane-cli: 所选样式中没有这些字符，已用默认字体绘制：丟（U+4E1F）\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, c.out);
    }
    // Lines of standard input, drawn as a batch, are told of by their numbers.
    const CliRun batch = runCli({"--style", "fangsong"}, "点\n丟点\n");
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(batch.out, textArt(fangsong, "点") + "\n" + textArt(fangsong, "丟点"));
    EXPECT_EQ(batch.err, "quorvane-cli: 第 2 行：所选样式中没有这些字符，已用默认字体绘制：丟（U+4E1F）\n");
    EXPECT_NE(textArt(fangsong, "点阵"), textArt(sixteen, "点阵"));
    EXPECT_NE(textArt(boldSong, "点阵"), textArt(sixteen, "点阵"));
    EXPECT_EQ(textArt(fangsong, "丟"), textArt(sixteen, "丟"));
}

TEST(CliStyles, ListStylesNamesEachWithItsSizes)
{
    const CliRun run = runCli({"--list-styles"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string_view starts[] = {"song      宋体  12、16  ", "bold-song 粗宋  16  gb16st", "fangsong  仿宋  16  gb16fs"};
    std::istringstream lines(run.out);
    for (const std::string_view start : starts) {
        std::string line;
        EXPECT_TRUE(std::getline(lines, line));
        EXPECT_TRUE(line.starts_with(start)) << line;
    }
    EXPECT_EQ(lines.peek(), EOF);
}

// The window's preset symbols, each once and without its empty entries, one
// a line with its code points and where it lines up with the blank.
TEST(Cli, ListSymbolsNamesEachPresetOnce)
{
    const std::string chinese = " chinese-fonts 只在中文字体里对齐\n", everywhere = " everywhere 在各种字体里都对齐\n",
                      nowhere = " nowhere 在哪种字体里都不对齐\n";
    const CliRun run = runCli({"--list-symbols"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "▇ U+2587" + chinese + "▲ U+25B2" + chinese + "▼ U+25BC" + chinese + "△ U+25B3" + chinese +
                       "▽ U+25BD" + chinese + "㊣ U+32A3" + everywhere + "◎ U+25CE" + chinese + "○ U+25CB" + chinese +
                       "⊕ U+2295" + chinese + "⊙ U+2299" + chinese + "☆ U+2606" + chinese + "★ U+2605" + chinese +
                       "◇ U+25C7" + chinese + "◆ U+25C6" + chinese + "▓ U+2593" + chinese + "回 U+56DE" + everywhere +
                       "۞ U+06DE" + nowhere);
    // Against the blank chosen: a narrow one, which no preset lines up with.
    const CliRun narrow = runCli({"--list-symbols", "--blank", "."});
    EXPECT_EQ(narrow.out.find("chinese-fonts"), std::string::npos) << narrow.out;
    EXPECT_EQ(narrow.out.find("everywhere"), std::string::npos) << narrow.out;
}

// Every write to standard output and every read of standard input is
// checked: a failure is named in one line and ends the run with status 3.
// Standard input is read only for a batch.
TEST(Cli, ReportsReadAndWriteFailures)
{
    const std::string writeFailure = "quorvane-cli: 写入标准输出失败：";
    const std::string readFailure = "quorvane-cli: 读取标准输入失败：";
    struct Fault {
        std::string name;
        Streams streams;
        std::string textError, batchError, helpError;  // empty: that run succeeds
    };
    const Fault faults[] = {
        {"/dev/full", {StandardOutput::DevFull}, writeFailure + std::strerror(ENOSPC), writeFailure + std::strerror(ENOSPC),
         writeFailure + std::strerror(ENOSPC)},
        {"closed output", {StandardOutput::Closed}, writeFailure + std::strerror(EBADF), writeFailure + std::strerror(EBADF),
         writeFailure + std::strerror(EBADF)},
        {"broken pipe", {StandardOutput::BrokenPipe}, writeFailure + std::strerror(EPIPE), writeFailure + std::strerror(EPIPE),
         writeFailure + std::strerror(EPIPE)},
        {"input a folder", {.in = StandardInput::Folder}, "", readFailure + std::strerror(EISDIR), ""},
        // No file the command opens may take its place and be read instead.
        {"closed input", {.in = StandardInput::Closed}, "", readFailure + std::strerror(EBADF), ""},
    };
    struct Mode {
        std::vector<std::string> arguments;
        std::string Fault::*error;
    };
    // A picture of 2,000 different characters, stacked, is larger than the
    // output's buffer: its write fails while libpng is still encoding it.
    std::u32string characters;
    for (char32_t i = 0; i < 2000; ++i)
        characters += U'\u4E00' + i * 7;
    const std::vector<std::string> largePicture = {"--format", "png", "--cell", "1", "--vertical",
                                                   encodeUtf8(characters)};
    const Mode modes[] = {{{"A"}, &Fault::textError},
                          {{}, &Fault::batchError},
                          {{"--help"}, &Fault::helpError},
                          {largePicture, &Fault::textError}};
    for (const Fault& fault : faults) {
        for (const Mode& mode : modes) {
            const std::string& error = fault.*mode.error;
            const CliRun run = runCli(mode.arguments, "A\n", fault.streams);
            SCOPED_TRACE(fault.name + ", arguments " + testing::PrintToString(mode.arguments));
            if (error.empty()) {
                EXPECT_EQ(run.status, 0);
                EXPECT_EQ(run.err, "");
                EXPECT_NE(run.out, "");
            } else {
                EXPECT_EQ(run.status, 3);
                EXPECT_EQ(run.err, error + "\n");
            }
        }
    }
}

// Layouts, formats and the output file.

// The library's art for one text, as the command should write it.
std::string rendered(std::string_view text, const Layout& layout, Format format, const ArtStyle& style = {})
{
    return renderText(builtInFont(), text, layout, format, style).bytes;
}

// A symbol and blank that do not line up in every font get one note on
// standard error, and the art and status they always had; the pairs that
// line up everywhere, and the default, none.
TEST(Cli, NotesSymbolsThatDoNotLineUpEverywhere)
{
    const std::string suggestion = "在各种字体里都对齐的预设符号：㊣ 回\n";
    struct Case {
        std::vector<std::string> arguments;
        ArtStyle style;  // what the art is drawn with
        std::string err;
    };
    const Case cases[] = {
        {{"-s", "#", "A"}, {"#"},
         "quorvane-cli: 提示：符号 \"#\" 和空白 \"\u3000\" 贴出后在哪种字体里都不对齐。" + suggestion},
        {{"-s", "\u2605", "A"}, {"\u2605"},
         "quorvane-cli: 提示：符号 \"\u2605\" 和空白 \"\u3000\" 贴出后只在中文字体里对齐。" + suggestion},
        {{"-s", "#", "--blank", ".", "A"}, {"#", "."},
         "quorvane-cli: 提示：符号 \"#\" 和空白 \".\" 贴出后只在等宽字体里对齐。空白用全角空格时，" + suggestion},
        {{"--blank", ".", "A"}, {"\u2587", "."},
         "quorvane-cli: 提示：符号 \"\u2587\" 和空白 \".\" 贴出后在哪种字体里都不对齐。空白用全角空格时，" + suggestion},
        {{"-s", "\u56DE", "A"}, {"\u56DE"}, ""},
        {{"-s", "\u2B1B", "--blank", "\u2B1C", "A"}, {"\u2B1B", "\u2B1C"}, ""},
        {{"-s", "\u2587", "A"}, {}, ""},
        {{"A"}, {}, ""},
    };
    for (const auto& [arguments, style, err] : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        std::vector<std::string> text = {"--format", "text"};
        text.insert(text.end(), arguments.begin(), arguments.end());
        const CliRun run = runCli(text);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, err);
        EXPECT_EQ(run.out, rendered("A", {}, Format::Text, style));
    }
    // A picture draws squares, whatever the symbol: nothing to line up.
    const CliRun picture = runCli({"--format", "svg", "-s", "#", "A"});
    EXPECT_EQ(picture.err, "quorvane-cli: svg 和 png 图片用方块画点，不用 -s 和 --blank 给的文字\n");
}

TEST(CliLayouts, WriteWhatTheLibraryDraws)
{
    const ArtStyle hashes{"#", ".", {}};
    const ArtStyle picture{"", "", {3, {0x11, 0x22, 0x33}, {0xFF, 0xEE, 0xDD}}};
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        std::string out;
    };
    const Case cases[] = {
        {{"--vertical", "点阵文字"}, "", artOf(U"点") + artOf(U"阵") + artOf(U"文") + artOf(U"字")},
        {{"--vertical", "-s", "★★★", "中A"}, "", artOf(U"中", "★★★") + artOf(U"A", "★★★")},  // longer than a store
        {{"--wrap", "4", "-s#", "--blank=.", "点阵文字生成器"}, "", rendered("点阵文字生成器", {Arrangement::Wrapped, 4}, Format::Text, hashes)},
        {{"--wrap=12"}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ\n中\n",
         rendered("ABCDEFGHIJKLMNOPQRSTUVWXYZ", {Arrangement::Wrapped, 12}, Format::Text) + "\n" + artOf(U"中")},
        {{"--invert", "--vertical", "中A"}, "", rendered("中A", {Arrangement::Vertical, 12, true}, Format::Text)},
        // Ink and blank exchanged: the plain art with the two texts swapped.
        {{"--invert", "-s#", "--blank", ".", "A"}, "", rendered("A", {}, Format::Text, {".", "#", {}})},
        {{"--format", "ansi", "中A"}, "", rendered("中A", {}, Format::Ansi)},
        {{"--format=svg", "--cell", "3", "--fg", "#112233", "--bg", "#ffeedd", "中A"}, "",
         rendered("中A", {}, Format::Svg, picture)},
        {{"--format", "png", "--wrap", "4", "--cell=3", "--fg=#112233", "--bg=#FFEEDD"}, "点阵文字AB\n",
         rendered("点阵文字AB", {Arrangement::Wrapped, 4}, Format::Png, picture)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CliRun run = runCli(c.arguments, c.input);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(besidesLineUpNote(run.err), "");
        EXPECT_EQ(run.out, c.out);
    }
}

// --crop leaves the rows and columns that hold ink, cropping before it
// inverts; a block without ink is an empty line.
TEST(CliLayouts, CropLeavesTheInkedRowsAndColumns)
{
    const std::string a = ".###.\n#...#\n#...#\n#####\n#...#\n#...#\n#...#\n";
    const std::string invertedA = "#...#\n.###.\n.###.\n.....\n.###.\n.###.\n.###.\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
    };
    const Case cases[] = {
        {{"--crop", "-s#", "--blank=.", "A"}, a},
        {{"--crop", "--invert", "-s#", "--blank=.", "A"}, invertedA},
        {{"--crop", "--vertical", "-s#", "--blank=.", "A A"}, a + "\n" + a},
        // The middle banner is two spaces.
        {{"--crop", "--wrap", "2", "-s#", "--blank=.", "A   A"}, a + "\n\n\n" + a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(besidesLineUpNote(run.err), "");
        EXPECT_EQ(run.out, c.out);
    }
    const CliRun ansi = runCli({"--crop", "--format", "ansi", "A"});
    EXPECT_TRUE(ansi.out.starts_with("  \x1b[7m      \x1b[27m  \n\x1b[7m  \x1b[27m      \x1b[7m  \x1b[27m\n"))
        << ansi.out;
    EXPECT_EQ(std::count(ansi.out.begin(), ansi.out.end(), '\n'), 7);
    const CliRun svg = runCli({"--crop", "--format", "svg", "--cell", "1", "A"});
    EXPECT_NE(svg.out.find(R"(width="5" height="7")"), std::string::npos) << svg.out;
}

// The lines of a text art, and the width of each in cells of one byte.
std::vector<std::size_t> lineWidths(const std::string& art)
{
    std::vector<std::size_t> widths;
    std::istringstream lines(art);
    for (std::string line; std::getline(lines, line);)
        widths.push_back(line.size());
    return widths;
}

// Art of either size in every layout: as many lines as the size a banner or
// block, half the size in cells a CP936 byte.
TEST(CliSizes, EveryLayoutHasTheLinesAndWidthsOfTheSize)
{
    struct Block {
        int rows;   // in rows of the size; 0 for the empty line between banners
        int bytes;  // CP936 bytes across
    };
    struct Case {
        std::vector<std::string> arguments;
        std::vector<Block> blocks;
    };
    const Case cases[] = {
        {{"魔法"}, {{1, 4}}},
        {{"中A"}, {{1, 3}}},
        {{"--invert", "中A"}, {{1, 3}}},
        {{"--vertical", "中A"}, {{1, 2}, {1, 1}}},
        {{"--vertical", "--invert", "中A"}, {{1, 2}, {1, 1}}},
        {{"--wrap", "2", "中A"}, {{1, 2}, {0, 0}, {1, 1}}},
        {{"--wrap", "12", "点阵文字生成器"}, {{1, 12}, {0, 0}, {1, 2}}},
    };
    for (const int size : {12, 16}) {
        for (const Case& c : cases) {
            std::vector<std::string> arguments = {"--size", std::to_string(size), "-s#", "--blank=."};
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            SCOPED_TRACE(testing::PrintToString(arguments));
            std::vector<std::size_t> expected;
            for (const Block& block : c.blocks)
                expected.insert(expected.end(), block.rows == 0 ? 1 : size, block.bytes * size / 2);
            const CliRun run = runCli(arguments);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(besidesLineUpNote(run.err), "");
            EXPECT_EQ(lineWidths(run.out), expected);
        }
    }
}

// The layouts that depend on the glyphs' ink or on cell widths, the other
// formats, and another font at 16: what the library draws at that size.
TEST(CliSizes, SixteenWritesWhatTheLibraryDrawsAtSixteen)
{
    Font sixteen = Font::builtIn(ArtSize::Sixteen);
    Font otherAtSixteen = Font::fromFile(QUORVANE_OTHER_FONT, ArtSize::Sixteen);
    const ArtStyle hashes{"#", ".", {}};
    const ArtStyle picture{"", "", {2, {0, 0, 0}, {255, 255, 255}}};
    Layout crop, width;
    crop.crop = true;
    width.arrangement = Arrangement::Wrapped;
    width.maxColumns = 32;
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
    };
    const Case cases[] = {
        {{"--crop", "-s#", "--blank=.", "中A"}, renderText(sixteen, "中A", crop, Format::Text, hashes).bytes},
        {{"-w", "32", "-s#", "--blank=.", "点阵A"}, renderText(sixteen, "点阵A", width, Format::Text, hashes).bytes},
        {{"--format", "ansi", "中A"}, renderText(sixteen, "中A", {}, Format::Ansi).bytes},
        {{"--format", "svg", "--cell", "2", "中A"}, renderText(sixteen, "中A", {}, Format::Svg, picture).bytes},
        {{"--format", "png", "--cell", "2", "中A"}, renderText(sixteen, "中A", {}, Format::Png, picture).bytes},
        {{"--font", QUORVANE_OTHER_FONT, "-s#", "--blank=.", "Ag"}, textArt(otherAtSixteen, "Ag", "#", ".")},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--size", "16"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(testing::PrintToString(arguments));
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(besidesLineUpNote(run.err), "");
        EXPECT_EQ(run.out, c.out);
    }
    // 32 one-column cells hold 4 bytes of 8 cells: 点阵A is cut after 阵
    // (at 12, 5 bytes of 6 cells fit in 30).
    std::vector<std::size_t> cut(16, 32);
    cut.push_back(0);
    cut.insert(cut.end(), 16, 8);
    EXPECT_EQ(lineWidths(runCli({"--size", "16", "-w", "32", "-s#", "--blank=.", "点阵A"}).out), cut);
    // Cropped, 中 keeps its 16 rows of ink, 11 cells wide; A its 13 rows.
    EXPECT_EQ(lineWidths(renderText(sixteen, "中", crop, Format::Text, hashes).bytes),
              std::vector<std::size_t>(16, 11));
    EXPECT_EQ(lineWidths(renderText(sixteen, "A", crop, Format::Text, hashes).bytes),
              std::vector<std::size_t>(13, 7));
    EXPECT_NE(textArt(otherAtSixteen, "Ag", "#", "."), textArt(builtInFont(), "Ag", "#", "."));
}

// Terminal art draws cells, not texts: a symbol given with it is said to
// be unused.
// A wrapped or vertical text is drawn a block at a time. One at hand whole
// (an argument, a line within the reader's block) is judged before any of
// its art is written, and so is the first block's worth of a longer line;
// a longer line found invalid past that keeps the art before the fault,
// and the message says so instead of "skipped".
TEST(CliLayouts, ATextIsJudgedBeforeItsArtWhereItCanBe)
{
    const std::string skipped = "输入的文字不是有效的 UTF-8 编码，已跳过。\n";
    const std::string invalid = "ABCDEFGH\xFF";
    const std::string longInvalid = std::string(70000, 'a') + "\xFF";
    const struct {
        std::vector<std::string> arguments;
        std::string input;
        Layout layout;
        std::string err;  // after "quorvane-cli: "
        bool artBeforeTheFault = false;
    } cases[] = {
        {{"--wrap", "4"}, invalid + "\nA\n", {Arrangement::Wrapped, 4}, "第 1 行：" + skipped},
        {{"-w", "20"}, invalid + "\nA\n", {Arrangement::Wrapped, 12, false, 20}, "第 1 行：" + skipped},
        {{"--vertical"}, invalid + "\nA\n", {Arrangement::Vertical}, "第 1 行：" + skipped},
        {{"--vertical", "--format=svg"}, invalid + "\nA\n", {Arrangement::Vertical}, "第 1 行：" + skipped},
        {{"--wrap", "4", "--", invalid}, "", {Arrangement::Wrapped, 4}, skipped},
        {{"--wrap", "12"}, "\xFF" + longInvalid + "\nA\n", {Arrangement::Wrapped, 12}, "第 1 行：" + skipped},
        {{"--wrap", "12"}, longInvalid + "\nA\n", {Arrangement::Wrapped, 12},
         "第 1 行：输入的文字不是有效的 UTF-8 编码：出错处之前的点阵已写出，其余部分没有写出。\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CliRun run = runCli(c.arguments, c.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "quorvane-cli: " + c.err);
        const bool svg = std::ranges::find(c.arguments, "--format=svg") != c.arguments.end();
        const std::string art = c.input.empty() ? "" : rendered("A", c.layout, svg ? Format::Svg : Format::Text);
        if (c.artBeforeTheFault) {
            EXPECT_GT(run.out.size(), art.size());
            EXPECT_TRUE(run.out.ends_with("\n" + art));
        } else {
            EXPECT_EQ(run.out, art);
        }
    }
}

TEST(CliLayouts, SaysTerminalArtLeavesTheSymbolOut)
{
    const CliRun run = runCli({"--format", "ansi", "-s", "#", "中A"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, rendered("中A", {}, Format::Ansi));
    EXPECT_EQ(run.err, "quorvane-cli: ansi 格式用反显的格子画点，不用 -s 和 --blank 给的文字\n");
}

TEST(CliLayouts, LongTextsAreAcceptedOnlyWithWrapOrVertical)
{
    const std::string text = "点阵文字生成器";
    const CliRun line = runCli({text});
    EXPECT_EQ(line.status, 1);
    EXPECT_EQ(line.err, "quorvane-cli: 转换字符长度超出限制，请重试！\n");
    for (const std::vector<std::string>& layout : {std::vector<std::string>{"--vertical"}, {"--wrap", "12"}}) {
        const CliRun run = runCli(layout, text + "\n\n");
        EXPECT_EQ(run.status, 1) << layout[0];
        EXPECT_NE(run.out, "") << layout[0];
        EXPECT_EQ(run.err, "quorvane-cli: 第 2 行：请输入要生成点阵的字符串！\n") << layout[0];
    }
}

// In a terminal that shows escapes the art is drawn for terminals unless
// the user chose symbols or a format, or asked for no colours; a picture
// never goes to a terminal.
TEST(CliLayouts, DefaultFormatFollowsWhereTheArtGoes)
{
    struct Case {
        std::vector<std::string> arguments;
        StandardOutput out;
        std::string expected;
        const char* term = "xterm";
        const char* noColor = nullptr;
    };
    const std::string ansi = rendered("中A", {}, Format::Ansi), text = artOf(U"中A");
    const Case cases[] = {
        {{"中A"}, StandardOutput::Terminal, ansi},
        {{"中A"}, StandardOutput::File, text},
        {{"-s", "▇", "中A"}, StandardOutput::Terminal, text},
        {{"--blank", "\u3000", "中A"}, StandardOutput::Terminal, text},
        {{"--format", "text", "中A"}, StandardOutput::Terminal, text},
        {{"中A"}, StandardOutput::Terminal, text, "dumb"},
        {{"中A"}, StandardOutput::Terminal, text, nullptr},
        {{"中A"}, StandardOutput::Terminal, text, "", nullptr},
        {{"中A"}, StandardOutput::Terminal, text, "xterm", "1"},
        {{"中A"}, StandardOutput::Terminal, ansi, "xterm", ""},
        {{"--format", "ansi", "中A"}, StandardOutput::Terminal, ansi, "dumb", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments) + " TERM=" + (c.term ? c.term : "(unset)") +
                     " NO_COLOR=" + (c.noColor ? c.noColor : "(unset)"));
        const CliRun run = runCli(c.arguments, "", {.out = c.out, .term = c.term, .noColor = c.noColor});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.expected);
        EXPECT_EQ(run.err, "");
    }
    const CliRun png = runCli({"--format", "png", "中A"}, "", {StandardOutput::Terminal});
    EXPECT_EQ(png.status, 2);
    EXPECT_EQ(png.out, "");
    EXPECT_NE(png.err.find("PNG"), std::string::npos) << png.err;
}

// The columns a terminal that lines up full-width art gives the line: its
// escapes none, an ASCII character one, any other (U+3000, ▇) two.
int shownColumns(std::string_view line)
{
    int columns = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\x1b')
            i = line.find('m', i);
        else if ((line[i] & 0xC0) != 0x80)
            columns += static_cast<unsigned char>(line[i]) < 0x80 ? 1 : 2;
    }
    return columns;
}

int widestLine(const std::string& art)
{
    int widest = 0;
    std::istringstream lines(art);
    for (std::string line; std::getline(lines, line);)
        widest = std::max(widest, shownColumns(line));
    return widest;
}

// -w, and a terminal's own width when the user laid out nothing: the art is
// cut between characters into banners whose lines fit.
TEST(CliWidth, BannersFitTheWidth)
{
    struct Case {
        std::vector<std::string> arguments;
        Streams streams;
        int width;
        std::string expected;
    };
    const Streams file{}, terminal80{.out = StandardOutput::Terminal, .terminalColumns = 80};
    const auto ansi = [](std::string_view text) { return rendered(text, {}, Format::Ansi); };
    const auto hashes = [](std::u32string_view text) { return textArt(builtInFont(), encodeUtf8(text), "#", "."); };
    const Case cases[] = {
        // 80 columns hold three Chinese characters of 24 cells two columns wide.
        {{"点阵文字生成"}, terminal80, 80, ansi("点阵文") + "\n" + ansi("字生成")},
        {{"--format", "text", "点阵文字生成"}, terminal80, 80, artOf(U"点阵文") + "\n" + artOf(U"字生成")},
        {{"-w", "80", "点阵文字生成"}, file, 80, artOf(U"点阵文") + "\n" + artOf(U"字生成")},
        // Of any length, as with --wrap.
        {{"-w", "40", "生成A"}, file, 40, artOf(U"生") + "\n" + artOf(U"成A")},
        // With one-column cells, five bytes a banner.
        {{"--width=30", "-s#", "--blank=.", "点阵ABCDE"}, file, 30, hashes(U"点阵A") + "\n" + hashes(U"BCDE")},
        // Both limits: --wrap's 2 bytes are narrower than 80 columns.
        {{"-w", "80", "--wrap", "2", "ABC"}, file, 80, artOf(U"AB") + "\n" + artOf(U"C")},
        {{"-w", "80", "--format", "ansi", "点阵文字"}, file, 80, ansi("点阵文") + "\n" + ansi("字")},
        // A character wider than the width stands alone, uncut.
        {{"-w", "10", "中A"}, file, 24, artOf(U"中") + "\n" + artOf(U"A")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CliRun run = runCli(c.arguments, "", c.streams);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(besidesLineUpNote(run.err), "");
        EXPECT_EQ(run.out, c.expected);
        EXPECT_LE(widestLine(run.out), c.width);
    }
    // A picture is cut as the default text art: two columns a cell.
    EXPECT_EQ(runCli({"-w", "80", "--format", "svg", "点阵文字"}).out,
              rendered("点阵文字", {Arrangement::Wrapped, 6}, Format::Svg));
}

// Only art shown in a terminal is fitted to it, and only when the user laid
// out nothing; the limit of a one-line text stays.
TEST(CliWidth, FitsTheTerminalOnlyWhenNothingElseDecides)
{
    struct Case {
        std::vector<std::string> arguments;
        Streams streams;
        std::string expected;
    };
    const auto text = [](std::string_view art) { return rendered(art, {}, Format::Text); };
    const auto ansi = [](std::string_view art) { return rendered(art, {}, Format::Ansi); };
    const Case cases[] = {
        {{"点阵"}, {.out = StandardOutput::Terminal, .columns = "40"}, ansi("点") + "\n" + ansi("阵")},
        // The terminal's own width comes before COLUMNS.
        {{"点阵"}, {.out = StandardOutput::Terminal, .columns = "40", .terminalColumns = 80}, ansi("点阵")},
        {{"点阵"}, {.out = StandardOutput::Terminal, .columns = "wide"}, ansi("点阵")},
        {{"点阵"}, {.out = StandardOutput::Terminal}, ansi("点阵")},
        {{"点阵"}, {.columns = "40"}, text("点阵")},
        // A dumb terminal's width is not relied on (Emacs's shell, logs).
        {{"点阵"}, {.out = StandardOutput::Terminal, .term = "dumb", .terminalColumns = 40}, text("点阵")},
        {{"--wrap", "4", "点阵"}, {.out = StandardOutput::Terminal, .terminalColumns = 40},
         rendered("点阵", {Arrangement::Wrapped, 4}, Format::Ansi)},
        {{"--vertical", "点阵"}, {.out = StandardOutput::Terminal, .terminalColumns = 20},
         rendered("点阵", {Arrangement::Vertical}, Format::Ansi)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments) + " COLUMNS=" +
                     (c.streams.columns ? c.streams.columns : "(unset)") + " terminal " +
                     std::to_string(c.streams.terminalColumns));
        const CliRun run = runCli(c.arguments, "", c.streams);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, c.expected);
    }
    const CliRun tooLong = runCli({"点阵文字生成器"}, "", {.out = StandardOutput::Terminal, .terminalColumns = 80});
    EXPECT_EQ(tooLong.status, 1);
    EXPECT_EQ(tooLong.out, "");
    EXPECT_EQ(tooLong.err, "quorvane-cli: 转换字符长度超出限制，请重试！\n");
}

class CliOutputFile : public testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("quorvane-cli-file-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::vector<std::string> filesInFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder;
};

TEST_F(CliOutputFile, WritesTheFileAndNothingElse)
{
    const std::string path = folder / "art.png";
    const CliRun run = runCli({"--format", "png", "-o", path, "中A"}, "", {StandardOutput::Terminal});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(readFile(path), rendered("中A", {}, Format::Png));
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"art.png"});
    // Written through -o to a name that names no picture format, the art is
    // text unless a format is asked for.
    const CliRun text = runCli({"--output", folder / "art.txt", "中A"}, "", {StandardOutput::Terminal});
    EXPECT_EQ(readFile(folder / "art.txt"), artOf(U"中A"));
}

TEST_F(CliOutputFile, BadValuesStopTheRunBeforeAnythingIsWritten)
{
    std::ofstream(folder / "old.svg") << "earlier";
    std::filesystem::create_directory(folder / "sub");
    struct Case {
        std::vector<std::string> arguments;
        std::string firstError;
    };
    const Case cases[] = {
        {{"--format", "bmp"}, "quorvane-cli: 未知的输出格式 \"bmp\"（可用 text、ansi、svg、png）"},
        {{"--wrap", "1"}, "quorvane-cli: --wrap 的值须是 2 到 12 之间的整数，而不是 \"1\""},
        {{"--wrap", "13"}, "quorvane-cli: --wrap 的值须是 2 到 12 之间的整数，而不是 \"13\""},
        {{"--wrap", "4x"}, "quorvane-cli: --wrap 的值须是 2 到 12 之间的整数，而不是 \"4x\""},
        {{"--wrap"}, "quorvane-cli: 选项 --wrap 需要一个参数"},
        {{"--cell", "0"}, "quorvane-cli: --cell 的值须是 1 到 100 之间的整数（像素），而不是 \"0\""},
        {{"--cell", "100000"}, "quorvane-cli: --cell 的值须是 1 到 100 之间的整数（像素），而不是 \"100000\""},
        {{"--fg", "red"}, "quorvane-cli: --fg 的颜色须写成 #RRGGBB，而不是 \"red\""},
        {{"--bg", "#12345"}, "quorvane-cli: --bg 的颜色须写成 #RRGGBB，而不是 \"#12345\""},
        {{"--vertical", "--wrap", "4"}, "quorvane-cli: --vertical 与 --wrap 不能同时使用"},
        {{"-w", "0"}, "quorvane-cli: -w 的值须是正整数（终端的列数），而不是 \"0\""},
        {{"--width=-30"}, "quorvane-cli: -w 的值须是正整数（终端的列数），而不是 \"-30\""},
        {{"-w", "80x"}, "quorvane-cli: -w 的值须是正整数（终端的列数），而不是 \"80x\""},
        {{"-w", "99999999999"}, "quorvane-cli: -w 的值太大（最大为 2147483647），而不是 \"99999999999\""},
        {{"-w", "2147483648"}, "quorvane-cli: -w 的值太大（最大为 2147483647），而不是 \"2147483648\""},
        {{"-w", "-2147483649"}, "quorvane-cli: -w 的值须是正整数（终端的列数），而不是 \"-2147483649\""},
        // Pictures the command cannot write: not text under their name.
        {{"-o", folder / "art.jpg"}, "quorvane-cli: 无法写入 " + (folder / "art.jpg").string() + "：只能写 PNG（.png）和 SVG（.svg）图片"},
        {{"-o", folder / "art.WebP"}, "quorvane-cli: 无法写入 " + (folder / "art.WebP").string() + "：只能写 PNG"},
        {{"-o", folder / "art.tiff"}, "quorvane-cli: 无法写入 " + (folder / "art.tiff").string() + "：只能写 PNG"},
        {{"-o", folder / "art.svgz"}, "quorvane-cli: 无法写入 " + (folder / "art.svgz").string() + "：只能写 PNG"},
        {{"-o", folder / "art.ppm"}, "quorvane-cli: 无法写入 " + (folder / "art.ppm").string() + "：只能写 PNG"},
        {{"-o", folder / "art.TGA"}, "quorvane-cli: 无法写入 " + (folder / "art.TGA").string() + "：只能写 PNG"},
        // Standard input, open for reading only.
        {{"-o", "/dev/fd/0"}, "quorvane-cli: 无法写入 /dev/fd/0：这个描述符只为读取而打开"},
        {{"--width"}, "quorvane-cli: 选项 --width 需要一个参数"},
        {{"-w", "40", "--vertical"}, "quorvane-cli: --vertical 与 -w 不能同时使用"},
        {{"-o", folder / "missing" / "art.svg"}, "quorvane-cli: 无法写入 " + (folder / "missing" / "art.svg").string() +
                                                     "：" + std::strerror(ENOENT)},
        {{"-o", folder / "sub"}, "quorvane-cli: 无法写入 " + (folder / "sub").string() + "：不是普通文件"},
        {{"--format", "svg", "--cell", "100", "-o", folder / "old.svg", "--vertical"}, "quorvane-cli: 图片太高"},
    };
    const std::string longText(2'000'000, 'A');  // as a picture of 100-pixel cells: too tall for PNG
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // Pointed at an existing file, unless the case names another.
        std::vector<std::string> arguments{"-o" + (folder / "old.svg").string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        Streams streams;
        streams.fileSize = 1 << 20;  // should the too tall picture be written after all
        const CliRun run = runCli(arguments, longText + "\n", streams);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.substr(0, c.firstError.size()), c.firstError);
        EXPECT_EQ(readFile(folder / "old.svg"), "earlier");
        EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"old.svg", "sub"}));
    }
}

// Whether users other than the owner may pass through every folder of the path.
bool othersCanEnter(std::filesystem::path path)
{
    for (;; path = path.parent_path()) {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0)
            return false;
        if (path == path.root_path())
            return true;
    }
}

// quorvane-cli and its data folder copied, in the build tree's layout and
// readable by everyone, into a folder that another user can enter: the build
// tree itself may lie in a folder that only its owner can enter (as one made
// by mktemp -d does). No folder when neither the temporary folder nor /tmp
// lets others through.
class CliForAnotherUser {
public:
    CliForAnotherUser()
    {
        for (const std::filesystem::path& base : {std::filesystem::temp_directory_path(), std::filesystem::path("/tmp")}) {
            std::string name = (base / "quorvane-cli-other-user-XXXXXX").string();
            if (othersCanEnter(base) && ::mkdtemp(name.data())) {
                folder_ = name;
                copyCli();
                return;
            }
        }
    }
    ~CliForAnotherUser()
    {
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }
    CliForAnotherUser(const CliForAnotherUser&) = delete;
    CliForAnotherUser& operator=(const CliForAnotherUser&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    const std::string& program() const { return program_; }
    // A copy of the file in the folder, readable by everyone (a library
    // to preload, say).
    std::string share(const std::filesystem::path& file) const
    {
        const std::filesystem::path copy = folder_ / file.filename();
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(copy, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
        return copy;
    }

private:
    void copyCli()
    {
        const std::filesystem::path original = QUORVANE_CLI;
        const std::filesystem::path bin = folder_ / original.parent_path().filename();
        std::filesystem::create_directory(bin);
        program_ = bin / original.filename();
        std::filesystem::copy_file(original, program_);
        // The data a build that opens its installed fonts reads.
        const std::filesystem::path data = original.parent_path().parent_path() / "share" / "quorvane";
        if (std::filesystem::exists(data)) {
            std::filesystem::create_directories(folder_ / "share");
            std::filesystem::copy(data, folder_ / "share" / "quorvane", std::filesystem::copy_options::recursive);
        }
        using std::filesystem::perms;
        const perms everyoneReads = perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;
        const perms everyoneEnters = everyoneReads | perms::owner_exec | perms::group_exec | perms::others_exec;
        std::filesystem::permissions(folder_, everyoneEnters);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_))
            std::filesystem::permissions(entry.path(),
                                         entry.is_directory() || entry.path() == program_ ? everyoneEnters : everyoneReads);
    }

    std::filesystem::path folder_;
    std::string program_;
};

// An ACL as setfacl -m u:USER:rw writes it: the owner, the user and the
// mask read and write, the group reads, others nothing.
std::string sharedFileAcl(std::uint32_t user = 1001)
{
    constexpr std::uint32_t Version = 2, Nobody = 0xFFFFFFFF;
    struct Entry {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    };
    const Entry entries[] = {{0x01, 6, Nobody}, {0x02, 6, user}, {0x04, 4, Nobody}, {0x10, 6, Nobody}, {0x20, 0, Nobody}};
    std::string bytes(reinterpret_cast<const char*>(&Version), sizeof Version);
    bytes.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return bytes;
}

// Sets or clears the file's append-only flag, as chattr +a and -a do;
// false when the file system has none (or the user may not set it).
bool setAppendOnly(const std::filesystem::path& file, bool on)
{
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    bool set = descriptor >= 0 && ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    set = set && ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    if (descriptor >= 0)
        ::close(descriptor);
    return set;
}

// -o saves as a careful editor does: the file is replaced only by art, keeps
// its permissions, is refused up front where the user could not write it,
// and a link to it stays a link.
TEST_F(CliOutputFile, ReplacesTheFileOnlyWithArtAndAsTheUserCould)
{
    const bool root = ::geteuid() == 0;
    constexpr uid_t Nobody = 65534, Daemon = 1;
    const std::string earlier = "precious\n";
    const std::string longName(250, 'n');
    struct Case {
        std::string name;
        std::string file;  // the -o argument, inside the case's folder
        std::vector<std::string> arguments;
        std::string input;
        int status;
        std::string content;  // of the file afterwards; "" for the earlier content
        mode_t mode;          // of the file afterwards
        mode_t earlierMode = 0644;  // 0: no earlier file
        Streams streams = {};
        std::string error = "";  // the start of standard error, when it matters
        bool needsRoot = false;
        mode_t folderMode = 0;  // 0: writable by the user the case runs as
        // For a case that needs root: the earlier file's owner and group,
        // which it keeps.
        std::pair<uid_t, gid_t> owner = {1, 1};  // Daemon's
        bool sharedWithUser = false;  // an ACL lets the user the case runs as write it
        bool appendOnly = false;      // chattr +a
        const char* fullDisk = "";    // QUORVANE_FULL_DISK for tests/disk_filling.c
    };
    const std::string inPlace = "quorvane-cli: 注意：";
    const char* const tmpdir = std::getenv("TMPDIR");
    const std::string staging = tmpdir && *tmpdir == '/' ? tmpdir : "/tmp";
    const Streams asNobodyDiskFilling = {.user = Nobody, .preload = QUORVANE_DISK_FILLING};
    const Case cases[] = {
        {"rejected text", "k.txt", {""}, "", 1, "", 0644},
        {"too long a text", "k.txt", {"点阵文字生成器"}, "", 1, "", 0644},
        {"only blank lines", "k.txt", {}, "\n\n", 1, "", 0644},
        {"empty input, png", "k.png", {}, "", 1, "", 0644},
        {"empty input, text", "k.txt", {}, "", 1, "", 0644},
        {"some lines rejected", "k.txt", {}, "A\n\n", 1, artOf(U"A"), 0644},
        {"closed input", "k.txt", {}, "", 3, "", 0644, 0644, {.in = StandardInput::Closed}},
        {"private file", "k.txt", {"A"}, "", 0, artOf(U"A"), 0600, 0600},
        {"new file", "k.txt", {"A"}, "", 0, artOf(U"A"), 0644, 0},
        {"read-only file", "k.txt", {"A"}, "", 2, "", 0444, 0444, {.user = root ? Nobody : 0},
         "quorvane-cli: 无法写入 "},
        // Files the user may write but not replace: written in place, once
        // the art is made, and said to be.
        {"another user's file in a sticky folder", "k.txt", {"A"}, "", 0, artOf(U"A"), 0666, 0666, {.user = Nobody},
         inPlace, true},
        {"writable file in a read-only folder", "k.txt", {"A"}, "", 0, artOf(U"A"), 0666, 0666, {.user = Nobody},
         inPlace, true, 0555},
        {"writable file in a read-only folder, text rejected", "k.txt", {""}, "", 1, "", 0666, 0666,
         {.user = Nobody}, "", true, 0555},
        {"new file in a read-only folder", "k.txt", {"A"}, "", 2, "", 0, 0, {.user = Nobody},
         "quorvane-cli: 无法写入 ", true, 0555},
        // Written in place, the file stays as it was when the disk is full,
        // and whole when a signal comes during the copy.
        {"written in place, no room on the disk", "k.txt", {"A"}, "", 3, "", 0666, 0666, asNobodyDiskFilling,
         "quorvane-cli: 写入 ", true, 0555, {Daemon, Daemon}, false, false, "file"},
        {"written in place, no room and none reserved", "k.txt", {"A"}, "", 3, "", 0666, 0666, asNobodyDiskFilling,
         inPlace, true, 0555, {Daemon, Daemon}, false, false, "unreserved"},
        {"written in place, the staging folder full", "k.txt", {"A"}, "", 3, "", 0666, 0666, asNobodyDiskFilling,
         "quorvane-cli: 在 " + staging + " 中暂存 ", true, 0555, {Daemon, Daemon}, false, false, "staging"},
        {"written in place, SIGTERM during the copy", "k.txt", {"A"}, "", -1, artOf(U"A"), 0666, 0666,
         asNobodyDiskFilling, inPlace, true, 0555, {Daemon, Daemon}, false, false, "signal"},
        // Replacing these would take them from their owner or group.
        {"another user's file shared through an ACL", "k.txt", {"A"}, "", 0, artOf(U"A"), 0660, 0660,
         {.user = Nobody}, inPlace, true, 0777, {Daemon, Daemon}, true},
        {"own file of a group the user is not in", "k.txt", {"A"}, "", 0, artOf(U"A"), 0664, 0664, {.user = Nobody},
         inPlace, true, 0777, {Nobody, Daemon}},
        {"append-only file", "k.txt", {"A"}, "", 2, "", 0644, 0644, {}, "quorvane-cli: 无法写入 ", true, 0, {0, 0},
         false, true},
        {"longest legal name", longName, {"A"}, "", 0, artOf(U"A"), 0644},
        {"named .png", "k.png", {"中A"}, "", 0, rendered("中A", {}, Format::Png), 0644},
        {"named .SVG", "k.SVG", {"中A"}, "", 0, rendered("中A", {}, Format::Svg), 0644},
        {"named .png, text asked for", "k.png", {"--format", "text", "A"}, "", 0, artOf(U"A"), 0644},
    };
    // The cases run as another user run a copy of the command, in a folder
    // that user can enter.
    std::optional<CliForAnotherUser> forAnotherUser;
    if (root)
        forAnotherUser.emplace();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root) {
            std::cout << "Skipped \"" << c.name << "\": needs root to make another user's file\n";
            continue;
        }
        Streams streams = c.streams;
        std::filesystem::path top = folder;
        if (streams.user != 0) {
            if (forAnotherUser->folder().empty()) {
                std::cout << "Skipped \"" << c.name << "\": neither " << std::filesystem::temp_directory_path()
                          << " nor /tmp lets another user in\n";
                continue;
            }
            top = forAnotherUser->folder();
            streams.program = forAnotherUser->program();
        }
        const std::filesystem::path place = top / std::to_string(i), file = place / c.file;
        std::filesystem::create_directory(place);
        // Writable by the other user the case runs as; sticky where it is
        // about another user's file.
        const mode_t folderMode = c.folderMode ? c.folderMode : streams.user == 0 ? 0755 : c.needsRoot ? 01777 : 0777;
        if (c.earlierMode != 0) {
            std::ofstream(file) << earlier;
            ::chmod(file.c_str(), c.earlierMode);
            if (c.needsRoot) {
                ASSERT_EQ(::chown(file.c_str(), c.owner.first, c.owner.second), 0);
            }
        }
        const std::string acl = sharedFileAcl(streams.user);
        if (c.sharedWithUser &&
            ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
            std::cout << "Skipped \"" << c.name << "\": the file system of " << place << " takes no ACLs\n";
            continue;
        }
        if (c.appendOnly && !setAppendOnly(file, true)) {
            std::cout << "Skipped \"" << c.name << "\": the file system of " << place << " has no append-only files\n";
            continue;
        }
        std::string preloaded;
        if (*c.fullDisk) {
            preloaded = forAnotherUser->share(streams.preload);
            streams.preload = preloaded.c_str();
            ::setenv("QUORVANE_FULL_DISK", c.fullDisk, 1);
            ::setenv("QUORVANE_FULL_FILE", file.c_str(), 1);
        }
        ::chmod(place.c_str(), folderMode);
        std::vector<std::string> arguments{"-o", file};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CliRun run = runCli(arguments, c.input, streams);
        ::unsetenv("QUORVANE_FULL_DISK");
        ::unsetenv("QUORVANE_FULL_FILE");
        ::chmod(place.c_str(), 0755);
        if (c.appendOnly)
            setAppendOnly(file, false);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.substr(0, c.error.size()), c.error);
        if (c.mode == 0) {
            EXPECT_FALSE(std::filesystem::exists(file));
            EXPECT_TRUE(std::filesystem::is_empty(place));
            continue;
        }
        EXPECT_EQ(readFile(file), c.content.empty() ? earlier : c.content);
        struct stat status {};
        EXPECT_EQ(::stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.mode);
        if (c.needsRoot) {
            EXPECT_EQ(status.st_uid, c.owner.first);
            EXPECT_EQ(status.st_gid, c.owner.second);
        }
        // Nothing else: no temporary file left behind.
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(place))
            left.push_back(entry.path().filename());
        EXPECT_EQ(left, std::vector<std::string>{c.file});
    }
}

// A symbolic link is followed: its target gets the art, the link stays.
TEST_F(CliOutputFile, ReplacesTheTargetOfALink)
{
    std::filesystem::create_directory(folder / "real");
    std::ofstream(folder / "real" / "art.txt") << "earlier";
    std::filesystem::create_symlink("real/art.txt", folder / "link.txt");
    const CliRun run = runCli({"-o", folder / "link.txt", "A"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.txt"));
    EXPECT_EQ(readFile(folder / "real" / "art.txt"), artOf(U"A"));
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"link.txt", "real"}));
}

// A run that fails part-way through the file, the disk full or the picture's
// encoder failing after its rows were written, ends with status 3 and leaves
// the earlier file as it was, with no temporary file beside it.
TEST_F(CliOutputFile, FailedWriteKeepsTheEarlierFile)
{
    Streams fileTooLarge;
    fileTooLarge.fileSize = 10000;
    Streams pngFailing;
    pngFailing.preload = QUORVANE_PNG_FAILING_AT_END;
    const std::string text = folder / "art.txt";
    const std::string png = folder / "art.png";
    const struct {
        std::string file;
        std::vector<std::string> arguments;
        std::string input;
        Streams streams;
        std::string message;
    } cases[] = {
        {text, {"--vertical", "-o", text}, std::string(200, 'A') + "\n", fileTooLarge,
         "写入 " + text + " 失败：" + std::strerror(EFBIG)},
        {png, {"--format", "png", "-o", png, "中A"}, "", pngFailing, "无法写出 PNG 图片：libpng refused by the test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(c.file) << "earlier";
        const CliRun run = runCli(c.arguments, c.input, c.streams);
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.err, "quorvane-cli: " + c.message + "\n");
        EXPECT_EQ(readFile(c.file), "earlier");
        EXPECT_EQ(filesInFolder(), std::vector<std::string>{std::filesystem::path(c.file).filename()});
    }
}

// A thread that would draw beside the command's own cannot start, or cannot
// open its font (no more tasks allowed, out of memory): the others, the
// command's own among them, draw its share, and the -o file gets the whole
// batch, as it would from one thread.
TEST_F(CliOutputFile, ABatchIsWholeWhenADrawingThreadCannotGetGoing)
{
    const Batch batch = batchOf(1000);
    const std::string file = folder / "art.txt";
    const struct {
        const char* variable;
        const char* failingFrom;
    } cases[] = {
        {"QUORVANE_FACES_FAILING_FROM", "2"},    // every font but the command's own
        {"QUORVANE_THREADS_FAILING_FROM", "1"},  // every thread
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        std::ofstream(file) << "earlier";
        ::setenv(c.variable, c.failingFrom, 1);
        const CliRun run =
            runCli({"-o", file}, batch.input, {.preload = QUORVANE_DRAWING_RESOURCES_FAILING, .secondsAllowed = 60});
        ::unsetenv(c.variable);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, batch.err);
        const std::string written = readFile(file);
        EXPECT_EQ(written.size(), batch.out.size());
        EXPECT_TRUE(written == batch.out);  // too large to be shown
    }
}

// Signals that end a command unless it handles them, as a user, a shell or
// a pipeline sends them.
constexpr int FatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM};

// A run of the command that goes on while the test acts on it: standard
// input is a pipe the test writes, standard output and error go to files.
class RunningCli {
public:
    RunningCli(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
               bool withoutUnnamedFiles = false)
        : out_(folder / "running.out"), err_(folder / "running.err")
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || err < 0 || ::dup2(ends[0], STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
                ::dup2(err, STDERR_FILENO) < 0 || ::close(ends[1]) != 0)
                ::_exit(127);
            // As a command started from an interactive shell has them,
            // whatever the test runner was started with; no core dumps.
            for (const int signal : FatalSignals)
                std::signal(signal, SIG_DFL);
            const rlimit noCore{0, 0};
            if (::setrlimit(RLIMIT_CORE, &noCore) != 0 || (withoutUnnamedFiles && !refuseUnnamedFiles()))
                ::_exit(127);
            execCli(arguments);
        }
        ::close(ends[0]);
        input_ = ends[1];
    }
    ~RunningCli()
    {
        if (input_ >= 0)
            ::close(input_);
        if (child_ > 0 && !waited_) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
    }

    void write(std::string_view bytes) { ASSERT_EQ(::write(input_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // Waits (a bounded time) until the command reads its standard input.
    bool waitUntilReading() const
    {
        return eventually([this] {
            std::ifstream syscall("/proc/" + std::to_string(child_) + "/syscall");
            std::string number, descriptor;
            syscall >> number >> descriptor;
            return number == "0" && descriptor == "0x0";  // read(0, …)
        });
    }
    void signal(int number) const { ::kill(child_, number); }
    // Ends the input and waits for the command; its wait status.
    int finish()
    {
        ::close(input_);
        input_ = -1;
        int status = 0;
        ::waitpid(child_, &status, 0);
        waited_ = true;
        return status;
    }
    std::string out() const { return readFile(out_); }
    std::string err() const { return readFile(err_); }

    // Whether the condition comes true within ten seconds.
    template <typename Condition>
    static bool eventually(Condition condition)
    {
        for (int tries = 0; tries < 1000; ++tries, ::usleep(10'000))
            if (condition())
                return true;
        return false;
    }

private:
    std::filesystem::path out_, err_;
    pid_t child_ = -1;
    int input_ = -1;
    bool waited_ = false;
};

// A signal while the art is being written: the command dies of it, the
// earlier file stays and no temporary file is left. The temporary file has
// no name at all where the file system allows; elsewhere it has one, which
// the command removes before it dies.
TEST_F(CliOutputFile, SignalLeavesNoTemporaryFile)
{
    for (const bool unnamed : {true, false}) {
        if (!unnamed && !canRefuseUnnamedFiles()) {
            std::cout << "Skipped the named temporary files: no seccomp filter can be set here\n";
            continue;
        }
        for (const int signal : FatalSignals) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (unnamed ? "" : ", no unnamed files"));
            const std::filesystem::path place = folder / (std::to_string(signal) + (unnamed ? "" : "-named"));
            std::filesystem::create_directory(place);
            std::ofstream(place / "art.txt") << "earlier";
            RunningCli run({"-o", place / "art.txt"}, folder, !unnamed);
            run.write("A\n");
            ASSERT_TRUE(run.waitUntilReading());
            std::size_t entries = 0;
            for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(place))
                ++entries;
            EXPECT_EQ(entries, unnamed ? 1u : 2u);  // the file, and a named temporary replacement
            run.signal(signal);
            const int status = run.finish();
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            EXPECT_EQ(readFile(place / "art.txt"), "earlier");
            std::vector<std::string> left;
            for (const auto& entry : std::filesystem::directory_iterator(place))
                left.push_back(entry.path().filename());
            EXPECT_EQ(left, std::vector<std::string>{"art.txt"});
        }
    }
}

// A name of -o that is a stream or a device is written through, as the
// shell's > would: the file the shell opened keeps what it had and gets
// the art where the shell's other commands write theirs.
TEST_F(CliOutputFile, WritesThroughStreamsAndDevices)
{
    ASSERT_EQ(::setenv("CLI", QUORVANE_CLI, 1), 0);
    const std::string art = artOf(U"A");
    const struct {
        std::string name, script, content;
    } cases[] = {
        {"appended to", R"(printf 'line 1\nline 2\n' > f; "$CLI" -o /dev/stdout A >> f)", "line 1\nline 2\n" + art},
        {"in a group", R"({ echo header; "$CLI" -o /dev/stdout A; echo footer; } > f)", "header\n" + art + "footer\n"},
        {"/proc/self/fd/1", R"(echo header > f; "$CLI" -o /proc/self/fd/1 A >> f)", "header\n" + art},
        {"/dev/fd/3", R"(echo header > f; "$CLI" -o /dev/fd/3 A 3>> f)", "header\n" + art},
        {"standard output's own file", R"(echo header > f; "$CLI" -o f A >> f)", "header\n" + art},
        {"/dev/stderr", R"("$CLI" -o /dev/stderr A 2> f)", art},
        {"a pipe", R"("$CLI" -o /dev/stdout A | cat > f)", art},
        // Should the command fail without opening the FIFO, the test does,
        // so that the reader ends.
        {"a FIFO", R"(mkfifo p; cat p > f & "$CLI" -o p A || { : > p; false; }; wait; rm p)", art},
        {"/dev/null", R"("$CLI" -o /dev/null A > f)", ""},
    };
    for (const auto& [name, script, content] : cases) {
        SCOPED_TRACE(name);
        const std::filesystem::path place = folder / std::to_string(&name - &cases[0].name);
        std::filesystem::create_directory(place);
        const int status = std::system(("cd '" + place.string() + "' && { " + script + "; }").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(readFile(place / "f"), content);
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(place))
            left.push_back(entry.path().filename());
        EXPECT_EQ(left, std::vector<std::string>{"f"});
    }
}

std::string attribute(const std::filesystem::path& file, const char* name)
{
    std::string value(4096, '\0');
    const ssize_t size = ::getxattr(file.c_str(), name, value.data(), value.size());
    value.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
    return value;
}

// The file replaced keeps the ACL that shares it and its other extended
// attributes.
TEST_F(CliOutputFile, KeepsACLsAndExtendedAttributes)
{
    const std::filesystem::path file = folder / "shared.txt";
    std::ofstream(file) << "earlier";
    const std::string acl = sharedFileAcl();
    if (::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
        ::setxattr(file.c_str(), "user.note", "kept", 4, 0) != 0)
        GTEST_SKIP() << "the file system of " << folder << " takes no ACLs or user attributes: " << std::strerror(errno);
    const std::string aclBefore = attribute(file, "system.posix_acl_access");
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const CliRun run = runCli({"-o", file, "A"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(file), artOf(U"A"));
    EXPECT_EQ(attribute(file, "system.posix_acl_access"), aclBefore);
    EXPECT_EQ(attribute(file, "user.note"), "kept");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"shared.txt"});
}

// Running out of memory ends the run with a message and status 3; the file
// stays as it was, and no temporary file is left, named or not.
TEST_F(CliOutputFile, RunningOutOfMemoryKeepsTheEarlierFile)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers map terabytes of shadow";
#endif
    // A picture keeps its texts until it is drawn: this one's text does not fit.
    const std::string text = std::string(50 << 20, 'A') + "\n";
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary file" : "named temporary file");
        if (!unnamed && !canRefuseUnnamedFiles()) {
            std::cout << "Skipped the named temporary file: no seccomp filter can be set here\n";
            continue;
        }
        std::ofstream(folder / "old.svg") << "earlier";
        const CliRun run = runCli({"--vertical", "-o", folder / "old.svg"}, text,
                                  {.addressSpace = 32 << 20, .refuseUnnamedFiles = !unnamed});
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.err, "quorvane-cli: 内存不足\n");
        EXPECT_EQ(readFile(folder / "old.svg"), "earlier");
        EXPECT_EQ(filesInFolder(), std::vector<std::string>{"old.svg"});
    }
}

// Another program may rewrite a font file while a batch draws with it (an
// editor saving it, cp over it): the run goes on with the font it read.
TEST_F(CliOutputFile, FontFileRewrittenDuringARun)
{
    const std::filesystem::path font = folder / "font.ttf";
    std::filesystem::copy_file(QUORVANE_OTHER_FONT, font);
    RunningCli run({"--font", font, "-s#", "--blank=."}, folder);
    run.write("A\n");
    ASSERT_TRUE(run.waitUntilReading());
    // Cut short and filled anew in place, as cp does.
    std::filesystem::resize_file(font, 0);
    std::filesystem::copy_file(QUORVANE_TEST_FONTS "/broken-glyph.ttf", font,
                               std::filesystem::copy_options::overwrite_existing);
    run.write("Bg\n");
    const int status = run.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << " " << run.err();
    Font other = Font::fromFile(QUORVANE_OTHER_FONT);
    EXPECT_EQ(run.out(), textArt(other, "A", "#", ".") + "\n" + textArt(other, "Bg", "#", "."));
}

// Whether the condition comes true within ten seconds.
template <typename Condition>
bool eventually(Condition condition)
{
    return RunningCli::eventually(condition);
}

// A line's art is written as soon as the line is read when more input is
// not at hand (a pipe whose writer paused), in every way lines are drawn:
// in chunks, after a burst of more than a chunk, one text after another.
TEST_F(CliOutputFile, ArtOfALineComesBeforeTheNextLine)
{
    std::string burst, burstArt;
    for (int line = 0; line < 70; ++line) {
        burst += "AB\n";
        burstArt += (line > 0 ? "\n" : "") + artOf(U"AB");
    }
    const struct {
        std::vector<std::string> arguments;
        std::string first, firstArt, second, secondArt;
    } cases[] = {
        {{}, "中A\n", artOf(U"中A"), "B\n", artOf(U"B")},
        {{}, burst, burstArt, "B\n", artOf(U"B")},
        {{"--format=ansi"}, "中\n", rendered("中", {}, Format::Ansi), "B\n", rendered("B", {}, Format::Ansi)},
        {{"--vertical"}, "中A\n", rendered("中A", {Arrangement::Vertical}, Format::Text), "B\n",
         rendered("B", {Arrangement::Vertical}, Format::Text)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments) + " " + c.first.substr(0, 8));
        RunningCli run(c.arguments, folder);
        run.write(c.first);
        EXPECT_TRUE(eventually([&] { return run.out() == c.firstArt; })) << run.out().size();
        run.write(c.second);
        EXPECT_TRUE(eventually([&] { return run.out() == c.firstArt + "\n" + c.secondArt; }));
        const int status = run.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(run.err(), "");
    }
}

// In a terminal, the art of a line that is typed shows before the next line
// is typed, and Ctrl-D ends the input.
TEST(Cli, TerminalShowsALinesArtBeforeTheNextIsTyped)
{
    int terminal = -1, user = -1;
    ASSERT_EQ(::openpty(&user, &terminal, nullptr, nullptr, nullptr), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setsid() < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0 || ::dup2(terminal, STDIN_FILENO) < 0 ||
            ::dup2(terminal, STDOUT_FILENO) < 0 || ::setenv("TERM", "xterm", 1) != 0 || ::unsetenv("NO_COLOR") != 0)
            ::_exit(127);
        execCli({});
    }
    ::close(terminal);
    std::string shown;
    // Reads what the terminal shows until it holds the text (or ten seconds pass).
    const auto shows = [&](const std::string& text) {
        return eventually([&] {
            char bytes[4096];
            pollfd ready{user, POLLIN, 0};
            while (::poll(&ready, 1, 0) > 0) {
                const ssize_t got = ::read(user, bytes, sizeof bytes);
                if (got <= 0)
                    break;
                shown.append(bytes, static_cast<std::size_t>(got));
            }
            std::erase(shown, '\r');
            return shown.find(text) != std::string::npos;
        });
    };
    const auto type = [&](std::string_view keys) { ASSERT_EQ(::write(user, keys.data(), keys.size()), ssize_t(keys.size())); };
    type("中A\n");
    EXPECT_TRUE(shows(rendered("中A", {}, Format::Ansi))) << shown;
    type("B\n");
    // The terminal echoes the line typed, before the empty line between texts.
    EXPECT_TRUE(shows("B\n\n" + rendered("B", {}, Format::Ansi))) << shown;
    type("\x04");
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(user);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// -c puts the text art, as a pipe gets it, on the clipboard while the
// terminal shows its own art: through xclip under X, else through the
// terminal (OSC 52), and says so when neither is there.
std::string base64(std::string_view bytes)
{
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    std::uint32_t bits = 0;
    int held = 0;
    for (const unsigned char byte : bytes) {
        bits = bits << 8 | byte;
        for (held += 8; held >= 6; held -= 6)
            encoded += Digits[bits >> (held - 6) & 0x3F];
    }
    if (held > 0)
        encoded += Digits[bits << (6 - held) & 0x3F];
    return encoded + std::string((4 - encoded.size() % 4) % 4, '=');
}

TEST(Cli, CopiesTheTextArt)
{
    ASSERT_EQ(::setenv("CLI", QUORVANE_CLI, 1), 0);
    const auto folder = std::filesystem::temp_directory_path() / ("quorvane-cli-copy-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto shell = [&](const std::string& script) {
        const int status = std::system(("cd '" + folder.string() + "' && { " + script + "; }").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    if (shell("command -v xvfb-run >/dev/null && command -v xclip >/dev/null") == 0) {
        // xclip serves the clipboard from a process of its own, which may
        // take the selection a moment after the command has ended.
        EXPECT_EQ(shell(R"(xvfb-run -a sh -c '"$CLI" -c --format=ansi 中A > shown && for try in $(seq 50); do xclip -o -selection clipboard > copied 2>/dev/null && break; sleep 0.1; done')"), 0);
        EXPECT_EQ(readFile(folder / "shown"), rendered("中A", {}, Format::Ansi));
        EXPECT_EQ(readFile(folder / "copied"), artOf(U"中A"));
    } else {
        std::cout << "Skipped copying through xclip: needs xvfb-run and xclip\n";
    }
    // No desktop and no terminal.
    EXPECT_EQ(shell(R"(DISPLAY= WAYLAND_DISPLAY= setsid "$CLI" -c A < /dev/null > shown 2> told)"), 2);
    EXPECT_EQ(readFile(folder / "shown"), "");
    EXPECT_EQ(readFile(folder / "told"),
              "quorvane-cli: 无法复制到剪贴板：没有找到 wl-copy、xclip 或 xsel（或没有图形界面），也没有终端可以接收\n");

    // A display that accepts but never answers: xclip neither reads nor
    // ends. The command gives up on it, ends it and says which display it
    // was, whether the text fitted the pipe or not.
    std::filesystem::create_directory(folder / "bin");
    std::ofstream(folder / "bin" / "xclip") << "#!/bin/sh\necho $$ > xclip.pid\nexec sleep 600\n";
    std::filesystem::permissions(folder / "bin" / "xclip", std::filesystem::perms::owner_all);
    for (const char* arguments : {"A", "--wrap 12 < long"}) {
        SCOPED_TRACE(arguments);
        std::ofstream(folder / "long") << std::string(3000, 'A') << "\n";  // more art than a pipe holds
        EXPECT_EQ(shell(std::string(R"(PATH="$PWD/bin:$PATH" DISPLAY=:77 WAYLAND_DISPLAY= "$CLI" -c )") + arguments +
                        " > shown 2> told"),
                  3);
        EXPECT_EQ(readFile(folder / "told"),
                  "quorvane-cli: 用 xclip 复制到剪贴板失败：xclip 在 5 秒内没有完成（显示 :77 没有回应）\n");
        EXPECT_NE(shell("kill -0 $(cat xclip.pid) 2>/dev/null"), 0) << "xclip left running";
    }
    std::filesystem::remove_all(folder);

    // No desktop, but a terminal: it is asked to copy.
    int terminal = -1, user = -1;
    ASSERT_EQ(::openpty(&user, &terminal, nullptr, nullptr, nullptr), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setsid() < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0 || ::dup2(terminal, STDOUT_FILENO) < 0 ||
            ::setenv("TERM", "xterm", 1) != 0 || ::unsetenv("DISPLAY") != 0 || ::unsetenv("WAYLAND_DISPLAY") != 0)
            ::_exit(127);
        execCli({"-c", "中A"});
    }
    ::close(terminal);
    std::string shown;
    char bytes[4096];
    for (ssize_t got; (got = ::read(user, bytes, sizeof bytes)) > 0;)
        shown.append(bytes, static_cast<std::size_t>(got));
    ::close(user);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::erase(shown, '\r');
    EXPECT_EQ(shown, rendered("中A", {}, Format::Ansi) + "\x1b]52;c;" + base64(artOf(U"中A")) + "\x07");
}

}  // namespace
}  // namespace quorvane
