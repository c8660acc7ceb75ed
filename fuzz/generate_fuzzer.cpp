// Generation on arbitrary input: the text, a NUL, the symbol, a NUL, the
// blank (symbol and blank keep their defaults when left out). One generator
// takes every input, as a batch on standard input would, so its kept glyph
// cells grow from run to run.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "generation/generate.h"
#include "generation/utf8.h"

namespace {

// The next field up to a NUL, or the rest; the input moves past it.
std::string_view nextField(std::string_view& input)
{
    const std::size_t end = input.find('\0');
    const std::string_view field = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static quorvane::Generator generator;
    static quorvane::Raster raster;

    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::optional<std::u32string> text = quorvane::decodeUtf8(nextField(input));
    const std::string_view symbol = input.empty() ? std::string_view("\u2587") : nextField(input);
    const std::string_view blank = input.empty() ? quorvane::BlankCell : nextField(input);
    if (!text)
        return 0;

    const quorvane::Generation generation = generator.generate(*text, symbol, blank);
    const int length = quorvane::byteLength(*text);
    QUORVANE_FUZZ_CHECK((generation.outcome == quorvane::Outcome::Empty) == (length == 0));
    QUORVANE_FUZZ_CHECK((generation.outcome == quorvane::Outcome::TooLong) == (length > quorvane::MaxByteLength));
    if (generation.outcome != quorvane::Outcome::Generated)
        return 0;

    // The grid the generator kept or drew is the one drawing gives, and the
    // lines show its first six columns a byte.
    quorvane::DotGrid drawn;
    quorvane::Draw(raster, generator.font(), *text);
    quorvane::Sample(raster, drawn);
    QUORVANE_FUZZ_CHECK(generator.grid().cells == drawn.cells);
    const quorvane::TextArt expected = quorvane::Compose(drawn, quorvane::ColumnsPerByte * length, symbol, blank);
    QUORVANE_FUZZ_CHECK(generation.lines == expected);
    return 0;
}
