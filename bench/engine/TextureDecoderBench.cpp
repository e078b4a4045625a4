// Cost of the software block decoders per 1024 x 1024 level: what a GPU
// without S3TC, ATC, ETC1 or PVRTC support pays once per texture load.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/renderer/decoders/ATITCDecoder.h"
#include "engine/renderer/decoders/ETC1Decoder.h"
#include "engine/renderer/decoders/PVRTCDecoder.h"
#include "engine/renderer/decoders/S3TCDecoder.h"

using namespace engine::decoders;

namespace {

// Side of the square level: 256 blocks of 4 x 4 pixels each way, 65,536 blocks in all.
constexpr int kSize = 1024;

// Varied block bytes, so every palette and mode path is taken.
std::vector<std::uint8_t> noise(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    // A fixed seed and a linear congruential step make every run decode the same bytes; the top
    // byte is kept because the low bits of such a generator repeat quickly.
    std::uint32_t seed = 12345;
    for (auto& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

void BM_DecodeDXT5(benchmark::State& state) {
    // 16 bytes a block: 65,536 x 16 = 1,048,576 bytes in, and 4 bytes a pixel out.
    const auto blocks = noise(kSize / 4 * kSize / 4 * 16);
    std::vector<std::uint8_t> out(kSize * kSize * 4);
    for (auto _ : state) {
        decodeS3TC(blocks.data(), out.data(), kSize, kSize, S3TCVariant::DXT5);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_DecodeDXT5);

void BM_DecodeATCInterpolated(benchmark::State& state) {
    const auto blocks = noise(kSize / 4 * kSize / 4 * 16);
    std::vector<std::uint8_t> out(kSize * kSize * 4);
    for (auto _ : state) {
        decodeATITC(blocks.data(), out.data(), kSize, kSize, ATITCVariant::InterpolatedAlpha);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_DecodeATCInterpolated);

void BM_DecodeETC1(benchmark::State& state) {
    // ETC1 blocks are 8 bytes (524,288 in all); output is 3 bytes a pixel with a row stride of
    // 3,072 bytes.
    const auto blocks = noise(kSize / 4 * kSize / 4 * 8);
    std::vector<std::uint8_t> out(kSize * kSize * 3);
    for (auto _ : state) {
        decodeETC1Image(blocks.data(), out.data(), kSize, kSize, 3, kSize * 3);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_DecodeETC1);

void BM_DecodePVRTC(benchmark::State& state) {
    // The argument is bits per pixel: 2 picks the two-bit mode, and any other value decodes as
    // four-bit.
    const bool twoBit = state.range(0) == 2;
    // The input size comes from pvrtcLevelBytes for the chosen mode rather than a block formula.
    const auto blocks = noise(static_cast<std::size_t>(pvrtcLevelBytes(kSize, kSize, twoBit)));
    std::vector<std::uint8_t> out(kSize * kSize * 4);
    for (auto _ : state) {
        decodePVRTC(blocks.data(), kSize, kSize, out.data(), twoBit);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_DecodePVRTC)->Arg(4)->Arg(2);

}  // namespace
