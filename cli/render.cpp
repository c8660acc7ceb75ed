// SPDX-License-Identifier: GPL-2.0-or-later
#include "cli/render.h"

#include <unistd.h>

#include <optional>

#include "cli/batch.h"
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

}  // namespace

bool report(Result result, const Renderer& renderer, std::uintmax_t lineNumber,
            const std::function<void(std::string)>& tell)
{
    if (result != Result::Generated) {
        tell(where(lineNumber) + std::string(message(result)));
        return false;
    }
    if (!renderer.missingCharacters().empty())
        tell(where(lineNumber) + missingCharactersNote(renderer.missingCharacters()));
    return true;
}

namespace {

// Draws the texts one after another with one renderer: the arguments as
// one text, or else each line of standard input. With `copied`, the text
// art of the same texts is drawn into it as well.
Rendered renderInTurn(const Options& options, Format format, Font& font, Output& out, LineReader* lines,
                      std::string* copied)
{
    OutputSink sink(out);
    Renderer renderer(font, options.layout, format, options.style, sink);
    StringSink copySink;
    std::optional<Renderer> copy;
    if (copied)
        copy.emplace(font, options.layout, Format::Text, options.style, copySink);
    const auto feed = [&](std::string_view piece) {
        renderer.feed(piece);
        if (copy)
            copy->feed(piece);
    };
    bool allGenerated = true;
    const auto tell = [&](std::uintmax_t lineNumber) {
        allGenerated = report(renderer.endText(), renderer, lineNumber, [](std::string note) { fail(note); }) &&
                       allGenerated;
        if (copy)
            copy->endText();
    };
    if (!lines) {
        feed(joined(options.texts));
        tell(0);
    } else {
        OneLineText oneLine;
        while (lines->nextLine()) {
            takeLine(*lines, options.layout, oneLine, feed);
            tell(lines->lineNumber());
            if (!lines->inputWaiting()) {
                renderer.flush();
                out.flush();
            }
        }
    }
    try {
        const bool wroteArt = renderer.finish();
        if (copy && copy->finish())
            *copied = copySink.bytes();
        return {allGenerated ? ExitGenerated : ExitRejected, wroteArt};
    } catch (const PictureEncodingError& error) {
        fail(error.what());
        return {ExitIoFailure, false};
    } catch (const PictureError& error) {
        fail(error.what());
        return {ExitUsage, false};
    }
}

}  // namespace

Rendered renderAll(const Options& options, Format format, Font& font, Output& out, std::string* copied)
{
    if (!options.texts.empty())
        return renderInTurn(options, format, font, out, nullptr, copied);
    LineReader lines(STDIN_FILENO);
    const Rendered rendered = drawsInChunks(options.layout, format) && !copied
                                  ? renderLinesInChunks(lines, options, format, font, out)
                                  : renderInTurn(options, format, font, out, &lines, copied);
    if (lines.lineNumber() == 0) {
        fail("标准输入中没有文字。");
        return {ExitRejected, false};
    }
    return rendered;
}

}  // namespace quorvane::cli
