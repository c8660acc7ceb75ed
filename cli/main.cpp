// quorvane-cli: dot-matrix text art from the command line.
#include <getopt.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/line_reader.h"
#include "cli/output.h"
#include "generation/generate.h"
#include "generation/utf8.h"

namespace cli = quorvane::cli;

namespace {

constexpr int ExitGenerated = 0;
constexpr int ExitRejected = 1;
constexpr int ExitUsage = 2;
constexpr int ExitIoFailure = 3;

// How much of a line of standard input is read: enough for one character
// more than the longest text (a character takes at most 4 bytes, and a
// piece may stop up to 3 bytes short to keep a character whole). A longer
// line is too long whatever its characters, and the generator tells so from
// these bytes alone; the rest is passed over unread into memory.
constexpr std::size_t JudgedLineBytes = (quorvane::MaxByteLength + 1) * 4 + 3;

constexpr const char* Usage = R"(用法：quorvane-cli [选项] [文字…]
把文字画成 12 × 12 点阵字符画：字体有笔画的点写成符号，没有的写成全角空格。
文字最多 6 个汉字或 12 个英文字母（按 GBK 编码计 12 个字节）。
给出多个文字参数时，以空格连成一段文字；没有文字参数时，标准输入的每一行是一段文字，逐行生成，
各段之间空一行。

选项：
  -s, --symbol 符号   有笔画的点所用的文字（默认 "▇"；可为空或多个字符）
      --blank 文字    没有笔画的点所用的文字（默认全角空格 "　"）
      --font 文件     改用这个 TrueType 字体文件绘制（默认用内置点阵字体）
  -h, --help          显示本帮助并退出
      --version       显示版本并退出
  --                  其后的参数都是文字

退出状态：0 全部生成；1 有文字被拒绝（空的、过长或不是 UTF-8）；2 用法错误或字体无法加载；
3 读取标准输入或写入标准输出失败（如磁盘已满、管道已断开）。
)";

struct Options {
    std::string symbol = "\u2587";
    std::string blank{quorvane::BlankCell};
    std::optional<std::string> fontFile;
    std::vector<std::string> texts;  // from the arguments; none means standard input
    bool help = false;
    bool version = false;
};

// Messages go to standard error through plain stdio: in this statically
// linked command the iostream objects would be set up on every start.
void printLine(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
}

void fail(const std::string& message)
{
    printLine(stderr, "quorvane-cli: " + message);
}

// The option getopt_long just refused, as the user wrote it. A short option
// may sit inside a group such as -xh, where the argument getopt is at is
// not the option; getopt names it in optopt. A long one is named by its
// whole argument, up to any "=value".
std::string offendingOption(char* argv[])
{
    const std::string_view argument = argv[optind - 1];
    if (optopt != 0 && !argument.starts_with("--"))
        return {'-', static_cast<char>(optopt)};
    return std::string(argument.substr(0, argument.find('=')));
}

std::optional<Options> parseOptions(int argc, char* argv[])
{
    enum { BlankOption = 1000, FontOption, VersionOption };
    static const option longOptions[] = {
        {"symbol", required_argument, nullptr, 's'}, {"blank", required_argument, nullptr, BlankOption},
        {"font", required_argument, nullptr, FontOption}, {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, VersionOption}, {nullptr, 0, nullptr, 0},
    };
    Options options;
    opterr = 0;
    for (int option; (option = getopt_long(argc, argv, ":s:h", longOptions, nullptr)) != -1;) {
        switch (option) {
        case 's': options.symbol = optarg; break;
        case BlankOption: options.blank = optarg; break;
        case FontOption: options.fontFile = optarg; break;
        case 'h': options.help = true; break;
        case VersionOption: options.version = true; break;
        case ':':
            fail("选项 " + offendingOption(argv) + " 需要一个参数");
            return std::nullopt;
        default:
            fail("未知选项 " + offendingOption(argv));
            return std::nullopt;
        }
    }
    for (int i = optind; i < argc; ++i)
        options.texts.emplace_back(argv[i]);
    return options;
}

// Writes the art of one text to standard output, or its rejection to
// standard error; says whether it was generated.
class Printer {
public:
    Printer(quorvane::Generator& generator, const Options& options, cli::Output& out)
        : generator_(generator), options_(options), out_(out) {}

    // `where` names the text in messages ("第 3 行：" for a line of a
    // batch, empty for the arguments).
    bool print(std::string_view utf8Text, std::string_view where)
    {
        const std::optional<std::u32string> text = quorvane::decodeUtf8(utf8Text);
        if (!text) {
            fail(std::string(where) + "输入的文字不是有效的 UTF-8 编码，已跳过。");
            return false;
        }
        const quorvane::Generation generation = generator_.generate(*text, options_.symbol, options_.blank);
        if (generation.outcome != quorvane::Outcome::Generated) {
            fail(std::string(where) + std::string(quorvane::message(generation.outcome)));
            return false;
        }
        if (printedAny_)
            out_.write("\n");
        printedAny_ = true;
        for (const std::string& line : generation.lines)
            out_.writeLine(line);
        return true;
    }

private:
    quorvane::Generator& generator_;
    const Options& options_;
    cli::Output& out_;
    bool printedAny_ = false;
};

std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += words[i];
    }
    return text;
}

// Prints the art of the texts, from the arguments or else from the lines of
// standard input, and gives the exit status.
int generateAll(const Options& options, quorvane::Generator& generator, cli::Output& out)
{
    Printer printer(generator, options, out);
    bool allGenerated = true;
    if (!options.texts.empty()) {
        allGenerated = printer.print(joined(options.texts), "");
    } else {
        cli::LineReader lines(STDIN_FILENO);
        while (lines.nextLine()) {
            const std::string where = "第 " + std::to_string(lines.lineNumber()) + " 行：";
            allGenerated = printer.print(lines.nextPiece(JudgedLineBytes), where) && allGenerated;
        }
    }
    return allGenerated ? ExitGenerated : ExitRejected;
}

int run(const Options& options, cli::Output& out)
{
    if (options.help) {
        out.write(Usage);
        return ExitGenerated;
    }
    if (options.version) {
        out.write("quorvane-cli " QUORVANE_VERSION "\n");
        return ExitGenerated;
    }
    std::optional<quorvane::Generator> generator;
    try {
        generator.emplace(options.fontFile ? quorvane::FontFace::fromFile(*options.fontFile)
                                           : quorvane::FontFace::embedded());
    } catch (const quorvane::FontError& error) {
        fail(error.what());
        return ExitUsage;
    }
    return generateAll(options, *generator, out);
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        printLine(stderr, "用 quorvane-cli --help 查看用法。");
        return ExitUsage;
    }
    try {
        cli::Output out(STDOUT_FILENO);
        const int status = run(*options, out);
        out.close();
        return status;
    } catch (const cli::IoFailure& failure) {
        fail(failure.what());
        return ExitIoFailure;
    }
}
