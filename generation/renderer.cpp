// SPDX-License-Identifier: GPL-2.0-or-later
// The library's door: fonts, the renderer over the stages (text → banners →
// cells → transforms → writer), and what the user is told of results.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "font/font_error.h"
#include "font/pixel_fonts.h"
#include "generation/art_stream.h"
#include "generation/quorvane.h"

namespace quorvane {

// ---- Fonts

namespace {

// The font library below reports a font it cannot use with an error of its
// own; every call here that reaches a font hands it on as the FontError
// that the public header promises.
template <typename Call>
decltype(auto) reportingFontErrors(Call&& call)
{
    try {
        return std::forward<Call>(call)();
    } catch (const FontFailure& failure) {
        throw FontError(failure.what());
    }
}

}  // namespace

struct Font::State {
    explicit State(FontFace face) : generator(std::move(face)) {}
    Generator generator;
};

Font::Font(std::unique_ptr<State> state) : state_(std::move(state)) {}
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;
Font::~Font() = default;

std::optional<ArtSize> parseArtSize(std::string_view text)
{
    if (text == "12")
        return ArtSize::Twelve;
    if (text == "16")
        return ArtSize::Sixteen;
    return std::nullopt;
}

Font Font::builtIn(ArtSize size)
{
    return reportingFontErrors(
        [&] { return Font(std::make_unique<State>(FontFace::builtIn(static_cast<int>(size)))); });
}

Font Font::fromFile(const std::string& path, ArtSize size, int face)
{
    return reportingFontErrors(
        [&] { return Font(std::make_unique<State>(FontFace::fromFile(path, static_cast<int>(size), face))); });
}

Font Font::mapFile(const std::string& path, ArtSize size)
{
    return reportingFontErrors(
        [&] { return Font(std::make_unique<State>(FontFace::mapFile(path, static_cast<int>(size)))); });
}

Font Font::fromBytes(std::span<const std::byte> bytes, ArtSize size, int face)
{
    return reportingFontErrors(
        [&] { return Font(std::make_unique<State>(FontFace::fromMemory(bytes, static_cast<int>(size), face))); });
}

std::span<const std::byte> Font::builtInBytes(ArtSize size)
{
    return reportingFontErrors([&] { return pixelFont(static_cast<int>(size)); });
}

std::string Font::familyName() const
{
    return state_->generator.font().familyName();
}

ArtSize Font::size() const
{
    return static_cast<ArtSize>(state_->generator.rows());
}

Font Font::sibling() const
{
    return reportingFontErrors([&] { return Font(std::make_unique<State>(state_->generator.font().sibling())); });
}

// ---- Results

std::string_view message(Result result)
{
    switch (result) {
    case Result::Generated:
        return "已生成!";
    case Result::Empty:
        return "请输入要生成点阵的字符串！";
    case Result::TooLong:
        return "转换字符长度超出限制，请重试！";
    case Result::NotUtf8:
        return "输入的文字不是有效的 UTF-8 编码，已跳过。";
    }
    return {};
}

namespace {

// Control characters have no face of their own to show.
bool isControl(char32_t character)
{
    return character < 0x20 || (character >= 0x7F && character < 0xA0);
}

}  // namespace

std::string missingCharactersNote(std::u32string_view missing)
{
    std::string note = "字体中没有这些字符：";
    for (std::size_t i = 0; i < missing.size(); ++i) {
        char codePoint[16];
        std::snprintf(codePoint, sizeof codePoint, "U+%04X", static_cast<unsigned>(missing[i]));
        if (i > 0)
            note += "、";
        if (isControl(missing[i]))
            note += codePoint;
        else
            note += encodeUtf8(missing.substr(i, 1)) + "（" + codePoint + "）";
    }
    return note;
}

// ---- The renderer

// Text and terminal art stream through one writer. A picture's texts are
// drawn twice: once as they arrive, only to measure the picture and judge
// each text, and once more by finish(), into the writer that needs the size
// first. The texts are kept in between, not the picture. Each text is
// measured by a stream of its own and added to the picture's size only when
// generated, with the empty row before it: a wrapped or vertical text found
// invalid part-way has drawn blocks that the picture does not hold.
struct Renderer::State {
    State(Font& font, const Layout& layout, Format format, const ArtStyle& style, ByteSink& sink)
        : generator(font.state_->generator), layout(layout), format(format), style(style), sink(sink)
    {
        if (!isPicture(format))
            writer = makeWriter(format, sink, style);
        startDocument();
    }

