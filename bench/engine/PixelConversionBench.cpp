// Cost of converting a sprite sheet on upload: a 1024 x 1024 RGBA8888 image
// to the 16-bit format the loading screens ask for, and to luminance-alpha.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/renderer/PixelConversion.h"

using namespace engine;

namespace {

void BM_ConvertRGBA8888(benchmark::State& state) {
    const auto to = static_cast<PixelFormat>(state.range(0));
    std::vector<unsigned char> pixels(1024 * 1024 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 37);
    std::vector<unsigned char> storage;
    for (auto _ : state) {
        const PixelData converted =
            convertDataToFormat(pixels.data(), pixels.size(), PixelFormat::RGBA8888, to, storage);
        benchmark::DoNotOptimize(converted.data);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pixels.size()));
}
BENCHMARK(BM_ConvertRGBA8888)
    ->Arg(static_cast<int>(PixelFormat::RGBA4444))
    ->Arg(static_cast<int>(PixelFormat::AI88))
    ->Unit(benchmark::kMillisecond);

}  // namespace
