// SPDX-License-Identifier: GPL-2.0-or-later
#include "cli/render.h"

#include <unistd.h>

#include <optional>
#include <utility>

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

// Why a text was not drawn. A wrapped or vertical text longer than could
// be judged before drawing it (see judgedBeforeDrawing) had its blocks up
// to the fault written: it was not skipped.
std::string whyNotDrawn(Result result, bool drawnAsItCame)
{
    if (result == Result::NotUtf8 && drawnAsItCame)
        return "输入的文字不是有效的 UTF-8 编码：出错处之前的点阵已写出，其余部分没有写出。";
    return std::string(message(result));
}

// Tells why a text was not drawn, or which of its characters the font
// lacks (drawn as boxes, and so still generated); says whether it was
// drawn.
bool report(Result result, bool drawnAsItCame, const Renderer& renderer, std::uintmax_t lineNumber, const Tell& tell)
{
    if (result != Result::Generated) {
        tell(where(lineNumber) + whyNotDrawn(result, drawnAsItCame));
        return false;
    }
    if (!renderer.missingCharacters().empty())
        tell(where(lineNumber) + missingCharactersNote(renderer.missingCharacters()));
    return true;
}

}  // namespace

Document::Document(Font& font, const Options& options, Format format, ByteSink& sink, ByteSink* copy)
    : drawnAsItComes_(options.layout.arrangement != Arrangement::Line),
      renderer_(font, options.layout, format, options.style, sink)
{
    if (copy)
        copy_.emplace(font, options.layout, Format::Text, options.style, *copy);
}

void Document::feed(std::string_view piece)
{
    renderer_.feed(piece);
    if (copy_)
        copy_->feed(piece);
}

void Document::reject(Result result, std::uintmax_t lineNumber, const Tell& tell)
{
    tell(where(lineNumber) + std::string(message(result)));
    verdicts_.add({.allGenerated = false});
}

void Document::endText(std::uintmax_t lineNumber, const Tell& tell)
{
    const bool generated = report(renderer_.endText(), drawnAsItComes_, renderer_, lineNumber, tell);
    if (copy_)
        copy_->endText();
    verdicts_.add({.allGenerated = generated, .anyGenerated = generated});
}

void Document::flush()
{
    renderer_.flush();
}

Verdicts Document::finish()
{
    const Verdicts verdicts = std::exchange(verdicts_, Verdicts{});
    renderer_.finish();
    if (copy_)
        copy_->finish();
    return verdicts;
}

namespace {

// A wrapped or vertical text is drawn as it comes, a block at a time, and
// would have the blocks before a fault written: one at hand whole is judged
// first. Gives the result of a text rejected so.
std::optional<Result> judgedBeforeDrawing(std::string_view whole, const Layout& layout)
{
    if (layout.arrangement != Arrangement::Line && !decodeUtf8(whole))
        return Result::NotUtf8;
    return std::nullopt;
}

// Feeds the current line to the document, unless it was rejected before
// drawing it (see judgedBeforeDrawing): it is then its result. A line
// longer than the reader's block is fed as it is read.
std::optional<Result> feedLine(LineReader& lines, const Layout& layout, OneLineText& oneLine, Document& document)
{
    if (layout.arrangement == Arrangement::Line) {
        takeLine(lines, layout, oneLine, [&](std::string_view text) { document.feed(text); });
        return std::nullopt;
    }
    const std::string_view first = lines.nextPiece();
    if (lines.lineHandedOut())
        if (const std::optional<Result> judged = judgedBeforeDrawing(first, layout))
            return judged;
    document.feed(first);
    takeLine(lines, layout, oneLine, [&](std::string_view piece) { document.feed(piece); });
    return std::nullopt;
}

// Draws the texts one after another as one document: the arguments as one
// text, or else each line of standard input, whose art is shown before
// waiting for more input. With `copied`, the text art of the same texts is
// drawn into it as well.
Rendered renderInTurn(const Options& options, Format format, Font& font, Output& out, LineReader* lines,
                      std::string* copied)
{
    OutputSink sink(out);
    StringSink copySink;
    Document document(font, options, format, sink, copied ? &copySink : nullptr);
    const Tell toStandardError = [](std::string message) { fail(message); };
    if (!lines) {
        bool fed = false;
        const std::string text = joined(options.texts);
        document.drawTexts(
            [&]() -> std::optional<std::uintmax_t> {
                if (std::exchange(fed, true))
                    return std::nullopt;
                if (const std::optional<Result> judged = judgedBeforeDrawing(text, options.layout)) {
                    document.reject(*judged, 0, toStandardError);
                    return std::nullopt;
                }
                document.feed(text);
                return 0;
            },
            toStandardError);
    } else {
        OneLineText oneLine;
        document.drawTexts(
            [&]() -> std::optional<std::uintmax_t> {
                while (true) {
                    // What the lines so far drew is shown before the next
                    // is waited for.
                    if (lines->lineNumber() > 0 && !lines->inputWaiting()) {
                        document.flush();
                        out.flush();
                    }
                    if (!lines->nextLine())
                        return std::nullopt;
                    const std::optional<Result> judged = feedLine(*lines, options.layout, oneLine, document);
                    if (!judged)
                        return lines->lineNumber();
                    document.reject(*judged, lines->lineNumber(), toStandardError);
                }
            },
            toStandardError);
    }
    try {
        const Verdicts verdicts = document.finish();
        if (copied && verdicts.anyGenerated)
            *copied = std::move(copySink.bytes());
        return renderedOf(verdicts);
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
