// The ICC colour convertor on a 4,000 x 4,000 CMYK block, Ghostscript's
// default_cmyk.icc to its srgb.icc, against one bare cmsDoTransform over the
// same samples (the transform made outside the timing): what Little CMS alone
// needs is the limit the block conversion can reach. Also 16-bit and 4-bit
// blocks, and 100,000 single colours. Each convertor makes its transform
// before the timing starts: transforms are made once per profile pair.
#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ICCColorConvertor.h"
#include "imaging/ColorManagement/ICCColorProfile.h"
#include "common/Data/BitStream.h"
#include "common/Log/Log.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// cmyk8() relies on this size: x / 1000 runs from 0 to 3, giving K values of 0, 60, 120 and 180.
// Past 5,000 columns the next band would be 300, which wraps to 44 in a byte.
constexpr int Side = 4000;
constexpr size_t Pixels = size_t(Side) * Side;
constexpr int SingleColours = 100000;

std::string profile(const char* name) {
    return std::string(VYT_GHOSTSCRIPT_ICC_DIR) + "/" + name;
}

struct Setup {
    std::shared_ptr<ZRN::ColorManager> manager;
    std::shared_ptr<ZRN::ColorSpace> cmyk;
    std::shared_ptr<ZRN::ColorSpace> srgb;

    // The order matters: the log folder has to exist before the log is opened in it, and the
    // manager needs its three default profiles before it is asked for DeviceCMYK.
    Setup() {
        const std::string logDir = (boost::filesystem::temp_directory_path() / "vyt-icc-bench").string();
        boost::filesystem::create_directories(logDir);
        CommonUtils::Log::Init(logDir, "bench.log");
        manager = ZRN::ColorManager::Create();
        manager->Initialize(profile("default_cmyk.icc"), profile("default_rgb.icc"), profile("default_gray.icc"));
        cmyk = manager->GetColorSpace("DeviceCMYK", false);
        std::string id;
        // The load fills in the id under which the next line looks the space up.
        manager->LoadICCBasedColorSpace(profile("srgb.icc"), id);
        srgb = manager->GetColorSpace(id, false);
    }
};

// Built on the first call, so a run filtered to the bare Little CMS benchmark never creates the
// managers. The static also keeps the parent manager alive for the children made in
// BM_ConvertorFirstUse.
Setup& setup() {
    static Setup instance;
    return instance;
}

// Gradients in C and M, Y switching on and off in hard-edged squares, K in
// four bands: many distinct colours, with the edges images have.
const std::vector<uint8_t>& cmyk8() {
    // 64,000,000 bytes, filled once and then shared by the block benchmarks, so callers get a
    // const reference.
    static const std::vector<uint8_t> samples = [] {
        std::vector<uint8_t> s(Pixels * 4);
        uint8_t* p = s.data();
        for (int y = 0; y < Side; ++y) {
            // For example x = 1250, y = 0 gives C = 1250 * 255 / 3999 = 79, M = 0, Y = 255 (5 + 0
            // is odd) and K = 60.
            for (int x = 0; x < Side; ++x) {
                *p++ = uint8_t(x * 255 / (Side - 1));
                *p++ = uint8_t(y * 255 / (Side - 1));
                *p++ = ((x / 250 + y / 250) & 1) ? 255 : 0;
                *p++ = uint8_t((x / 1000) * 60);
            }
        }
        return s;
    }();
    return samples;
}

// The same block at another depth.
std::vector<uint8_t> repacked(unsigned bits) {
    CommonUtils::BitStream stream(CommonUtils::BitStream::Read);
    stream.attach(cmyk8().data(), cmyk8().size());
    std::vector<uint8_t> out;
    // The block is read as one run of samples. At 4 bits a row takes 4,000 * 4 * 4 bits = 8,000
    // whole bytes, so no row ends inside a byte.
    stream.read(Pixels * 4, 8, out, bits);
    return out;
}

