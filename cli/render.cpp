// SPDX-License-Identifier: GPL-2.0-or-later
#include "cli/render.h"

#include <unistd.h>

#include <optional>
#include <utility>

#include "cli/line_reader.h"
#include "cli/messages.h"

namespace quorvane::cli {

namespace {

// Standard output or the -o file, as the library writes to it: flushing
// shows the art at once.
class OutputSink final : public ByteSink {
public:
    explicit OutputSink(Output& out) : out_(out) {}
    void write(std::string_view bytes) override { out_.write(bytes); }
    void flush() override
    {
        handOnBuffer();
        out_.flush();
    }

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
// lacks (drawn as boxes, and so still generated) and which a style draws
// from the default font; says whether it was drawn.
bool tell(Result result, const std::u32string& missing, const std::u32string& borrowed, std::uintmax_t lineNumber,
          bool drawnBeforeTheFault = false)
{
    if (result != Result::Generated) {
        fail(where(lineNumber) + whyNotDrawn(result, drawnBeforeTheFault));
        return false;
    }
    if (!missing.empty())
        fail(where(lineNumber) + missingCharactersNote(missing));
    if (!borrowed.empty())
        fail(where(lineNumber) + borrowedCharactersNote(borrowed));
    return true;
}

// The lines of standard input as a batch's texts, each as a one-line text
// keeps it.
class InputLines final : public TextSource {
public:
    explicit InputLines(LineReader& lines) : lines_(lines) {}

    bool next(std::string& text) override
    {
        if (!lines_.nextLine())
            return false;
        takeLine(lines_, Layout{}, oneLine_, [&](std::string_view kept) { text.assign(kept); });
        return true;
    }
    bool waiting() override { return lines_.inputWaiting(); }

private:
    LineReader& lines_;
    OneLineText oneLine_;
};

// Tells each line's verdict as the batch comes to it.
class LineVerdicts final : public TextReport {
public:
    void judged(Result result, const std::u32string& missing, const std::u32string& borrowed) override
    {
        verdicts.add(tell(result, missing, borrowed, ++lineNumber_));
    }

    Verdicts verdicts;

private:
    std::uintmax_t lineNumber_ = 0;
};

// How a run whose texts came to these verdicts ends.
Rendered renderedOf(const Verdicts& verdicts)
{
    return {verdicts.allGenerated ? ExitGenerated : ExitRejected, verdicts.anyGenerated};
}

// One document drawn text after text: the art to standard output or the -o
// file and, when copying, the text art of the same texts into a string.
class Document {
public:
    Document(const Drawing& drawing, Font& font, Output& out, bool copying)
        : drawnAsItComes_(drawing.layout.arrangement != Arrangement::Line),
          sink_(out),
          renderer_(font, drawing.layout, drawing.format, drawing.style, sink_)
    {
        if (copying)
            copy_.emplace(font, drawing.layout, Format::Text, drawing.style, copySink_);
    }

    void feed(std::string_view piece)
    {
        if (drawnAsItComes_ && !faultSeen_) {
            faultSeen_ = !decodeUtf8(piece);
            drewPiece_ = drewPiece_ || (!faultSeen_ && !piece.empty());
        }
        renderer_.feed(piece);
        if (copy_)
            copy_->feed(piece);
    }

    void endText(std::uintmax_t lineNumber)
    {
        const bool drawnBeforeTheFault = drewPiece_ && faultSeen_;
        drewPiece_ = faultSeen_ = false;
        verdicts_.add(tell(renderer_.endText(), renderer_.missingCharacters(), renderer_.borrowedCharacters(), lineNumber,
                            drawnBeforeTheFault));
        if (copy_)
            copy_->endText();
    }

    // Shows the art drawn so far before the next text is waited for.
    void flush() { renderer_.flush(); }

    // Ends the document, and the copy's (see Renderer::finish, whose
    // exceptions pass on), and gives the verdicts of its texts.
    Verdicts finish()
    {
        renderer_.finish();
        if (copy_)
            copy_->finish();
        return verdicts_;
    }

    std::string& copied() { return copySink_.bytes(); }

private:
    // A wrapped or vertical text is drawn as it comes: the renderer judges
    // each piece before drawing it, so a piece found not UTF-8 after others
    // leaves the blocks of those written.
    bool drawnAsItComes_;
    bool drewPiece_ = false;   // of the current text, before any fault
    bool faultSeen_ = false;   // a piece of the current text was not UTF-8
    OutputSink sink_;
    StringSink copySink_;
    Renderer renderer_;
    std::optional<Renderer> copy_;
    Verdicts verdicts_;
};

// Each line of standard input as a text of the document, its art shown
// before more input is waited for.
void drawLinesInTurn(Document& document, LineReader& lines, const Layout& layout)
{
    OneLineText oneLine;
    while (lines.nextLine()) {
        takeLine(lines, layout, oneLine, [&](std::string_view piece) { document.feed(piece); });
        document.endText(lines.lineNumber());
        if (!lines.inputWaiting())
            document.flush();
    }
}

// A picture that cannot be made is told here, where the run's status is
// known.
Rendered finished(Document& document)
{
    try {
        return renderedOf(document.finish());
    } catch (const PictureEncodingError& error) {
        fail(error.what());
        return {ExitIoFailure, false};
    } catch (const PictureError& error) {
        fail(error.what());
        return {ExitUsage, false};
    }
}

// Standard input without a single line is a rejected text.
Rendered withInputChecked(const LineReader& lines, Rendered rendered)
{
    if (lines.lineNumber() == 0) {
        fail("标准输入中没有文字。");
        return {ExitRejected, false};
    }
    return rendered;
}

// The arguments as one text, or else each line of standard input.
Rendered drawInTurn(const Drawing& drawing, Document& document)
{
    if (!drawing.texts.empty()) {
        document.feed(joined(drawing.texts));
        document.endText(0);
        return finished(document);
    }
    LineReader lines(STDIN_FILENO);
    drawLinesInTurn(document, lines, drawing.layout);
    return withInputChecked(lines, finished(document));
}

// A batch of one-line texts from standard input, drawn on the cores the
// library chooses.
Rendered drawBatchOfLines(const Drawing& drawing, Font& font, Output& out)
{
    LineReader lines(STDIN_FILENO);
    OutputSink sink(out);
    InputLines texts(lines);
    LineVerdicts verdicts;
    drawBatch(font, drawing.layout, drawing.format, drawing.style, texts, verdicts, sink);
    return withInputChecked(lines, renderedOf(verdicts.verdicts));
}

}  // namespace

Rendered renderAll(const Drawing& drawing, Font& font, Output& out)
{
    if (drawing.texts.empty() && drawing.layout.arrangement == Arrangement::Line && !isPicture(drawing.format))
        return drawBatchOfLines(drawing, font, out);
    Document document(drawing, font, out, false);
    return drawInTurn(drawing, document);
}

Rendered renderAllCopying(const Drawing& drawing, Font& font, Output& out, std::string& copied)
{
    Document document(drawing, font, out, true);
    const Rendered rendered = drawInTurn(drawing, document);
    if (rendered.wroteArt)
        copied = std::move(document.copied());
    return rendered;
}

}  // namespace quorvane::cli
