// SPDX-License-Identifier: GPL-2.0-or-later
// The library's door: fonts, the renderer over the stages (text → banners →
// cells → transforms → writer), and what the user is told of results.
#include <algorithm>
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
    explicit State(FontFace face, bool drawnFromGb2312 = false) : sampler(std::move(face), drawnFromGb2312) {}
    CellSampler sampler;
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

namespace {

constexpr ArtSize BothSizes[] = {ArtSize::Twelve, ArtSize::Sixteen};
constexpr ArtSize Sixteen[] = {ArtSize::Sixteen};

constexpr StyleDescription Styles[] = {
    {FontStyle::Song, "song", "宋体", BothSizes,
     "文泉驿点阵宋体 12、16 像素（xfonts-wqy），ASCII 取自 misc-fixed（xfonts-base）"},
    {FontStyle::BoldSong, "bold-song", "粗宋", Sixteen,
     "gb16st：中国科学院软件研究所的 Song ti 16 像素（xfonts-base）；GB2312 以外的字符同宋体"},
    {FontStyle::Fangsong, "fangsong", "仿宋", Sixteen,
     "gb16fs：中国科学院软件研究所的 Fangsong ti 16 像素（xfonts-base）；GB2312 以外的字符同宋体"},
};

PixelStyle pixelStyle(FontStyle style)
{
    switch (style) {
    case FontStyle::BoldSong:
        return PixelStyle::BoldSong;
    case FontStyle::Fangsong:
        return PixelStyle::Fangsong;
    case FontStyle::Song:
        break;
    }
    return PixelStyle::Song;
}

}  // namespace

std::string sizeList(const StyleDescription& style)
{
    std::string sizes;
    for (const ArtSize size : style.sizes)
        sizes += (sizes.empty() ? "" : "、") + std::to_string(static_cast<int>(size));
    return sizes;
}

std::span<const StyleDescription> builtInStyles()
{
    return Styles;
}

std::optional<FontStyle> parseFontStyle(std::string_view name)
{
    for (const StyleDescription& style : Styles)
        if (style.name == name)
            return style.style;
    return std::nullopt;
}

const StyleDescription& describe(FontStyle style)
{
    return Styles[static_cast<std::size_t>(style)];
}

bool hasSize(FontStyle style, ArtSize size)
{
    const std::span<const ArtSize> sizes = describe(style).sizes;
    return std::find(sizes.begin(), sizes.end(), size) != sizes.end();
}

namespace {

void requireSize(FontStyle style, ArtSize size)
{
    if (!hasSize(style, size))
        throw FontError(std::string(describe(style).chineseName) + "只有 " + sizeList(describe(style)) +
                        " 像素的字体，没有 " + std::to_string(static_cast<int>(size)) + " 像素的");
}

}  // namespace

Font Font::builtIn(ArtSize size, FontStyle style)
{
    requireSize(style, size);
    return reportingFontErrors([&] {
        return Font(std::make_unique<State>(FontFace::builtIn(static_cast<int>(size), pixelStyle(style)),
                                            style != FontStyle::Song));
    });
}

Font Font::ofStyle(std::span<const std::byte> bytes, ArtSize size, FontStyle style)
{
    requireSize(style, size);
    return reportingFontErrors([&] {
        return Font(
            std::make_unique<State>(FontFace::fromMemory(bytes, static_cast<int>(size)), style != FontStyle::Song));
    });
}

Font Font::fromFile(const std::string& path, ArtSize size, int face)
{
    return reportingFontErrors(
        [&] { return Font(std::make_unique<State>(FontFace::fromFile(path, static_cast<int>(size), face))); });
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
    return state_->sampler.font().familyName();
}

ArtSize Font::size() const
{
    return static_cast<ArtSize>(state_->sampler.rows());
}

Font Font::sibling() const
{
    return reportingFontErrors([&] {
        return Font(std::make_unique<State>(state_->sampler.font().sibling(), state_->sampler.drawnFromGb2312()));
    });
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

std::optional<std::string> cellTextProblem(std::string_view what, std::string_view text)
{
    const std::string named(what);
    if (text.size() > MaxCellTextBytes)
        return named + "太长：最多 " + std::to_string(MaxCellTextBytes) + " 个字节，而它有 " +
               std::to_string(text.size()) + " 个字节";
    if (!decodeUtf8(text))
        return named + "不是有效的 UTF-8 编码：\"" + std::string(text) + "\"";
    if (text.find_first_of("\n\r\t") != std::string_view::npos)
        return named + "不能含换行符、回车符或制表符：\"" + std::string(text) + "\"";
    return std::nullopt;
}

namespace {

// Each character with its code point, a control or invisible character by
// its code point alone: "한（U+D55C）、😀（U+1F600）".
std::string namedCharacters(std::u32string_view characters)
{
    std::string named;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (i > 0)
            named += "、";
        if (isControlCharacter(characters[i]) || isInvisibleCharacter(characters[i]))
            named += codePointName(characters[i]);
        else
            named += encodeUtf8(characters.substr(i, 1)) + "（" + codePointName(characters[i]) + "）";
    }
    return named;
}

}  // namespace

std::string missingCharactersNote(std::u32string_view missing)
{
    return "字体中没有这些字符：" + namedCharacters(missing);
}

std::string borrowedCharactersNote(std::u32string_view borrowed)
{
    return "所选样式中没有这些字符，已用默认字体绘制：" + namedCharacters(borrowed);
}

// ---- The renderer

