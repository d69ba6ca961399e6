// Registering n shading and pattern pairs in a document's colour manager, as
// an importer does for a file full of gradients: each shading is added, then
// a pattern painting it, and the pattern is looked up by its shading. The
// reported complexity tells whether registration stays near n log n. Then
// the same pairs changed one by one after registration.
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Shadings/AxialShading.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void RegisterShadingPatternPairs(benchmark::State& state) {
    const int pairs = static_cast<int>(state.range(0));
    auto rgb = ZRN::DeviceColorSpace::Create(ZRN::DeviceColorSpace::Kind::RGB);
    // Released while the clock stands: tearing down is not registering.
    std::shared_ptr<ZRN::ColorManager> global, document;
    for (auto _ : state) {
        state.PauseTiming();
        document.reset();
        global = ZRN::ColorManager::Create();
        global->AddColorSpace(rgb);
        document = ZRN::ColorManager::Create(global);
        state.ResumeTiming();
        for (int i = 0; i < pairs; ++i) {
            auto shading = ZRN::AxialShading::Create();
            shading->SetColorSpace(rgb);
            shading->SetCoords({0, 0, static_cast<float>(i), 0});
            document->AddShading(shading);
            auto pattern = ZRN::ShadingPattern::Create();
            pattern->SetShading(shading);
            document->AddPattern(pattern);
            benchmark::DoNotOptimize(document->GetShadingPattern(shading->GetGlobalResourceID()));
        }
    }
    state.SetComplexityN(pairs);
    state.SetItemsProcessed(state.iterations() * pairs);
}

// A colour processor's pattern over registered pairs: each shading in turn
// is changed (its identifier goes) and looked up again by its new one.
void ChangeRegisteredShadings(benchmark::State& state) {
    const int pairs = static_cast<int>(state.range(0));
    auto rgb = ZRN::DeviceColorSpace::Create(ZRN::DeviceColorSpace::Kind::RGB);
    auto cmyk = ZRN::DeviceColorSpace::Create(ZRN::DeviceColorSpace::Kind::CMYK);
    std::shared_ptr<ZRN::ColorManager> global, document;
    std::vector<std::shared_ptr<ZRN::AxialShading>> shadings;
    for (auto _ : state) {
        state.PauseTiming();
        shadings.clear();
        document.reset();
        global = ZRN::ColorManager::Create();
        global->AddColorSpace(rgb);
        global->AddColorSpace(cmyk);
        document = ZRN::ColorManager::Create(global);
        for (int i = 0; i < pairs; ++i) {
            auto shading = ZRN::AxialShading::Create();
            shading->SetColorSpace(rgb);
            shading->SetCoords({0, 0, static_cast<float>(i), 0});
            document->AddShading(shading);
            auto pattern = ZRN::ShadingPattern::Create();
            pattern->SetShading(shading);
            document->AddPattern(pattern);
            shadings.push_back(shading);
        }
        document->GetShading("");
        document->GetShadingPattern("");
        state.ResumeTiming();
        for (const auto& shading : shadings) {
            shading->SetColorSpace(cmyk);
            const std::string& id = shading->GetGlobalResourceID();
            benchmark::DoNotOptimize(document->GetShading(id));
            benchmark::DoNotOptimize(document->GetShadingPattern(id));
        }
    }
    state.SetComplexityN(pairs);
    state.SetItemsProcessed(state.iterations() * pairs);
}

} // namespace

BENCHMARK(RegisterShadingPatternPairs)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(ChangeRegisteredShadings)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

BENCHMARK_MAIN();
