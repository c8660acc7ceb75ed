#include "generation/generate.h"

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

Generator::Generator() : Generator(FontFace::embedded()) {}

Generator::Generator(FontFace font) : font_(std::move(font)) {}

Generation Generator::generate(std::u32string_view text, std::string_view symbol, std::string_view blank)
{
    const Outcome outcome = sample(text);
    if (outcome != Outcome::Generated)
        return {outcome, {}};
    return {outcome, Compose(grid_, columns_, symbol, blank)};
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

}  // namespace quorvane