void runConvertor(benchmark::State& state, int sourceBits, int targetBits) {
    Setup& s = setup();
    ZRN::ByteColorBlock source(s.cmyk, sourceBits);
    // The conditional yields a temporary, so the 8-bit case copies the shared samples and leaves
    // them untouched.
    source.GetSamples() = sourceBits == 8 ? cmyk8() : repacked(unsigned(sourceBits));
    ZRN::ByteColorBlock target(s.srgb, targetBits);
    std::shared_ptr<ZRN::ICCColorConvertor> convertor = s.manager->GetColorConvertor();
    convertor->Process(source, target);  // makes the transform
    for (auto _ : state) {
        convertor->Process(source, target);
        benchmark::DoNotOptimize(target.GetSamples().data());
    }
    state.counters["Mpixel/s"] = benchmark::Counter(double(Pixels), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ConvertorCMYK8toRGB8(benchmark::State& state) {
    runConvertor(state, 8, 8);
}

void BM_ConvertorCMYK16toRGB16(benchmark::State& state) {
    runConvertor(state, 16, 16);
}

void BM_ConvertorCMYK4toRGB4(benchmark::State& state) {
    runConvertor(state, 4, 4);
}

void BM_LcmsCMYK8toRGB8(benchmark::State& state) {
    cmsHPROFILE in = cmsOpenProfileFromFile(profile("default_cmyk.icc").c_str(), "r");
    cmsHPROFILE out = cmsOpenProfileFromFile(profile("srgb.icc").c_str(), "r");
    // Same intent for every pixel and no flags, so Little CMS applies its own default
    // optimisations.
    cmsHTRANSFORM transform =
        cmsCreateTransform(in, TYPE_CMYK_8, out, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    const std::vector<uint8_t>& source = cmyk8();
    std::vector<uint8_t> target(Pixels * 3);
    for (auto _ : state) {
        // The size is counted in pixels, not bytes: 16,000,000 here, for 64,000,000 bytes in and
        // 48,000,000 out.
        cmsDoTransform(transform, source.data(), target.data(), cmsUInt32Number(Pixels));
        benchmark::DoNotOptimize(target.data());
    }
    state.counters["Mpixel/s"] = benchmark::Counter(double(Pixels), benchmark::Counter::kIsIterationInvariantRate);
    cmsDeleteTransform(transform);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
}

void BM_ConvertorSingleColours(benchmark::State& state) {
    Setup& s = setup();
    std::shared_ptr<ZRN::ICCColorConvertor> convertor = s.manager->GetColorConvertor();
    ZRN::ColorInstance colour(s.cmyk);
    ZRN::ColorInstance result;
    // An untimed conversion first, so that the loop doesn't pay for making the transform.
    convertor->Process(result, colour, s.srgb);
    for (auto _ : state) {
        for (int i = 0; i < SingleColours; ++i) {
            // Neighbouring colours always differ, so remembering just the last one gains nothing.
            // For i = 1003, t is 3 / 999 and the third component 2 / 6. The pattern repeats after
            // 7,000 colours.
            const float t = float(i % 1000) / 999.0f;
            colour.SetComponents({t, 1.0f - t, float(i % 7) / 6.0f, 0.1f});
            convertor->Process(result, colour, s.srgb);
        }
        benchmark::DoNotOptimize(result.GetValue().components.data());
    }
    // The flag multiplies the count by the iterations and divides by the elapsed time: 100,000
    // colours in 50 ms come to 2,000,000 a second.
    state.counters["colours/s"] =
        benchmark::Counter(double(SingleColours), benchmark::Counter::kIsIterationInvariantRate);
}

// What the first conversion between two profiles costs: the transform.
void BM_ConvertorFirstUse(benchmark::State& state) {
    Setup& s = setup();
    ZRN::ColorInstance colour(s.cmyk);
    for (auto _ : state) {
        // A new child for each iteration, because a convertor that is kept would have its
        // transform ready from the second iteration on. Making and dropping the child is timed
        // too.
        std::shared_ptr<ZRN::ColorManager> child = ZRN::ColorManager::Create(s.manager);
        ZRN::ColorInstance result;
        child->GetColorConvertor()->Process(result, colour, s.srgb);
        benchmark::DoNotOptimize(result.GetValue().components.data());
    }
}

} // namespace

// Wall time instead of the main thread's CPU time, so work done on other threads would still show
// in the results and rates.
BENCHMARK(BM_ConvertorCMYK8toRGB8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LcmsCMYK8toRGB8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertorCMYK16toRGB16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertorCMYK4toRGB4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertorSingleColours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertorFirstUse)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
