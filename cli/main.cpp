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

// What a run does, resolved from the options and from where standard output
// goes: the art's format and layout, the font, the destination, the
// clipboard.
struct Plan {
    quorvane::Format format;
    quorvane::Layout layout;
    quorvane::Font font;
    std::optional<std::string> outputFile;  // none: standard output
    std::optional<cli::Clipboard> clipboard;
};

// The -o file, unless it names standard output itself, which is then
// written as if it were not given.
std::optional<std::string> outputFileOf(const cli::Options& options)
{
    if (options.outputFile && cli::ownDescriptorNamed(*options.outputFile) == STDOUT_FILENO)
        return std::nullopt;
    return options.outputFile;
}

// Art the user laid out (-w, --wrap, --vertical) is drawn as asked; a
// one-line text is cut to fit the terminal it is shown in.
quorvane::Layout layoutFor(const cli::Options& options, bool toTerminal)
{
    quorvane::Layout layout = options.layout;
    if (toTerminal && cli::terminalIsKnown(std::getenv("TERM")) && layout.arrangement == quorvane::Arrangement::Line)
        layout.maxColumns = terminalColumns();
    return layout;
}

// The plan of the options, or nothing (told on standard error) when the run
// cannot go ahead: PNG to a terminal, a font that does not open, no
// clipboard to be had.
std::optional<Plan> planOf(const cli::Options& options)
{
    std::optional<std::string> outputFile = outputFileOf(options);
    const bool toTerminal = !outputFile && ::isatty(STDOUT_FILENO);
    const quorvane::Format format = cli::chosenFormat(
        options, outputFile, toTerminal && cli::terminalTakesEscapes(std::getenv("TERM"), std::getenv("NO_COLOR")));
    if (format == quorvane::Format::Png && toTerminal) {
        cli::fail("PNG 图片不能写到终端：请用 -o 文件.png，或把标准输出重定向到文件");
        return std::nullopt;
    }
    noteUnusedOptions(options, format);
    cli::noteLineUp(options, format);
    std::optional<quorvane::Font> font;
    try {
        font.emplace(options.fontFile ? quorvane::Font::fromFile(*options.fontFile, options.size, options.fontFace)
                                      : quorvane::Font::builtIn(options.size, options.fontStyle));
    } catch (const quorvane::FontError& error) {
        cli::fail(error.what());
        return std::nullopt;
    }
    std::optional<cli::Clipboard> clipboard;
    std::string problem;
    if (options.copy && !(clipboard = cli::Clipboard::find(problem))) {
        cli::fail(problem);
        return std::nullopt;
    }
    return Plan{.format = format,
                .layout = layoutFor(options, toTerminal),
                .font = std::move(*font),
                .outputFile = std::move(outputFile),
                .clipboard = std::move(clipboard)};
}

// Draws the texts to the output, and their text art to the clipboard too
// when the plan has one.
cli::Rendered drawTo(cli::Output& out, const cli::Options& options, Plan& plan)
{
    const cli::Drawing drawing{.texts = options.texts, .layout = plan.layout, .format = plan.format, .style = options.style};
    if (!plan.clipboard)
        return cli::renderAll(drawing, plan.font, out);
    std::string copied;
    const cli::Rendered rendered = cli::renderAllCopying(drawing, plan.font, out, copied);
    if (!copied.empty()) {
        out.flush();
        plan.clipboard->copy(copied);
    }
    return rendered;
}

// Draws into the -o file, which is put in place only when complete and
// holding art: when no text was generated the earlier file stays.
int drawToFile(const cli::Options& options, Plan& plan)
{
    std::string problem;
    std::optional<cli::OutputFile> file = cli::OutputFile::create(*plan.outputFile, problem);
    if (!file) {
        cli::fail(problem);
        return cli::ExitUsage;
    }
    cli::Output out(file->descriptor(), file->writingArt());
    const cli::Rendered rendered = drawTo(out, options, plan);
    out.flush();
    if (rendered.wroteArt)
        file->commit();
    return rendered.status;
}

int runPlan(const cli::Options& options, Plan& plan, cli::Output& out)
{
    try {
        return plan.outputFile ? drawToFile(options, plan) : drawTo(out, options, plan).status;
    } catch (const quorvane::FontError& error) {
        // A glyph that fails to load while drawing: the font is unusable.
        cli::fail(options.fontFile ? "字体文件 " + *options.fontFile + "：" + error.what() : error.what());
        return cli::ExitUsage;
    }
}

int run(const cli::Options& options, cli::Output& out)
{
    if (options.help) {
        out.write(cli::usage());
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
    if (options.listStyles) {
        out.write(cli::styleLines());
        return cli::ExitGenerated;
    }
    std::optional<Plan> plan = planOf(options);
    return plan ? runPlan(options, *plan, out) : cli::ExitUsage;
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
