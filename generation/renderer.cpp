// The library's door: fonts, the renderer over the stages (text → banners →
// cells → transforms → writer), and what the user is told of results.
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "font/pixel_fonts.h"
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

Font Font::builtIn()
{
    return Font(std::make_unique<State>(FontFace::builtIn()));
}

Font Font::fromFile(const std::string& path)
{
    return Font(std::make_unique<State>(FontFace::fromFile(path)));
}

Font Font::mapFile(const std::string& path)
{
    return Font(std::make_unique<State>(FontFace::mapFile(path)));
}

Font Font::fromBytes(std::span<const std::byte> bytes)
{
    return Font(std::make_unique<State>(FontFace::fromMemory(bytes)));
}

std::span<const std::byte> Font::builtInBytes()
{
    return pixelFont12();
}

std::string Font::familyName() const
{
    return state_->generator.font().familyName();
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
// first. The texts are kept in between, not the picture.
struct Renderer::State {
    State(Font& font, const Layout& layout, Format format, const ArtStyle& style, ByteSink& sink)
        : generator(font.state_->generator), layout(layout), format(format), style(style), sink(sink)
    {
        if (!isPicture(format))
            writer = makeWriter(format, sink, style);
        stream.emplace(generator, layout, isPicture(format) ? counter : *writer);
    }

    bool finishPicture()
    {
        if (pictureTexts.empty())
            return false;
        if (const std::optional<std::string> problem = pictureProblem(counter.size(), style.picture))
            throw PictureError(*problem);
        writer = makeWriter(format, sink, style, counter.size());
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
    PictureCounter counter;
    std::optional<ArtStream> stream;  // writes to writer, or for a picture to counter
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
