// The library's door: fonts, the renderer over the stages (text → banners →
// cells → transforms → writer), and what the user is told of results.
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "font/embedded_font.h"
#include "generation/art_stream.h"
#include "generation/quorvane.h"

namespace quorvane {

// ---- Fonts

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
    return Font(std::make_unique<State>(FontFace::embedded(static_cast<int>(size))));
}

Font Font::fromFile(const std::string& path, ArtSize size, int face)
{
    return Font(std::make_unique<State>(FontFace::fromFile(path, static_cast<int>(size), face)));
}

Font Font::mapFile(const std::string& path, ArtSize size)
{
    return Font(std::make_unique<State>(FontFace::mapFile(path, static_cast<int>(size))));
}

Font Font::fromBytes(std::span<const std::byte> bytes, ArtSize size, int face)
{
    return Font(std::make_unique<State>(FontFace::fromMemory(bytes, static_cast<int>(size), face)));
}

std::span<const std::byte> Font::builtInBytes(ArtSize size)
{
    return embeddedFont(static_cast<int>(size));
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
    return Font(std::make_unique<State>(state_->generator.font().sibling()));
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
// drawn as they arrive only to judge each text, and kept; finish() draws the
// generated ones twice more, to measure the picture and into the writer that
// needs its size first. Measured as they arrived, the picture would count
// the blocks of a wrapped or vertical text found invalid part-way, which it
// does not hold. The texts are kept in between, not the picture.
struct Renderer::State {
    State(Font& font, const Layout& layout, Format format, const ArtStyle& style, ByteSink& sink)
        : generator(font.state_->generator), layout(layout), format(format), style(style), sink(sink)
    {
        if (!isPicture(format))
            writer = makeWriter(format, sink, style);
        stream.emplace(generator, layout, isPicture(format) ? judged : *writer);
    }

    bool finishPicture()
    {
        if (pictureTexts.empty())
            return false;
        PictureCounter counter;
        drawPictureTexts(counter);
        if (const std::optional<std::string> problem = pictureProblem(counter.size(), style.picture))
            throw PictureError(*problem);
        writer = makeWriter(format, sink, style, counter.size());
        drawPictureTexts(*writer);
        writer->finish();
        return true;
    }

    void drawPictureTexts(ArtWriter& into)
    {
        ArtStream drawing(generator, layout, into);
        for (const std::string& text : pictureTexts) {
            drawing.feed(text);
            drawing.endText();
        }
    }

    Generator& generator;
    Layout layout;
    Format format;
    ArtStyle style;
    ByteSink& sink;
    std::unique_ptr<ArtWriter> writer;  // for a picture, made by finishPicture
    PictureCounter judged;              // where a picture's texts go as they arrive
    std::optional<ArtStream> stream;    // writes to writer, or for a picture to judged
    std::string pictureText;          // the text being fed, for a picture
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
    state_->stream->feed(utf8);
    if (isPicture(state_->format))
        state_->pictureText += utf8;
}

Result Renderer::endText()
{
    const Result result = state_->stream->endText();
    if (result == Result::Generated) {
        state_->anyGenerated = true;
        if (isPicture(state_->format))
            state_->pictureTexts.push_back(std::move(state_->pictureText));
    }
    state_->pictureText.clear();
    return result;
}

const std::u32string& Renderer::missingCharacters() const
{
    return state_->stream->missingCharacters();
}

bool Renderer::finish()
{
    if (isPicture(state_->format))
        return state_->finishPicture();
    state_->writer->finish();
    return state_->anyGenerated;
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
