#include "cli/render.h"

#include <unistd.h>

#include "cli/line_reader.h"
#include "cli/messages.h"

namespace quorvane::cli {

namespace {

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
bool report(Result result, const Renderer& renderer, std::uintmax_t lineNumber)
{
    if (result != Result::Generated) {
        fail(where(lineNumber) + std::string(message(result)));
        return false;
    }
    if (!renderer.missingCharacters().empty())
        fail(where(lineNumber) + missingCharactersNote(renderer.missingCharacters()));
    return true;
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

}  // namespace

Rendered renderAll(const Options& options, Format format, Font& font, Output& out)
{
    OutputSink sink(out);
    Renderer renderer(font, options.layout, format, options.style, sink);
    bool allGenerated = true;
    const auto tell = [&](std::uintmax_t lineNumber) {
        allGenerated = report(renderer.endText(), renderer, lineNumber) && allGenerated;
    };
    if (!options.texts.empty()) {
        renderer.feed(joined(options.texts));
        tell(0);
    } else {
        LineReader lines(STDIN_FILENO);
        while (lines.nextLine()) {
            takeLine(lines, options.layout, [&](std::string_view piece) { renderer.feed(piece); });
            tell(lines.lineNumber());
        }
        if (lines.lineNumber() == 0) {
            fail("标准输入中没有文字。");
            return {ExitRejected, false};
        }
    }
    try {
        const bool wroteArt = renderer.finish();
        return {allGenerated ? ExitGenerated : ExitRejected, wroteArt};
    } catch (const PictureError& error) {
        fail(error.what());
        return {ExitUsage, false};
    }
}

}  // namespace quorvane::cli
