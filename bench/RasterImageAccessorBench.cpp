// The accessor's RGB to CMYK pass on an A3 page at 600 dpi (70 megapixels)
// through the default profiles, against one Little CMS transform over the
// same buffer made outside the timing (the physical limit).
//
//   RasterImageAccessorBench [--benchmark_filter=...]

#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageAccessor.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Width times Height is 69,605,736 pixels, so an RGB page takes about 209 MB and its CMYK result
// about 278 MB.
constexpr int Width = 7016;
constexpr int Height = 9921;
// Relative to the working directory, so the program has to be started where this path resolves.
const char* const Profiles = "../shared/corpus/icc/";

// The static local is built on the first call and shared afterwards, so the profiles are loaded
// once. The benchmark calls this before its loop, which keeps that first load out of the timing.
std::shared_ptr<ZRN::ColorManager> manager() {
    static std::shared_ptr<ZRN::ColorManager> instance = [] {
        auto created = ZRN::ColorManager::Create();
        created->Initialize(std::string(Profiles) + "gs__default_cmyk.icc", std::string(Profiles) + "gs__srgb.icc",
                            std::string(Profiles) + "gs__default_gray.icc");
        return created;
    }();
    return instance;
}

// Smooth gradients with hard edges every 64 pixels.
std::vector<uint8_t> page() {
    std::vector<uint8_t> samples(size_t(Width) * Height * 3);
    uint8_t* p = samples.data();
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x, p += 3) {
            // Both ramps stop at 254: the last column gives 7015 * 255 / 7016 = 254 in integer
            // division.
            p[0] = static_cast<uint8_t>(x * 255 / Width);
            p[1] = static_cast<uint8_t>(y * 255 / Height);
            // Parity of the tile indices makes a checkerboard: x = 64, y = 0 gives 220, while x =
            // 64, y = 64 gives 30.
            p[2] = static_cast<uint8_t>(((x / 64 + y / 64) & 1) ? 220 : 30);
        }
    return samples;
}

void BM_AccessorRGBtoCMYK(benchmark::State& state) {
    ZRN::RasterImageDescriptor descriptor;
    descriptor.width = Width;
    descriptor.height = Height;
    descriptor.bitsPerComponent = 8;
    descriptor.colorSpace = manager()->GetColorSpace("DeviceRGB");
    auto image = ZRN::RasterImage::Create(descriptor);
    std::vector<uint8_t> samples = page();
    image->SetData(ZRN::RasterImage::CreateSampleData(samples));
    std::vector<uint8_t> out;
    for (auto _ : state) {
        // A new accessor is made in each iteration, so its construction is timed with the
        // conversion, while `out` carries over between iterations.
        ZRN::RasterImageAccessor(*image, *manager()).WriteRaster("CMYK", out);
        benchmark::DoNotOptimize(out.data());
    }
    // Items are pixels in both benchmarks, so their rates compare directly.
    state.SetItemsProcessed(state.iterations() * int64_t(Width) * Height);
}
BENCHMARK(BM_AccessorRGBtoCMYK)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LcmsRGBtoCMYK(benchmark::State& state) {
    std::vector<uint8_t> in = page();
    std::vector<uint8_t> out(size_t(Width) * Height * 4);
    cmsHPROFILE rgb = cmsOpenProfileFromFile((std::string(Profiles) + "gs__srgb.icc").c_str(), "r");
    cmsHPROFILE cmyk = cmsOpenProfileFromFile((std::string(Profiles) + "gs__default_cmyk.icc").c_str(), "r");
    cmsHTRANSFORM transform = cmsCreateTransform(rgb, TYPE_RGB_8, cmyk, TYPE_CMYK_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    for (auto _ : state) {
        // The size argument counts pixels, not bytes, and fits in 32 bits at this page size.
        cmsDoTransform(transform, in.data(), out.data(), static_cast<cmsUInt32Number>(size_t(Width) * Height));
        benchmark::DoNotOptimize(out.data());
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(rgb);
    cmsCloseProfile(cmyk);
    state.SetItemsProcessed(state.iterations() * int64_t(Width) * Height);
}
BENCHMARK(BM_LcmsRGBtoCMYK)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
