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

// Why a text was not drawn: a text whose blocks before the fault were
// written was not skipped.
std::string whyNotDrawn(Result result, bool drawnBeforeTheFault)
{
    if (result == Result::NotUtf8 && drawnBeforeTheFault)
        return "输入的文字不是有效的 UTF-8 编码：出错处之前的点阵已写出，其余部分没有写出。";
    return std::string(message(result));
}

// Tells why a text was not drawn, or which of its characters the font
// lacks (drawn as boxes, and so still generated); says whether it was
// drawn.
bool report(Result result, bool drawnBeforeTheFault, const Renderer& renderer, std::uintmax_t lineNumber,
            const Tell& tell)
{
    if (result != Result::Generated) {
        tell(where(lineNumber) + whyNotDrawn(result, drawnBeforeTheFault));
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
    if (drawnAsItComes_ && !faultSeen_) {
        faultSeen_ = !decodeUtf8(piece);
        drewPiece_ = drewPiece_ || (!faultSeen_ && !piece.empty());
    }
    renderer_.feed(piece);
    if (copy_)
        copy_->feed(piece);
}

void Document::endText(std::uintmax_t lineNumber, const Tell& tell)
{
    const bool drawnBeforeTheFault = drewPiece_ && faultSeen_;
    drewPiece_ = faultSeen_ = false;
    const bool generated = report(renderer_.endText(), drawnBeforeTheFault, renderer_, lineNumber, tell);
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
        document.drawTexts(
            [&]() -> std::optional<std::uintmax_t> {
                if (std::exchange(fed, true))
                    return std::nullopt;
                document.feed(joined(options.texts));
                return 0;
            },
            toStandardError);
    } else {
        OneLineText oneLine;
        document.drawTexts(
            [&]() -> std::optional<std::uintmax_t> {
                // What the lines so far drew is shown before the next is
                // waited for.
                if (lines->lineNumber() > 0 && !lines->inputWaiting()) {
                    document.flush();
                    out.flush();
                }
                if (!lines->nextLine())
                    return std::nullopt;
                takeLine(*lines, options.layout, oneLine, [&](std::string_view piece) { document.feed(piece); });
                return lines->lineNumber();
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
