// The colour-space simplifier on 4,000 x 4,000 8-bit blocks: a three-colorant
// DeviceN space made by DeviceNColorSpace::Create (its calculator program,
// CMYK alternate) and an Indexed space of 256 CMYK entries. The DeviceN block
// is set against its tint transform alone over the same samples, already
// turned into tints outside the timing: the transform is the limit the block
// simplification can reach. One run each.
#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaceSimplifier.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int Side = 4000;
// The cast comes first so that the product is computed as size_t: 16,000,000 pixels, hence
// 48,000,000 ink samples.
constexpr size_t Pixels = size_t(Side) * Side;
constexpr size_t Colorants = 3;

// Input shared by all the benchmarks. The colour spaces travel with the blocks; none of them is
// added to the manager.
struct Setup {
    std::shared_ptr<ZRN::ColorManager> manager = ZRN::ColorManager::Create();
    std::shared_ptr<ZRN::DeviceColorSpace> cmyk = ZRN::DeviceColorSpace::Create(ZRN::DeviceColorSpace::Kind::CMYK);
    std::shared_ptr<ZRN::DeviceNColorSpace> inks;
    std::shared_ptr<ZRN::IndexedColorSpace> palette;
    std::vector<uint8_t> inkSamples;
    std::vector<uint8_t> indexSamples;

    Setup() {
        const float gold[] = {0, 0.2f, 0.8f, 0.1f};
        const float blue[] = {1, 0.6f, 0, 0};
        const float green[] = {0.7f, 0, 0.9f, 0.2f};
        inks = ZRN::DeviceNColorSpace::Create({{"Gold", ZRN::ColorInstance(cmyk, gold)},
                                               {"Blue", ZRN::ColorInstance(cmyk, blue)},
                                               {"Green", ZRN::ColorInstance(cmyk, green)}},
                                              cmyk);
        std::vector<ZRN::ColorInstance> entries;
        for (int i = 0; i < 256; ++i) {
            // Every component stays within 0 to 1, and the first differs for each entry, so no two
            // entries are equal. Entry 255 is (1, 0, 1, 0.5).
            const float values[] = {i / 255.0f, (255 - i) / 255.0f, (i % 16) / 15.0f, (i % 7) / 6.0f};
            entries.emplace_back(cmyk, values);
        }
        palette = ZRN::IndexedColorSpace::Create();
        palette->SetBaseColorSpace(cmyk);
        palette->SetColorTable(entries);

        inkSamples.resize(Pixels * Colorants);
        // The quotient shifts the pattern by one every 4,001 samples; without it the same 256
        // pixels would repeat throughout. Sample 4,001 is (28,007 + 1) mod 256 = 104.
        for (size_t i = 0; i < inkSamples.size(); ++i)
            inkSamples[i] = uint8_t((i * 7 + i / 4001) & 0xFF);
        indexSamples.resize(Pixels);
        // The first 256 pixels use every palette entry once, and a byte can't exceed the last
        // index, 255.
        for (size_t i = 0; i < indexSamples.size(); ++i)
            indexSamples[i] = uint8_t((i * 13 + i / 3999) & 0xFF);
    }
};

// Built on the first call, which the benchmarks make before their timed loops, so filling the
// samples is never measured.
Setup& setup() {
    static Setup instance;
    return instance;
}

// Each iteration gets a new block with its own copy of the samples, made while the clock stands,
// so the shared input remains unchanged for later runs.
void simplify(benchmark::State& state, const std::shared_ptr<ZRN::ColorSpace>& space,
              const std::vector<uint8_t>& samples) {
    Setup& s = setup();
    ZRN::ColorSpaceSimplifier simplifier(*s.manager);
    for (auto _ : state) {
        state.PauseTiming();
        ZRN::ByteColorBlock block(space, 8);
        std::vector<uint8_t> copy = samples;
        block.SwapSamples(copy);
        ZRN::ByteColorBlock output(nullptr, 8);
        state.ResumeTiming();
        // A refusal marks the run as failed, so no time is reported for work that was not done.
        // The rest of this iteration still runs.
        if (!simplifier.Process(block, output))
            state.SkipWithError("not simplified");
        benchmark::DoNotOptimize(output.GetSamples().data());
    }
    // The counter takes the pixels of one iteration; the library multiplies by the iterations and
    // divides by the time. 16,000,000 pixels in 2 s show as 8,000,000 per second.
    state.counters["pixels/s"] = benchmark::Counter(double(Pixels), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SimplifierDeviceN3(benchmark::State& state) {
    simplify(state, setup().inks, setup().inkSamples);
}

void BM_TintTransformAloneDeviceN3(benchmark::State& state) {
    Setup& s = setup();
    // Three floats per pixel go in and four come out. Both buffers are allocated before the loop,
    // so the timing covers the transform alone; a sample of 51 becomes the tint 0.2.
    std::vector<float> tints(s.inkSamples.size());
    for (size_t i = 0; i < tints.size(); ++i)
        tints[i] = s.inkSamples[i] / 255.0f;
    std::vector<float> output(Pixels * 4);
    for (auto _ : state) {
        s.inks->ExecTintTransform(tints.data(), output.data(), Pixels);
        benchmark::DoNotOptimize(output.data());
    }
    state.counters["pixels/s"] = benchmark::Counter(double(Pixels), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SimplifierIndexedCMYK(benchmark::State& state) {
    simplify(state, setup().palette, setup().indexSamples);
}

} // namespace

// Wall-clock time is used for the results and rates, so the figures would include work done on
// other threads.
BENCHMARK(BM_SimplifierDeviceN3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TintTransformAloneDeviceN3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SimplifierIndexedCMYK)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
