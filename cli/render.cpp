#include "cli/render.h"

#include <unistd.h>

#include "cli/line_reader.h"
#include "cli/messages.h"

namespace quorvane::cli {

namespace {

// How much of a line of standard input a one-line layout reads: enough for
// one character more than the longest text (a character takes at most 4
// bytes, and a piece may stop up to 3 bytes short to keep a character
// whole). A longer line is too long whatever its characters, and that shows
// in these bytes alone; the rest is passed over unread into memory.
constexpr std::size_t JudgedLineBytes = (MaxByteLength + 1) * 4 + 3;

class OutputSink final : public ByteSink {
public:
    explicit OutputSink(Output& out) : out_(out) {}
    void write(std::string_view bytes) override { out_.write(bytes); }

private:
    Output& out_;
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

// How a message names a text: "第 3 行：" for a line of standard input,
// nothing for the arguments (line 0).
std::string where(std::uintmax_t lineNumber)
{
    return lineNumber == 0 ? std::string() : "第 " + std::to_string(lineNumber) + " 行：";
}

// Tells why a text was not drawn, or which of its characters the font
// lacks (drawn as boxes, and so still generated); says whether it was drawn.
bool report(TextResult result, const ArtStream& stream, std::uintmax_t lineNumber)
{
    switch (result) {
    case TextResult::Generated:
        if (!stream.missingCharacters().empty())
            fail(where(lineNumber) + missingCharactersNote(stream.missingCharacters()));
        return true;
    case TextResult::Empty:
        fail(where(lineNumber) + std::string(message(Outcome::Empty)));
        break;
    case TextResult::TooLong:
        fail(where(lineNumber) + std::string(message(Outcome::TooLong)));
        break;
    case TextResult::NotUtf8:
        fail(where(lineNumber) + "输入的文字不是有效的 UTF-8 编码，已跳过。");
        break;
    }
    return false;
}

// Hands the current line of standard input on in pieces: only as much as it
// takes to judge a one-line text, all of it otherwise.
template <typename Use>
void takeLine(LineReader& lines, const Layout& layout, Use use)
{
    if (layout.arrangement == Arrangement::Line) {
        use(lines.nextPiece(JudgedLineBytes));
        return;
    }
    for (std::string_view piece; !(piece = lines.nextPiece()).empty();)
        use(piece);
}

// Standard input without a single line: nothing was given to draw.
Rendered nothingInInput()
{
    fail("标准输入中没有文字。");
    return {ExitRejected, false};
}

// Text and terminal art: written text by text, banner by banner, as the
// input arrives.
Rendered streamAll(const Options& options, Format format, Generator& generator, Output& out)
{
    OutputSink sink(out);
    const std::unique_ptr<ArtWriter> writer = makeWriter(format, sink, options.style);
    ArtStream stream(generator, options.layout, *writer);
    bool allGenerated = true, anyGenerated = false;
    const auto tell = [&](TextResult result, std::uintmax_t lineNumber) {
        const bool generated = report(result, stream, lineNumber);
        allGenerated = allGenerated && generated;
        anyGenerated = anyGenerated || generated;
    };
    if (!options.texts.empty()) {
        stream.feed(joined(options.texts));
        tell(stream.endText(), 0);
    } else {
        LineReader lines(STDIN_FILENO);
        while (lines.nextLine()) {
            takeLine(lines, options.layout, [&](std::string_view piece) { stream.feed(piece); });
            tell(stream.endText(), lines.lineNumber());
        }
        if (lines.lineNumber() == 0)
            return nothingInInput();
    }
    writer->finish();
    return {allGenerated ? ExitGenerated : ExitRejected, anyGenerated};
}

struct Text {
    std::uintmax_t lineNumber;  // 0 for the arguments
    std::string utf8;
};

std::vector<Text> readTexts(const Options& options)
{
    if (!options.texts.empty())
        return {{0, joined(options.texts)}};
    std::vector<Text> texts;
    LineReader lines(STDIN_FILENO);
    while (lines.nextLine()) {
        Text& text = texts.emplace_back(lines.lineNumber());
        takeLine(lines, options.layout, [&](std::string_view piece) { text.utf8 += piece; });
    }
    return texts;
}

// A picture states its size first: the texts are read whole and drawn
// twice, once to measure and once to write.
Rendered drawPicture(const Options& options, Format format, Generator& generator, Output& out)
{
    const std::vector<Text> texts = readTexts(options);
    if (texts.empty())
        return nothingInInput();
    PictureCounter counter;
    ArtStream measuring(generator, options.layout, counter);
    bool allGenerated = true;
    for (const Text& text : texts) {
        measuring.feed(text.utf8);
        allGenerated = report(measuring.endText(), measuring, text.lineNumber) && allGenerated;
    }
    if (counter.size().rows == 0)
        return {ExitRejected, false};
    if (const std::optional<std::string> problem = pictureProblem(counter.size(), options.style.picture)) {
        fail(*problem);
        return {ExitUsage, false};
    }
    OutputSink sink(out);
    const std::unique_ptr<ArtWriter> writer = makeWriter(format, sink, options.style, counter.size());
    ArtStream stream(generator, options.layout, *writer);
    for (const Text& text : texts) {
        stream.feed(text.utf8);
        stream.endText();
    }
    writer->finish();
    return {allGenerated ? ExitGenerated : ExitRejected, true};
}

}  // namespace

Rendered renderAll(const Options& options, Format format, Generator& generator, Output& out)
{
    if (isPicture(format))
        return drawPicture(options, format, generator, out);
    return streamAll(options, format, generator, out);
}

}  // namespace quorvane::cli