// Named, not anonymous: Renderer::State holds a PictureMeasure, and GCC
// warns of a field of internal linkage once this file is compiled inside
// another, as a unity build does.
namespace pictures {

// Stands in front of a picture's writer, which states the picture's size
// first: the texts are drawn once through it only to be measured, each on
// its own, and added to the size when generated, with the empty row before
// it (a wrapped or vertical text found invalid part-way has drawn blocks
// the picture does not hold); then once more, into the picture's writer
// of that size, which it hands the blocks on to.
class PictureMeasure final : public ArtWriter {
public:
    PictureMeasure(Format format, const ArtStyle& style, ByteSink& sink) : format_(format), style_(style), sink_(sink)
    {
    }

    void writeBlock(const CellBlock& block) override
    {
        if (picture_)
            picture_->writeBlock(block);
        else
            text_.writeBlock(block);
    }

    void writeGap() override
    {
        if (picture_)
            picture_->writeGap();
        else
            text_.writeGap();
    }

    // Adds the text measured since the last to the picture, if it is kept.
    void endText(bool kept)
    {
        if (kept) {
            size_.columns = std::max(size_.columns, text_.size().columns);
            size_.rows += (keptAny_ ? 1 : 0) + text_.size().rows;
            keptAny_ = true;
        }
        text_ = PictureCounter();
    }

    // The picture's writer of the measured size, for the texts drawn again.
    // Throws PictureError, having written nothing, when the picture cannot
    // be made.
    void startPicture()
    {
        if (const std::optional<std::string> problem = pictureProblem(size_, style_.picture))
            throw PictureError(*problem);
        picture_ = makeWriter(format_, sink_, style_, size_);
    }

    void finish() override
    {
        if (picture_)
            picture_->finish();
        picture_.reset();
        size_ = {};
        keptAny_ = false;
    }

private:
    Format format_;
    ArtStyle style_;
    ByteSink& sink_;
    PictureCounter text_;  // of the text being measured
    PictureSize size_;     // of the kept texts
    bool keptAny_ = false;
    std::unique_ptr<ArtWriter> picture_;  // once measured
};

}  // namespace pictures

// One stream over one writer: text and terminal art written as the texts
// arrive, or a picture's texts measured in front of its writer, kept, and
// drawn again by finish(). The stream and writer are kept from one
// document to the next with the memory they have grown to.
struct Renderer::State {
    State(CellSampler& sampler, const Layout& layout, Format format, const ArtStyle& style, ByteSink& sink)
        : State(isPicture(format) ? std::make_unique<pictures::PictureMeasure>(format, style, sink) : nullptr,
                sampler, layout, format, style, sink)
    {
    }

    State(std::unique_ptr<pictures::PictureMeasure> picture, CellSampler& sampler, const Layout& layout,
          Format format, const ArtStyle& style, ByteSink& sink)
        : measure(picture.get()),
          writer(picture ? std::move(picture) : makeWriter(format, sink, style)),
          stream(sampler, layout, *writer)
    {
    }

    void feed(std::string_view utf8)
    {
        stream.feed(utf8);
        if (measure)
            text += utf8;
    }

    Result endText()
    {
        const Result result = stream.endText();
        const bool generated = result == Result::Generated;
        anyGenerated = anyGenerated || generated;
        if (measure)
            keepForThePicture(generated);
        return result;
    }

    // Each text is measured as a document of its own: no gap before it.
    void keepForThePicture(bool generated)
    {
        measure->endText(generated);
        if (generated)
            texts.push_back(std::move(text));
        text.clear();
        stream.startDocument();
    }

    bool finish()
    {
        if (measure && !texts.empty())
            drawPicture();
        writer->finish();
        texts.clear();
        stream.startDocument();
        return std::exchange(anyGenerated, false);
    }

    void drawPicture()
    {
        measure->startPicture();
        for (const std::string& kept : texts) {
            stream.feed(kept);
            stream.endText();
        }
    }

    pictures::PictureMeasure* measure;  // in front of a picture's writer; null for text and terminal art
    std::unique_ptr<ArtWriter> writer;
    ArtStream stream;
    std::string text;                // the text being fed, for a picture
    std::vector<std::string> texts;  // a picture's generated texts
    bool anyGenerated = false;
};

Renderer::Renderer(Font& font, const Layout& layout, Format format, const ArtStyle& style, ByteSink& sink)
    : state_(std::make_unique<State>(font.state_->sampler, layout, format, style, sink))
{
}

Renderer::~Renderer() = default;

void Renderer::feed(std::string_view utf8)
{
    reportingFontErrors([&] { state_->feed(utf8); });
}

Result Renderer::endText()
{
    return reportingFontErrors([&] { return state_->endText(); });
}

const std::u32string& Renderer::missingCharacters() const
{
    return state_->stream.missingCharacters();
}

const std::u32string& Renderer::borrowedCharacters() const
{
    return state_->stream.borrowedCharacters();
}

void Renderer::flush()
{
    state_->writer->flush();
}

bool Renderer::finish()
{
    return reportingFontErrors([&] { return state_->finish(); });
}

Art renderText(Font& font, std::string_view utf8, const Layout& layout, Format format, const ArtStyle& style)
{
    StringSink sink;
    Renderer renderer(font, layout, format, style, sink);
    renderer.feed(utf8);
    Art art{.result = renderer.endText(),
            .bytes = {},
            .missing = renderer.missingCharacters(),
            .borrowed = renderer.borrowedCharacters()};
    if (renderer.finish())
        art.bytes = std::move(sink.bytes());
    return art;
}

}  // namespace quorvane
