// Functions whose cost once followed the paths through them rather than the
// functions themselves: a 22-level stitching function whose every level uses
// the level below twice (2^22 paths through 23 functions), and a sampled
// function of the most inputs allowed, each point between two grid points.
#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "imaging/Objects/Functions/SampledFunction.h"
#include "imaging/Objects/Functions/StitchingFunction.h"
#include "imaging/Processor/BaseObjectsProcessor.h"
#include "pdf/BaseTypes/MemoryDataSource.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int Levels = 22;

std::shared_ptr<ZRN::StitchingFunction> makeShared() {
    auto bottom = ZRN::ExponentialFunction::Create();
    bottom->SetDomain({0, 1});
    bottom->SetC0({0});
    bottom->SetC1({1});
    bottom->SetN(1);
    std::shared_ptr<ZRN::Function> inner = bottom;
    std::shared_ptr<ZRN::StitchingFunction> outer;
    for (int i = 0; i < Levels; ++i) {
        outer = ZRN::StitchingFunction::Create();
        outer->SetDomain({0, 1});
        outer->SetBounds({0.5f});
        outer->SetEncode({0, 1, 0, 1});
        outer->SetFunctions({inner, inner});
        inner = outer;
    }
    return outer;
}

void SharedStitchingClone(benchmark::State& state) {
    auto function = makeShared();
    for (auto _ : state)
        benchmark::DoNotOptimize(function->Clone(false));
}

void SharedStitchingApply(benchmark::State& state) {
    auto function = makeShared();
    ZRN::BaseObjectsProcessor walker;
    for (auto _ : state)
        function->Apply(walker);
}

// The identifier computed afresh each time, the shared levels included.
void SharedStitchingIdentifier(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto function = makeShared();
        state.ResumeTiming();
        benchmark::DoNotOptimize(function->GetGlobalResourceID());
    }
}

void SharedStitchingEvaluate(benchmark::State& state) {
    auto function = makeShared();
    float input = 0.3f, output = 0;
    for (auto _ : state) {
        function->Evaluate(&input, &output, 1);
        benchmark::DoNotOptimize(output);
    }
}

// Sixteen inputs of two points each: 2^16 corners per evaluation.
void SampledSixteenInputsEvaluate(benchmark::State& state) {
    const int inputs = ZRN::SampledFunction::MaxInputs;
    auto function = ZRN::SampledFunction::Create();
    std::vector<float> domain;
    for (int j = 0; j < inputs; ++j) {
        domain.push_back(0);
        domain.push_back(1);
    }
    function->SetDomain(domain);
    function->SetRange({0, 1});
    function->SetSize(std::vector<int32_t>(inputs, 2));
    function->SetBitsPerSample(1);
    auto samples = PDF::MemoryDataSource::Create();
    std::vector<uint8_t> bytes((size_t(1) << inputs) / 8, 0x5A);
    samples->SwapData(bytes);
    function->SetSamples(samples);
    std::vector<float> point(inputs, 0.5f);
    float output = 0;
    for (auto _ : state) {
        function->Evaluate(point.data(), &output, 1);
        benchmark::DoNotOptimize(output);
    }
}

} // namespace

BENCHMARK(SharedStitchingClone)->Unit(benchmark::kMicrosecond);
BENCHMARK(SharedStitchingApply)->Unit(benchmark::kMicrosecond);
BENCHMARK(SharedStitchingIdentifier)->Unit(benchmark::kMicrosecond);
BENCHMARK(SharedStitchingEvaluate)->Unit(benchmark::kMicrosecond);
BENCHMARK(SampledSixteenInputsEvaluate)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
