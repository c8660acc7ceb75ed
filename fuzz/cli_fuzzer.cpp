// SPDX-License-Identifier: GPL-2.0-or-later
// quorvane-cli's input handling: its command line built from the input, and
// standard input read line by line. The input is a header (see Input), the
// arguments each ended by a NUL, then the bytes of standard input, which
// may be repeated to make long lines or many lines. Standard input is an
// anonymous memory file; nothing else is opened, and the -o and --font
// files the arguments may name are never touched. Standard input of more
// than MaxDrawnBytes is read but not drawn: a fuzzing build draws every
// banner twice (see QUORVANE_SELF_CHECK), and a megabyte took a minute.
//
// Checked on every input:
//  - the line reader gives the lines of the input (split at LF, without a
//    leading byte order mark or the CR before a line's end) in pieces that
//    stay within their bound and keep characters whole, also when a line is
//    passed over after its first piece;
//  - the command line is refused with exactly one message, made safe for a
//    terminal, or read into options that a command line written back from
//    them reads into again;
//  - quorvane-cli draws the lines or arguments as the renderer draws them,
//    tells each text it rejects or draws with missing characters on a line
//    of its own, numbered, and exits with the status those call for.
#include <sys/mman.h>
#include <unistd.h>

#include <getopt.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/line_reader.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/render.h"
#include "fuzz/fuzz_check.h"
#include "generation/quorvane.h"