    // No text yet. Text and terminal art keep their writer, and with it the
    // memory its buffer has grown to.
    void startDocument()
    {
        anyGenerated = false;
        if (isPicture(format)) {
            pictureTexts.clear();
            pictureSize = {};
            startPictureText();
        } else {
            stream.emplace(generator, layout, *writer);
        }
    }

    void startPictureText()
    {
        textSize = PictureCounter();
        stream.emplace(generator, layout, textSize);
        pictureText.clear();
    }

    void addPictureText()
    {
        pictureSize.columns = std::max(pictureSize.columns, textSize.size().columns);
        pictureSize.rows += (pictureTexts.empty() ? 0 : 1) + textSize.size().rows;
        pictureTexts.push_back(std::move(pictureText));
    }

    bool finishPicture()
    {
        if (pictureTexts.empty())
            return false;
        if (const std::optional<std::string> problem = pictureProblem(pictureSize, style.picture))
            throw PictureError(*problem);
        writer = makeWriter(format, sink, style, pictureSize);
        ArtStream drawing(generator, layout, *writer);
        for (const std::string& text : pictureTexts) {
            drawing.feed(text);
            drawing.endText();
        }
        writer->finish();
        return true;
    }

    Generator& generator;
    Layout layout;
    Format format;
    ArtStyle style;
    ByteSink& sink;
    std::unique_ptr<ArtWriter> writer;  // for a picture, made by finishPicture
    std::optional<ArtStream> stream;    // writes to writer, or for a picture to textSize
    std::u32string missing;             // of the text that ended last
    PictureCounter textSize;            // of the picture's text being fed
    PictureSize pictureSize;            // of its generated texts
    std::string pictureText;            // the text being fed, for a picture
    std::vector<std::string> pictureTexts;  // a picture's generated texts
    bool anyGenerated = false;
};

Renderer::Renderer(Font& font, const Layout& layout, Format format, const ArtStyle& style, ByteSink& sink)
    : state_(std::make_unique<State>(font, layout, format, style, sink))
{
}

Renderer::~Renderer() = default;

void Renderer::feed(std::string_view utf8)
{
    reportingFontErrors([&] { state_->stream->feed(utf8); });
    if (isPicture(state_->format))
        state_->pictureText += utf8;
}

Result Renderer::endText()
{
    State& state = *state_;
    const Result result = reportingFontErrors([&] { return state.stream->endText(); });
    state.missing = state.stream->missingCharacters();
    state.anyGenerated = state.anyGenerated || result == Result::Generated;
    if (isPicture(state.format)) {
        if (result == Result::Generated)
            state.addPictureText();
        state.startPictureText();
    }
    return result;
}

const std::u32string& Renderer::missingCharacters() const
{
    return state_->missing;
}

void Renderer::flush()
{
    if (!isPicture(state_->format))
        state_->writer->flush();
}

bool Renderer::finish()
{
    State& state = *state_;
    bool generated = state.anyGenerated;
    if (isPicture(state.format))
        generated = reportingFontErrors([&] { return state.finishPicture(); });
    else
        state.writer->finish();
    state.startDocument();
    return generated;
}

Art renderText(Font& font, std::string_view utf8, const Layout& layout, Format format, const ArtStyle& style)
{
    StringSink sink;
    Renderer renderer(font, layout, format, style, sink);
    renderer.feed(utf8);
    Art art{renderer.endText(), {}, renderer.missingCharacters()};
    if (renderer.finish())
        art.bytes = sink.bytes();
    return art;
}

}  // namespace quorvane
