// The library's cost per text: one text's art through renderText, from the
// built-in fonts' kept glyph cells (12 and 16 pixels), against a font off
// the pixel grid (DejaVu Sans), whose texts are drawn every time.
#include <benchmark/benchmark.h>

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

BENCHMARK(builtInFont)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(builtInFont16)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(fontOffTheGrid)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvane

BENCHMARK_MAIN();
