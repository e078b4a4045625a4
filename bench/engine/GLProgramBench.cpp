// Cost of the uniform value cache that every draw passes through: a value
// equal to the one sent last (the common case, skipped) and a changed one.
#include <benchmark/benchmark.h>

#include "engine/renderer/GLProgram.h"

using namespace engine;

namespace {

void BM_UniformValueUnchanged(benchmark::State& state) {
    GLProgram program;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    program.updateUniformLocation(3, matrix, sizeof(matrix));
    for (auto _ : state)
        benchmark::DoNotOptimize(program.updateUniformLocation(3, matrix, sizeof(matrix)));
}
BENCHMARK(BM_UniformValueUnchanged);

void BM_UniformValueChanged(benchmark::State& state) {
    GLProgram program;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (auto _ : state) {
        matrix[12] += 1;
        benchmark::DoNotOptimize(program.updateUniformLocation(3, matrix, sizeof(matrix)));
    }
}
BENCHMARK(BM_UniformValueChanged);

}  // namespace
