// Type 4 tint transforms as PDF files carry them, each evaluated a million
// times per benchmark iteration, one colour per call as colour conversion does.
#include "imaging/Objects/Functions/PostScriptFunction.h"
#include "imaging/Objects/Functions/PostScriptInterpreter.h"
#include "pdf/BaseTypes/MemoryDataSource.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Serves as both the inner loop count and the factor in SetItemsProcessed, so the reported rate is
// colours per second.
constexpr int Evaluations = 1000000;

// A spot colour to CMYK: one input, four scaled outputs.
const char* const SpotToCmyk = "{ dup 0.05 mul exch dup 0.72 mul exch dup 0.0 mul exch 0.12 mul }";

// Two spot colours to CMYK, sums of scaled inputs limited to 1 with if.
const char* const TwoSpotsToCmyk =
    "{ 1 index 0.1 mul 1 index 0.6 mul add dup 1 gt { pop 1 } if "
    "2 index 0.9 mul 2 index 0.2 mul add dup 1 gt { pop 1 } if "
    "3 index 0.0 mul 3 index 0.7 mul add dup 1 gt { pop 1 } if "
    "4 index 0.3 mul 4 index 0.4 mul add dup 1 gt { pop 1 } if "
    "6 4 roll pop pop }";

// Gives each input a 0 to 1 Domain pair and fixes four 0 to 1 Range pairs, so the program must
// consume exactly inputCount values and leave four.
std::shared_ptr<ZRN::PostScriptFunction> makeFunction(const std::string& program, int inputCount) {
    auto source = PDF::MemoryDataSource::Create();
    std::vector<uint8_t> bytes(program.begin(), program.end());
    source->SwapData(bytes);
    auto function = ZRN::PostScriptFunction::Create();
    std::vector<float> domain;
    for (int i = 0; i < inputCount; ++i) {
        domain.push_back(0);
        domain.push_back(1);
    }
    function->SetDomain(domain);
    function->SetRange({0, 1, 0, 1, 0, 1, 0, 1});
    function->SetProgram(source);
    return function;
}

void runFunction(benchmark::State& state, const char* program, int inputCount) {
    auto function = makeFunction(program, inputCount);
    // Two entries cover the largest inputCount used here; a program with more inputs needs a
    // larger array.
    float inputs[2];
    float outputs[4];
    for (auto _ : state) {
        for (int i = 0; i < Evaluations; ++i) {
            // Steps through 0, 0.001 and so on to 1, then wraps; a million calls make 999 full
            // sweeps plus one more 0.
            const float tint = static_cast<float>(i % 1001) / 1000.0f;
            inputs[0] = inputs[1] = tint;
            function->Evaluate(inputs, outputs, 1);
            benchmark::DoNotOptimize(outputs);
        }
    }
    state.SetItemsProcessed(state.iterations() * Evaluations);
}

// The interpreter alone, without the function's Range clamp.
void runInterpreter(benchmark::State& state, const char* program, int inputCount) {
    // Parsed once, before the timed loop, so only execution is measured.
    ZRN::PostScriptInterpreter interpreter(program);
    interpreter.Parse();
    float inputs[2];
    float outputs[4];
    for (auto _ : state) {
        for (int i = 0; i < Evaluations; ++i) {
            const float tint = static_cast<float>(i % 1001) / 1000.0f;
            inputs[0] = inputs[1] = tint;
            interpreter.Execute(inputs, inputCount, outputs, 4);
            benchmark::DoNotOptimize(outputs);
        }
    }
    state.SetItemsProcessed(state.iterations() * Evaluations);
}

// At tint 0.5 the program leaves 0.025, 0.36, 0 and 0.06.
void BM_SpotToCmyk(benchmark::State& state) {
    runFunction(state, SpotToCmyk, 1);
}
// Both inputs get the same tint, so the second sum is 1.1 times it and its limiting branch runs
// from 0.91 upwards.
void BM_TwoSpotsToCmyk(benchmark::State& state) {
    runFunction(state, TwoSpotsToCmyk, 2);
}
// Same program as BM_SpotToCmyk, so the difference in time is the cost of the function object
// around the interpreter.
void BM_InterpreterSpotToCmyk(benchmark::State& state) {
    runInterpreter(state, SpotToCmyk, 1);
}

} // namespace

// One iteration is a million evaluations, so 1 ms here means 1 ns per evaluation.
BENCHMARK(BM_SpotToCmyk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoSpotsToCmyk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpreterSpotToCmyk)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
