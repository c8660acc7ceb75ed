// SPDX-License-Identifier: GPL-2.0-or-later
// The library's cost per text: one text's art through renderText, from the
// built-in fonts' kept glyph cells (12 and 16 pixels), against a font off
// the pixel grid (DejaVu Sans), whose texts are drawn every time; and a
// batch's cost per line, one renderer drawing 20,000 lines without the
// process around it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "generation/quorvane.h"

namespace quorvane {
namespace {

const std::string Texts[] = {"中", "点阵文字生成", "QuorvanePixl"};

void renderWith(benchmark::State& state, Font font)
{
    const std::string& text = Texts[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(renderText(font, text));
    state.SetLabel(text);
}

void builtInFont(benchmark::State& state)
{
    renderWith(state, Font::builtIn());
}

void builtInFont16(benchmark::State& state)
{
    renderWith(state, Font::builtIn(ArtSize::Sixteen));
}

void fontOffTheGrid(benchmark::State& state)
{
    renderWith(state, Font::fromFile(QUORVANE_OTHER_FONT));
}

// Counts the art's bytes and drops them.
class CountingSink final : public ByteSink {
public:
    void write(std::string_view bytes) override { bytes_ += bytes.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    std::size_t bytes_ = 0;
};

// The same lines on every run: 12 random ASCII letters, or 6 random
// ideographs of the unified block's GBK part (U+4E00 to U+9FA5).
std::vector<std::string> randomLines(bool chinese)
{
    std::mt19937 random(20000);
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
    std::uniform_int_distribution<char32_t> ideograph(0x4E00, 0x9FA5);
    std::vector<std::string> lines(20000);
    for (std::string& line : lines) {
        std::u32string characters;
        for (int i = 0; i < (chinese ? 6 : 12); ++i)
            characters += chinese ? ideograph(random) : static_cast<char32_t>(letters[letter(random)]);
        line = encodeUtf8(characters);
    }
    return lines;
}

void batchOfLines(benchmark::State& state)
{
    const std::vector<std::string> lines = randomLines(state.range(1) != 0);
    Font font = Font::builtIn(static_cast<ArtSize>(state.range(0)));
    CountingSink sink;
    Renderer renderer(font, {}, Format::Text, {}, sink);
    for (auto _ : state) {
        for (const std::string& line : lines) {
            renderer.feed(line);
            renderer.endText();
        }
        renderer.finish();
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(sink.bytes()));
    state.SetLabel(state.range(1) ? "Chinese" : "ASCII");
}

BENCHMARK(batchOfLines)->ArgsProduct({{12, 16}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(builtInFont)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(builtInFont16)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(fontOffTheGrid)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvane

BENCHMARK_MAIN();
