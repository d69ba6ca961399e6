// Type 4 tint transforms as PDF files carry them, each evaluated a million
// times per benchmark iteration.
#include "imaging/Objects/Functions/PostScriptInterpreter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int Evaluations = 1000000;

// A spot colour to CMYK: one input, four scaled outputs.
const char* const SpotToCmyk =
    "{ dup 0.05 mul exch dup 0.72 mul exch dup 0.0 mul exch 0.12 mul }";

// Two spot colours to CMYK, sums of scaled inputs limited to 1 with if.
const char* const TwoSpotsToCmyk =
    "{ 1 index 0.1 mul 1 index 0.6 mul add dup 1 gt { pop 1 } if "
    "2 index 0.9 mul 2 index 0.2 mul add dup 1 gt { pop 1 } if "
    "3 index 0.0 mul 3 index 0.7 mul add dup 1 gt { pop 1 } if "
    "4 index 0.3 mul 4 index 0.4 mul add dup 1 gt { pop 1 } if "
    "6 4 roll pop pop }";

void runTransform(benchmark::State& state, const char* program, int inputCount) {
    ZRN::PostScriptInterpreter interpreter(program);
    interpreter.Parse();
    std::vector<float> inputs(inputCount);
    float outputs[4];
    for (auto _ : state) {
        for (int i = 0; i < Evaluations; ++i) {
            const float tint = static_cast<float>(i % 1001) / 1000.0f;
            for (int j = 0; j < inputCount; ++j)
                inputs[j] = tint;
            interpreter.Execute(inputs.data(), inputCount, outputs, 4);
            benchmark::DoNotOptimize(outputs);
        }
    }
    state.SetItemsProcessed(state.iterations() * Evaluations);
}

void BM_SpotToCmyk(benchmark::State& state) {
    runTransform(state, SpotToCmyk, 1);
}

void BM_TwoSpotsToCmyk(benchmark::State& state) {
    runTransform(state, TwoSpotsToCmyk, 2);
}

} // namespace

BENCHMARK(BM_SpotToCmyk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoSpotsToCmyk)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