namespace {

namespace cli = quorvane::cli;
using quorvane::Arrangement;
using quorvane::Result;

// ---- The input

constexpr std::size_t MaxArguments = 8;
constexpr std::size_t MaxStreamBytes = std::size_t{1} << 20;
constexpr std::size_t MaxDrawnBytes = 4096;

struct Input {
    std::vector<std::string> arguments;  // after the program's name
    std::string stream;                   // standard input
    std::size_t pieceBytes;               // what the line reader is asked for a piece
    bool firstPieceOnly;                  // each line passed over after its first piece
};

// Header: the number of arguments (low bits) and whether lines are passed
// over after a piece (high bit); the piece bound; how many times standard
// input's bytes repeat, in 64s.
Input decode(std::string_view bytes)
{
    const auto next = [&bytes]() -> std::uint8_t {
        if (bytes.empty())
            return 0;
        const auto byte = static_cast<std::uint8_t>(bytes.front());
        bytes.remove_prefix(1);
        return byte;
    };
    Input input;
    const std::uint8_t shape = next();
    input.firstPieceOnly = shape & 0x80;
    // 255 stands for the default bound; any other value is clamped to the
    // least piece the reader allows.
    const std::uint8_t pieceBytes = next();
    input.pieceBytes = pieceBytes == 255 ? cli::LineReader::BlockSize - 1 : pieceBytes;
    const std::size_t repeats = 1 + std::size_t{next()} * 64;
    for (std::size_t i = 0; i < (shape & 0x7F) % MaxArguments && !bytes.empty(); ++i) {
        const std::size_t end = bytes.find('\0');
        input.arguments.emplace_back(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    for (std::size_t i = 0; i < repeats && input.stream.size() + bytes.size() <= MaxStreamBytes; ++i)
        input.stream += bytes;
    return input;
}

// An anonymous memory file holding standard input; read from its start
// again for each pass.
int streamHolding(const std::string& bytes)
{
    static const int descriptor = ::memfd_create("standard-input", 0);
    QUORVANE_FUZZ_CHECK(descriptor >= 0);
    QUORVANE_FUZZ_CHECK(::ftruncate(descriptor, 0) == 0);
    QUORVANE_FUZZ_CHECK(::pwrite(descriptor, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));
    return descriptor;
}

int rewound(int descriptor)
{
    QUORVANE_FUZZ_CHECK(::lseek(descriptor, 0, SEEK_SET) == 0);
    return descriptor;
}

std::string contentOf(int descriptor)
{
    std::string bytes;
    char block[1 << 14];
    rewound(descriptor);
    for (ssize_t got; (got = ::read(descriptor, block, sizeof block)) > 0;)
        bytes.append(block, static_cast<std::size_t>(got));
    return bytes;
}

// ---- The line reader

// The lines of the stream, from its description in the reader's header.
std::vector<std::string> linesOf(std::string_view stream)
{
    if (stream.starts_with("\xEF\xBB\xBF"))
        stream.remove_prefix(3);
    std::vector<std::string> lines;
    while (!stream.empty()) {
        const std::size_t end = stream.find('\n');
        std::string_view line = stream.substr(0, end);
        stream.remove_prefix(end == std::string_view::npos ? stream.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.emplace_back(line);
    }
    return lines;
}

// Whether the line's bytes up to `end` stop inside a character that the
// bytes after it complete.
bool splitsCharacter(std::string_view line, std::size_t end)
{
    for (std::size_t start = end; start > 0 && end - start < 4;) {
        --start;
        const std::size_t length = quorvane::utf8SequenceLength(static_cast<unsigned char>(line[start]));
        if (length > 0)
            return start + length > end && quorvane::decodeUtf8(line.substr(start, length));
    }
    return false;
}

// The current line, or its first piece, checked piece by piece as they come
// (each is valid only until the next is asked for): a piece before the last
// of its line holds as many bytes as it may, but for the bytes of a
// character that would not fit whole.
std::string readLine(cli::LineReader& reader, const Input& input, std::string_view expected)
{
    const std::size_t bound =
        std::clamp(input.pieceBytes, cli::LineReader::MinPieceBytes, cli::LineReader::BlockSize - 1);
    std::string line;
    for (std::string_view piece; !(piece = reader.nextPiece(input.pieceBytes)).empty();) {
        QUORVANE_FUZZ_CHECK(piece.size() <= bound);
        line += piece;
        if (line.size() < expected.size())
            QUORVANE_FUZZ_CHECK(piece.size() + 3 >= bound && !splitsCharacter(expected, line.size()));
        if (input.firstPieceOnly)
            break;
    }
    return line;
}

void checkLineReader(const Input& input, int stream)
{
    const std::vector<std::string> expected = linesOf(input.stream);
    cli::LineReader reader(rewound(stream));
    std::size_t count = 0;
    for (; reader.nextLine(); ++count) {
        QUORVANE_FUZZ_CHECK(count < expected.size() && reader.lineNumber() == count + 1);
        const std::string line = readLine(reader, input, expected[count]);
        QUORVANE_FUZZ_CHECK(input.firstPieceOnly ? expected[count].starts_with(line) : line == expected[count]);
    }
    QUORVANE_FUZZ_CHECK(count == expected.size());
}

// ---- The command line

// Messages of the command (cli::fail) written into memory instead of
// standard error for as long as it lives: glibc's stderr is a variable.
class CapturedMessages {
public:
    CapturedMessages() : saved_(stderr) { stderr = ::open_memstream(&bytes_, &size_); }
    ~CapturedMessages()
    {
        std::fclose(stderr);
        stderr = saved_;
        std::free(bytes_);
    }
    // Each line the command wrote, without its line feed.
    std::vector<std::string> lines()
    {
        std::fflush(stderr);
        std::vector<std::string> lines;
        std::string_view rest(bytes_, size_);
        for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1))
            lines.emplace_back(rest.substr(0, end));
        QUORVANE_FUZZ_CHECK(rest.empty());
        return lines;
    }

private:
    std::FILE* saved_;
    char* bytes_ = nullptr;
    std::size_t size_ = 0;
};

// A message names the command and shows no byte that a terminal acts on.
void checkMessage(std::string_view message)
{
    QUORVANE_FUZZ_CHECK(message.starts_with("quorvane-cli: "));
    const std::optional<std::u32string> characters = quorvane::decodeUtf8(message);
    QUORVANE_FUZZ_CHECK(characters);
    for (char32_t character : *characters)
        QUORVANE_FUZZ_CHECK(character >= 0x20 && !(character >= 0x7F && character <= 0x9F));
}

std::optional<cli::Options> parsed(std::vector<std::string> arguments, std::vector<std::string>& messages)
{
    arguments.insert(arguments.begin(), "quorvane-cli");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    optind = 0;  // glibc: getopt starts afresh, forgetting a group of short options it was inside
    CapturedMessages captured;
    std::optional<cli::Options> options = cli::parseOptions(static_cast<int>(arguments.size()), argv.data());
    messages = captured.lines();
    return options;
}

// Hex digits of both cases, which the colour options take alike.
std::string hexColour(const quorvane::Rgb& colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02X%02x", colour.red, colour.green, colour.blue);
    return text;
}

constexpr const char* FormatNames[] = {"text", "ansi", "svg", "png"};

// A command line that asks for the options, each in its own words.
std::vector<std::string> argumentsFor(const cli::Options& options)
{
    std::vector<std::string> arguments;
    const auto add = [&arguments](std::initializer_list<std::string> words) {
        arguments.insert(arguments.end(), words);
    };
    if (options.help)
        add({"--help"});
    if (options.version)
        add({"--version"});
    if (options.listSymbols)
        add({"--list-symbols"});
    if (options.listStyles)
        add({"--list-styles"});
    if (options.fontStyle != quorvane::FontStyle::Song)
        add({"--style", std::string(quorvane::describe(options.fontStyle).name)});
    if (options.symbolChosen)
        add({"-s", options.style.symbol, "--blank=" + options.style.blank});
    if (options.fontFile)
        add({"--font", *options.fontFile});
    const quorvane::Layout& layout = options.layout;
    if (layout.arrangement == Arrangement::Vertical)
        add({"--vertical"});
    if (layout.maxColumns > 0)
        add({"-w" + std::to_string(layout.maxColumns)});
    if (layout.arrangement == Arrangement::Wrapped && (layout.maxColumns == 0 || layout.wrapBytes != 12))
        add({"--wrap", std::to_string(layout.wrapBytes)});
    if (layout.invert)
        add({"--invert"});
    if (layout.crop)
        add({"--crop"});
    if (options.format)
        add({"--format", FormatNames[static_cast<int>(*options.format)]});
    if (options.outputFile)
        add({"-o", *options.outputFile});
    add({"--cell", std::to_string(options.style.picture.cellPixels), "--fg", hexColour(options.style.picture.ink),
         "--bg", hexColour(options.style.picture.paper), "--"});
    arguments.insert(arguments.end(), options.texts.begin(), options.texts.end());
    return arguments;
}

bool sameOptions(const cli::Options& a, const cli::Options& b)
{
    const quorvane::Layout &x = a.layout, &y = b.layout;
    return a.style.symbol == b.style.symbol && a.style.blank == b.style.blank &&
           a.style.picture.cellPixels == b.style.picture.cellPixels && a.style.picture.ink == b.style.picture.ink &&
           a.style.picture.paper == b.style.picture.paper && a.symbolChosen == b.symbolChosen &&
           x.arrangement == y.arrangement && x.wrapBytes == y.wrapBytes && x.invert == y.invert &&
           x.maxColumns == y.maxColumns && x.crop == y.crop && a.format == b.format &&
           a.outputFile == b.outputFile && a.fontFile == b.fontFile && a.texts == b.texts && a.help == b.help &&
           a.version == b.version && a.listSymbols == b.listSymbols && a.listStyles == b.listStyles &&
           a.fontStyle == b.fontStyle;
}

// Help, the version and the symbol and style lists answer instead of
// drawing, and whatever else the command line asks for is then not used.
bool drawsArt(const cli::Options& options)
{
    return !options.help && !options.version && !options.listSymbols && !options.listStyles;
}

// What the options say stays within what the command can draw.
void checkOptionsInBounds(const cli::Options& options)
{
    const quorvane::Layout& layout = options.layout;
    QUORVANE_FUZZ_CHECK(layout.wrapBytes >= quorvane::MinWrapBytes && layout.wrapBytes <= quorvane::MaxByteLength);
    QUORVANE_FUZZ_CHECK(layout.maxColumns >= 0);
    QUORVANE_FUZZ_CHECK(layout.arrangement == Arrangement::Wrapped ||
                        (layout.maxColumns == 0 && layout.wrapBytes == quorvane::MaxByteLength));
    QUORVANE_FUZZ_CHECK(options.style.picture.cellPixels >= 1 &&
                        options.style.picture.cellPixels <= quorvane::MaxCellPixels);
    QUORVANE_FUZZ_CHECK(quorvane::decodeUtf8(options.style.symbol) && quorvane::decodeUtf8(options.style.blank));
    QUORVANE_FUZZ_CHECK(options.symbolChosen ||
                        (options.style.symbol == quorvane::ArtStyle{}.symbol &&
                         options.style.blank == quorvane::ArtStyle{}.blank));
    QUORVANE_FUZZ_CHECK(!drawsArt(options) || !options.outputFile || !options.outputFile->empty());
}

std::optional<cli::Options> checkOptions(const Input& input)
{
    std::vector<std::string> messages;
    const std::optional<cli::Options> options = parsed(input.arguments, messages);
    QUORVANE_FUZZ_CHECK(messages.size() == (options ? 0u : 1u));
    for (const std::string& message : messages)
        checkMessage(message);
    if (!options)
        return std::nullopt;
    checkOptionsInBounds(*options);
    const std::optional<cli::Options> again = parsed(argumentsFor(*options), messages);
    QUORVANE_FUZZ_CHECK(again && messages.empty() && sameOptions(*again, *options));
    return options;
}

// ---- Drawing what was read

quorvane::Font& builtInFont()
{
    static quorvane::Font font = quorvane::Font::builtIn();
    return font;
}

struct Expected {
    std::string art;
    std::vector<std::string> messages;
    int status = cli::ExitGenerated;
    // Some text was generated, which lets -o replace its file. The art may
    // hold blocks without it: those of a wrapped or vertical text found
    // invalid part-way, written before the fault was seen.
    bool generated = false;
};

// The texts drawn by a renderer of their own, as the command is to draw
// them: the arguments as one text, fed whole, else each line, in the pieces
// the line reader gives (so that a streamed text found invalid part-way has
// written the same blocks); of a one-line text only as many bytes as judge
// it.
Expected expectedRun(const cli::Options& options, quorvane::Format format, int stream)
{
    quorvane::StringSink sink;
    quorvane::Renderer renderer(builtInFont(), options.layout, format, options.style, sink);
    Expected expected;
    bool allGenerated = true;
    const auto end = [&](const std::string& where) {
        const Result result = renderer.endText();
        if (result != Result::Generated)
            expected.messages.push_back("quorvane-cli: " + where + std::string(quorvane::message(result)));
        else if (!renderer.missingCharacters().empty())
            expected.messages.push_back("quorvane-cli: " + where +
                                        quorvane::missingCharactersNote(renderer.missingCharacters()));
        allGenerated = allGenerated && result == Result::Generated;
    };
    if (!options.texts.empty()) {
        std::string text = options.texts.front();
        for (std::size_t i = 1; i < options.texts.size(); ++i)
            text += " " + options.texts[i];
        renderer.feed(text);
        end("");
    } else {
        cli::LineReader lines(rewound(stream));
        quorvane::OneLineText oneLine;
        while (lines.nextLine()) {
            cli::takeLine(lines, options.layout, oneLine, [&](std::string_view piece) { renderer.feed(piece); });
            end("第 " + std::to_string(lines.lineNumber()) + " 行：");
        }
        if (lines.lineNumber() == 0) {
            expected.messages.push_back("quorvane-cli: 标准输入中没有文字。");
            expected.status = cli::ExitRejected;
            return expected;
        }
    }
    expected.status = allGenerated ? cli::ExitGenerated : cli::ExitRejected;
    try {
        expected.generated = renderer.finish();
    } catch (const quorvane::PictureError& error) {
        expected.messages.push_back(std::string("quorvane-cli: ") + error.what());
        expected.status =
            dynamic_cast<const quorvane::PictureEncodingError*>(&error) ? cli::ExitIoFailure : cli::ExitUsage;
    }
    expected.art = sink.bytes();
    return expected;
}

// The command's drawing, with standard input and output on memory files.
void checkRun(const cli::Options& options, int stream)
{
    if (!drawsArt(options))
        return;
    const quorvane::Format format = cli::chosenFormat(options, options.outputFile, false);
    static const int output = ::memfd_create("standard-output", 0);
    QUORVANE_FUZZ_CHECK(output >= 0 && ::ftruncate(output, 0) == 0);
    QUORVANE_FUZZ_CHECK(::dup2(rewound(stream), STDIN_FILENO) == STDIN_FILENO);
    std::vector<std::string> messages;
    cli::Rendered rendered{};
    {
        CapturedMessages captured;
        cli::Output out(rewound(output));
        rendered = cli::renderAll({options.texts, options.layout, format, options.style}, builtInFont(), out);
        out.flush();
        messages = captured.lines();
    }
    const Expected expected = expectedRun(options, format, stream);
    QUORVANE_FUZZ_CHECK(rendered.status == expected.status);
    QUORVANE_FUZZ_CHECK(messages == expected.messages);
    QUORVANE_FUZZ_CHECK(contentOf(output) == expected.art);
    QUORVANE_FUZZ_CHECK(rendered.wroteArt == expected.generated);
    QUORVANE_FUZZ_CHECK(!rendered.wroteArt || !expected.art.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Input input = decode({reinterpret_cast<const char*>(data), size});
    const int stream = streamHolding(input.stream);
    checkLineReader(input, stream);
    const std::optional<cli::Options> options = checkOptions(input);
    if (options && input.stream.size() <= MaxDrawnBytes)
        checkRun(*options, stream);
    return 0;
}
