// quorvane-cli: dot-matrix text art from the command line.
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "generation/generate.h"
#include "generation/utf8.h"

namespace {

constexpr int ExitGenerated = 0;
constexpr int ExitRejected = 1;
constexpr int ExitUsage = 2;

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

退出状态：0 全部生成；1 有文字被拒绝（空的、过长或不是 UTF-8）；2 用法错误或字体无法加载。
)";

struct Options {
    std::string symbol = "\u2587";
    std::string blank{quorvane::BlankCell};
    std::optional<std::string> fontFile;
    std::vector<std::string> texts;  // from the arguments; none means standard input
    bool help = false;
    bool version = false;
};

// Plain stdio throughout: in this statically linked command the iostream
// objects would be set up on every start.
void printLine(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
}

void fail(const std::string& message)
{
    printLine(stderr, "quorvane-cli: " + message);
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
            fail(std::string("选项 ") + argv[optind - 1] + " 需要一个参数");
            return std::nullopt;
        default:
            fail(std::string("未知选项 ") + argv[optind - 1]);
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
    Printer(quorvane::Generator& generator, const Options& options)
        : generator_(generator), options_(options) {}

    bool print(std::string_view utf8Text)
    {
        const std::optional<std::u32string> text = quorvane::decodeUtf8(utf8Text);
        if (!text) {
            printLine(stderr, "输入的文字不是有效的 UTF-8 编码，已跳过。");
            return false;
        }
        const quorvane::Generation generation = generator_.generate(*text, options_.symbol, options_.blank);
        if (generation.outcome != quorvane::Outcome::Generated) {
            printLine(stderr, quorvane::message(generation.outcome));
            return false;
        }
        if (printedAny_)
            out_ += '\n';
        printedAny_ = true;
        for (const std::string& line : generation.lines) {
            out_ += line;
            out_ += '\n';
        }
        if (out_.size() >= FlushSize)
            flush();
        return true;
    }

    void flush()
    {
        std::fwrite(out_.data(), 1, out_.size(), stdout);
        std::fflush(stdout);
        out_.clear();
    }

private:
    static constexpr std::size_t FlushSize = 1 << 16;

    quorvane::Generator& generator_;
    const Options& options_;
    std::string out_;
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

// Reads lines of standard input without their LF or CRLF endings.
class LineReader {
public:
    LineReader() = default;
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    ~LineReader() { std::free(buffer_); }

    std::optional<std::string_view> next()
    {
        const ssize_t read = ::getline(&buffer_, &capacity_, stdin);
        if (read < 0)
            return std::nullopt;
        std::string_view line(buffer_, static_cast<std::size_t>(read));
        if (line.ends_with('\n'))
            line.remove_suffix(1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        return line;
    }

private:
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
};

}  // namespace

int main(int argc, char* argv[])
{
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        printLine(stderr, "用 quorvane-cli --help 查看用法。");
        return ExitUsage;
    }
    if (options->help) {
        std::fputs(Usage, stdout);
        return ExitGenerated;
    }
    if (options->version) {
        std::fputs("quorvane-cli " QUORVANE_VERSION "\n", stdout);
        return ExitGenerated;
    }

    std::optional<quorvane::Generator> generator;
    try {
        generator.emplace(options->fontFile ? quorvane::FontFace::fromFile(*options->fontFile)
                                            : quorvane::FontFace::embedded());
    } catch (const quorvane::FontError& error) {
        fail(error.what());
        return ExitUsage;
    }

    Printer printer(*generator, *options);
    bool allGenerated = true;
    try {
        if (!options->texts.empty()) {
            allGenerated = printer.print(joined(options->texts));
        } else {
            LineReader lines;
            while (const std::optional<std::string_view> line = lines.next())
                allGenerated = printer.print(*line) && allGenerated;
        }
    } catch (const quorvane::FontError& error) {
        // A glyph of the font that does not load: the font is unusable.
        printer.flush();
        fail(error.what());
        return ExitUsage;
    }
    printer.flush();
    return allGenerated ? ExitGenerated : ExitRejected;
}
