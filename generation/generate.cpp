#include "generation/generate.h"

#include <cstdio>

#include "generation/utf8.h"

namespace quorvane {

std::string_view message(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Empty:
        return "请输入要生成点阵的字符串！";
    case Outcome::TooLong:
        return "转换字符长度超出限制，请重试！";
    case Outcome::Generated:
        return "已生成!";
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

Generator::Generator() : Generator(FontFace::embedded()) {}

Generator::Generator(FontFace font) : font_(std::move(font)) {}

Generation Generator::generate(std::u32string_view text, std::string_view symbol, std::string_view blank)
{
    const Outcome outcome = sample(text);
    if (outcome != Outcome::Generated)
        return {outcome, {}};
    return {outcome, Compose(grid_, columns_, symbol, blank), missingCharacters(text)};
}

Outcome Generator::sample(std::u32string_view text)
{
    const int length = byteLength(text, MaxByteLength);
    if (length == 0)
        return Outcome::Empty;
    if (length > MaxByteLength)
        return Outcome::TooLong;
    fromCells_ = SampleFromCells(glyphCells_, text, grid_);
    if (!fromCells_) {
        if (!raster_)
            raster_.emplace();
        Draw(*raster_, font_, text);
        Sample(*raster_, grid_);
    }
    columns_ = ColumnsPerByte * length;
    return Outcome::Generated;
}

bool Generator::advancesMatchBytes(std::u32string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const GlyphCells& cells = glyphCells_.cellsOf(text[i]);
        if (!cells.onGrid || cells.columns != ColumnsPerByte * byteLength(text.substr(i, 1)))
            return false;
    }
    return true;
}

std::u32string Generator::missingCharacters(std::u32string_view text)
{
    std::u32string missing;
    for (char32_t character : text)
        if (glyphCells_.glyphOf(character) == 0 && missing.find(character) == std::u32string::npos)
            missing += character;
    return missing;
}

}  // namespace quorvane
