// SPDX-License-Identifier: GPL-2.0-or-later
// The library's door: fonts, the renderer over the stages (text → banners →
// cells → transforms → writer), and what the user is told of results.
#include <algorithm>
#include <optional>
#include <utility>
#include <variant>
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
    explicit State(FontFace face) : sampler(std::move(face)) {}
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
    return reportingFontErrors([&] { return Font(std::make_unique<State>(state_->sampler.font().sibling())); });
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

std::string missingCharactersNote(std::u32string_view missing)
{
    std::string note = "字体中没有这些字符：";
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (i > 0)
            note += "、";
        if (isControlCharacter(missing[i]) || isInvisibleCharacter(missing[i]))
            note += codePointName(missing[i]);
        else
            note += encodeUtf8(missing.substr(i, 1)) + "（" + codePointName(missing[i]) + "）";
    }
    return note;
}

// ---- The renderer

namespace {

// Text and terminal art, written as the texts arrive through one writer
// and one stream, kept from one document to the next with the memory they
// have grown to.
class StreamedDocument {
public:
    StreamedDocument(CellSampler& sampler, const Layout& layout, Format format, const ArtStyle& style, ByteSink& sink)
        : writer_(makeWriter(format, sink, style)), stream_(sampler, layout, *writer_)
    {
    }

    void feed(std::string_view utf8) { stream_.feed(utf8); }

    Result endText()
    {
        const Result result = stream_.endText();
        anyGenerated_ = anyGenerated_ || result == Result::Generated;
        return result;
    }

    const std::u32string& missingCharacters() const { return stream_.missingCharacters(); }
    void flush() { writer_->flush(); }

    bool finish()
    {
        writer_->finish();
        stream_.startDocument();
        return std::exchange(anyGenerated_, false);
    }

private:
    std::unique_ptr<ArtWriter> writer_;
    ArtStream stream_;
    bool anyGenerated_ = false;
};

// A picture states its size first, so its texts are drawn twice: once as
// they arrive, only to measure each and judge it, and once more by
// finish(), into the writer of that size. The texts are kept in between,
// not the picture. Each text is measured by a stream of its own and added
// to the picture's size only when generated, with the empty row before it:
// a wrapped or vertical text found invalid part-way has drawn blocks that
// the picture does not hold.
class PictureDocument {
public:
    PictureDocument(CellSampler& sampler, const Layout& layout, Format format, const ArtStyle& style, ByteSink& sink)
        : sampler_(sampler), layout_(layout), format_(format), style_(style), sink_(sink)
    {
        startText();
    }

    void feed(std::string_view utf8)
    {
        measuring_->feed(utf8);
        text_ += utf8;
    }

    Result endText()
    {
        const Result result = measuring_->endText();
        missing_ = measuring_->missingCharacters();
        if (result == Result::Generated)
            keepText();
        startText();
        return result;
    }

    const std::u32string& missingCharacters() const { return missing_; }
    // Nothing is written before the picture's size is known.
    void flush() {}

    bool finish()
    {
        const bool any = !texts_.empty();
        if (any)
            draw();
        texts_.clear();
        size_ = {};
        startText();
        return any;
    }

private:
    void startText()
    {
        textSize_ = PictureCounter();
        measuring_.emplace(sampler_, layout_, textSize_);
        text_.clear();
    }

    void keepText()
    {
        size_.columns = std::max(size_.columns, textSize_.size().columns);
        size_.rows += (texts_.empty() ? 0 : 1) + textSize_.size().rows;
        texts_.push_back(std::move(text_));
    }

    // Throws PictureError, having written nothing, when the picture cannot
    // be made.
    void draw()
    {
        if (const std::optional<std::string> problem = pictureProblem(size_, style_.picture))
            throw PictureError(*problem);
        const std::unique_ptr<ArtWriter> writer = makeWriter(format_, sink_, style_, size_);
        ArtStream drawing(sampler_, layout_, *writer);
        for (const std::string& text : texts_) {
            drawing.feed(text);
            drawing.endText();
        }
        writer->finish();
    }

    CellSampler& sampler_;
    Layout layout_;
    Format format_;
    ArtStyle style_;
    ByteSink& sink_;
    PictureCounter textSize_;           // of the text being fed
    std::optional<ArtStream> measuring_;  // writes to textSize_
    std::string text_;                  // the text being fed
    std::u32string missing_;            // of the text that ended last
    PictureSize size_;                  // of the generated texts
    std::vector<std::string> texts_;    // the generated texts
};

}  // namespace

// Text and terminal art, or a picture: two documents written in two ways.
struct Renderer::State {
    using Document = std::variant<StreamedDocument, PictureDocument>;

    template <typename Kind>
    static Document make(CellSampler& sampler, const Layout& layout, Format format, const ArtStyle& style,
                         ByteSink& sink)
    {
        return Document(std::in_place_type<Kind>, sampler, layout, format, style, sink);
    }

    State(CellSampler& sampler, const Layout& layout, Format format, const ArtStyle& style, ByteSink& sink)
        : document(isPicture(format) ? make<PictureDocument>(sampler, layout, format, style, sink)
                                     : make<StreamedDocument>(sampler, layout, format, style, sink))
    {
    }

    // Every call of the renderer reaches its document here, where the font
    // layer's error becomes the public FontError.
    template <typename Call>
    decltype(auto) onDocument(Call call)
    {
        return reportingFontErrors([&]() -> decltype(auto) { return std::visit(call, document); });
    }

    Document document;
};

Renderer::Renderer(Font& font, const Layout& layout, Format format, const ArtStyle& style, ByteSink& sink)
    : state_(std::make_unique<State>(font.state_->sampler, layout, format, style, sink))
{
}

Renderer::~Renderer() = default;

void Renderer::feed(std::string_view utf8)
{
    state_->onDocument([&](auto& document) { document.feed(utf8); });
}

Result Renderer::endText()
{
    return state_->onDocument([](auto& document) { return document.endText(); });
}

const std::u32string& Renderer::missingCharacters() const
{
    return state_->onDocument([](const auto& document) -> const std::u32string& { return document.missingCharacters(); });
}

void Renderer::flush()
{
    state_->onDocument([](auto& document) { document.flush(); });
}

bool Renderer::finish()
{
    return state_->onDocument([](auto& document) { return document.finish(); });
}

Art renderText(Font& font, std::string_view utf8, const Layout& layout, Format format, const ArtStyle& style)
{
    StringSink sink;
    Renderer renderer(font, layout, format, style, sink);
    renderer.feed(utf8);
    Art art{.result = renderer.endText(), .bytes = {}, .missing = renderer.missingCharacters()};
    if (renderer.finish())
        art.bytes = std::move(sink.bytes());
    return art;
}

}  // namespace quorvane
