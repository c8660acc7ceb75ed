// SPDX-License-Identifier: GPL-2.0-or-later
// quorvane-cli: dot-matrix text art from the command line.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "cli/clipboard.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/output_file.h"
#include "cli/render.h"
#include "cli/symbols.h"
#include "version.h"

namespace cli = quorvane::cli;

namespace {

// A standard descriptor the command was started without is opened on
// /dev/null, so that no file the command opens takes its number (the -o
// file read as standard input, say). It is opened the other way round, as
// GNU tools do, so that reading a closed standard input or writing a closed
// standard output still fails as it did.
void openClosedStandardDescriptors()
{
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF)
            continue;
        const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (opened != descriptor)  // the lowest free number: it is
            ::_exit(cli::ExitIoFailure);
    }
}

// The width of the terminal on standard output: as the terminal tells it,
// else as the COLUMNS variable gives it; 0 when neither does.
int terminalColumns()
{
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    const char* columns = std::getenv("COLUMNS");
    return cli::parseColumns(columns ? columns : "").value_or(0);
}

// Options that the chosen format has no use for are said to be unused.
void noteUnusedOptions(const cli::Options& options, quorvane::Format format)
{
    if (format == quorvane::Format::Ansi && options.symbolChosen)
        cli::fail("ansi 格式用反显的格子画点，不用 -s 和 --blank 给的文字");
    if (quorvane::isPicture(format) && options.symbolChosen)
        cli::fail("svg 和 png 图片用方块画点，不用 -s 和 --blank 给的文字");
    if (!quorvane::isPicture(format) && options.pictureStyleChosen)
        cli::fail("--cell、--fg 和 --bg 只用于 svg 和 png 图片，text 和 ansi 格式不用它们");
}

// Draws into the -o file, which is put in place only when complete and
// holding art: when no text was generated the earlier file stays.
int renderToFile(const cli::Options& options, quorvane::Format format, quorvane::Font& font, std::string* copied)
{
    std::string problem;
    std::optional<cli::OutputFile> file = cli::OutputFile::create(*options.outputFile, problem);
    if (!file) {
        cli::fail(problem);
        return cli::ExitUsage;
    }
    cli::Output out(file->descriptor(), file->writingArt());
    const cli::Rendered rendered = cli::renderAll(options, format, font, out, copied);
    out.flush();
    if (rendered.wroteArt)
        file->commit();
    return rendered.status;
}

int run(cli::Options options, cli::Output& out)
{
    if (options.help) {
        out.write(cli::Usage);
        return cli::ExitGenerated;
    }
    if (options.version) {
        out.write("quorvane-cli");
        out.write(QuorvaneVersionNotice);
        return cli::ExitGenerated;
    }
    if (options.listSymbols) {
        out.write(cli::presetSymbolLines(options.style.blank));
        return cli::ExitGenerated;
    }
    // -o naming standard output itself: written as if it were not given.
    if (options.outputFile && cli::ownDescriptorNamed(*options.outputFile) == STDOUT_FILENO)
        options.outputFile.reset();
    const bool toTerminal = !options.outputFile && ::isatty(STDOUT_FILENO);
    const quorvane::Format format = cli::chosenFormat(
        options, toTerminal && cli::terminalTakesEscapes(std::getenv("TERM"), std::getenv("NO_COLOR")));
    if (format == quorvane::Format::Png && toTerminal) {
        cli::fail("PNG 图片不能写到终端：请用 -o 文件.png，或把标准输出重定向到文件");
        return cli::ExitUsage;
    }
    noteUnusedOptions(options, format);
    cli::noteLineUp(options, format);
    // Art the user laid out (-w, --wrap, --vertical) is drawn as asked; a
    // one-line text is cut to fit the terminal it is shown in.
    if (toTerminal && cli::terminalIsKnown(std::getenv("TERM")) &&
        options.layout.arrangement == quorvane::Arrangement::Line)
        options.layout.maxColumns = terminalColumns();
    std::optional<quorvane::Font> font;
    try {
        font.emplace(options.fontFile ? quorvane::Font::fromFile(*options.fontFile, options.size, options.fontFace)
                                      : quorvane::Font::builtIn(options.size));
    } catch (const quorvane::FontError& error) {
        cli::fail(error.what());
        return cli::ExitUsage;
    }
    std::optional<cli::Clipboard> clipboard;
    std::string problem;
    if (options.copy && !(clipboard = cli::Clipboard::find(problem))) {
        cli::fail(problem);
        return cli::ExitUsage;
    }
    try {
        std::string copied;
        const int status = options.outputFile ? renderToFile(options, format, *font, clipboard ? &copied : nullptr)
                                              : cli::renderAll(options, format, *font, out, clipboard ? &copied : nullptr).status;
        if (clipboard && !copied.empty()) {
            out.flush();
            clipboard->copy(copied);
        }
        return status;
    } catch (const quorvane::FontError& error) {
        // A glyph that fails to load while drawing: the font is unusable.
        cli::fail(options.fontFile ? "字体文件 " + *options.fontFile + "：" + error.what() : error.what());
        return cli::ExitUsage;
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    openClosedStandardDescriptors();
    const std::optional<cli::Options> options = cli::parseOptions(argc, argv);
    if (!options) {
        cli::printLine(stderr, "用 quorvane-cli --help 查看用法。");
        return cli::ExitUsage;
    }
    try {
        cli::Output out(STDOUT_FILENO);
        const int status = run(*options, out);
        out.close();
        return status;
    } catch (const cli::IoFailure& failure) {
        cli::fail(failure.what());
        return cli::ExitIoFailure;
    } catch (const std::bad_alloc&) {
        // Whatever was being made is given up; the -o file stays as it was.
        cli::fail("内存不足");
        return cli::ExitIoFailure;
    }
}
