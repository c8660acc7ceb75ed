// The library's cost per text: generate (glyph cells kept after the first
// use) against drawing every text into the raster.
#include <benchmark/benchmark.h>

#include "generation/generate.h"
#include "generation/utf8.h"

namespace quorvane {
namespace {

const std::u32string Texts[] = {U"中", U"点阵文字生成", U"QuorvanePixl"};

void generateText(benchmark::State& state)
{
    const std::u32string& text = Texts[state.range(0)];
    Generator generator;
    for (auto _ : state)
        benchmark::DoNotOptimize(generator.generate(text, "\u2587"));
    state.SetLabel(encodeUtf8(text));
}

void drawSampleCompose(benchmark::State& state)
{
    const std::u32string& text = Texts[state.range(0)];
    const FontFace font = FontFace::embedded();
    Raster raster;
    DotGrid grid;
    for (auto _ : state) {
        const int columns = ColumnsPerByte * byteLength(text);
        Draw(raster, font, text);
        Sample(raster, grid);
        benchmark::DoNotOptimize(Compose(grid, columns, "\u2587"));
    }
    state.SetLabel(encodeUtf8(text));
}

BENCHMARK(generateText)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(drawSampleCompose)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvane

BENCHMARK_MAIN();
