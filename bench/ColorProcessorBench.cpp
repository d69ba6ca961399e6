// The spot separator over large rasters, and the resampling of shading
// functions. Rasters are converted as one block in one pass; the figures are
// input megabytes per second.

#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/Design/Design.h"
#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "imaging/Objects/Functions/SampledFunction.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Processor/SpotColorSeparator.h"
#include "pdf/BaseTypes/MemoryDataSource.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace ZRN;

namespace {

// Side is the height of each raster made by Setup::raster. A square 8-bit CMYK raster holds 4,000
// x 4,000 x 4 = 64,000,000 bytes.
constexpr int Side = 4000;

// One fresh set of managers and design per benchmark, built before the timed loop. The design
// holds the same manager that is passed separately to the separators, so both routes lead to the
// same colour spaces.
struct Setup {
    std::shared_ptr<ColorManager> process = ColorManager::Create();
    std::shared_ptr<ColorManager> manager;
    std::shared_ptr<Design> design = Design::Create();

    Setup() {
        // The order matters: the process manager is initialized before the document manager is
        // created over it, and only then does the design receive the latter.
        process->Initialize("", "", "");
        manager = ColorManager::Create(process);
        design->SetColorManager(manager);
    }

    // Makes and registers a DeviceN space whose full-tint colours are pure CMYK components.
    std::shared_ptr<ColorSpace> deviceN(const std::vector<std::string>& names) {
        std::shared_ptr<ColorSpace> cmyk = manager->GetColorSpace("DeviceCMYK");
        std::vector<DeviceNColorSpace::Colorant> colorants;
        for (size_t i = 0; i < names.size(); ++i) {
            std::vector<float> values(4, 0.0f);
            // The index wraps after four names: for Cyan, Gold and Silver the colours are
            // (1,0,0,0), (0,1,0,0) and (0,0,1,0), and a fifth name would get (1,0,0,0) again.
            values[i % 4] = 1.0f;
            colorants.emplace_back(names[i], ColorInstance(cmyk, values.data()));
        }
        std::shared_ptr<ColorSpace> space = DeviceNColorSpace::Create(colorants, cmyk);
        manager->AddColorSpace(space);
        return space;
    }

    static std::shared_ptr<RasterImage> raster(const std::shared_ptr<ColorSpace>& space, int width, int bits) {
        RasterImageDescriptor descriptor;
        descriptor.width = width;
        descriptor.height = Side;
        descriptor.bitsPerComponent = bits;
        descriptor.colorSpace = space;
        // The buffer size depends on width, height, depth and colour space, so the descriptor must
        // be filled in before this line.
        std::vector<uint8_t> samples(size_t(descriptor.GetDataSize(false)));
        // Since 7 and 256 share no factor, the bytes run through all 256 values before repeating;
        // byte 37 is 259 - 256 = 3.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = uint8_t(i * 7);
        std::shared_ptr<PDF::MemoryDataSource> data = PDF::MemoryDataSource::Create();
        data->SwapData(samples);
        std::shared_ptr<RasterImage> image = RasterImage::Create(descriptor);
        image->SetData(data);
        return image;
    }
};

// Converts the same image in every iteration. The plate is released at the end of the loop body,
// so freeing it is part of the measured time.
void runRaster(benchmark::State& state, const std::shared_ptr<RasterImage>& image, SpotColorSeparator& separator) {
    for (auto _ : state) {
        std::shared_ptr<RasterImage> plate = separator.processRaster(image);
        benchmark::DoNotOptimize(plate.get());
    }
    // The rate counts the bytes of the input raster, not those of the plate, which keeps it
    // comparable when plates differ in layout.
    state.SetBytesProcessed(int64_t(state.iterations()) * image->GetDescriptor().GetDataSize(false));
}

// The raster has only the four process components and no colorant called Gold, so this measures an
// image that lacks the selected spot.
void BM_CMYKRasterToWhite(benchmark::State& state) {
    Setup setup;
    SpotColorSeparator separator("Gold", true, setup.design, setup.manager);
    runRaster(state, Setup::raster(setup.manager->GetColorSpace("DeviceCMYK"), Side, 8), separator);
}
BENCHMARK(BM_CMYKRasterToWhite)->Unit(benchmark::kMillisecond);

// Two of the three colorants are selected and Cyan is not, so the wanted samples have to be picked
// out of each three-byte pixel.
void BM_ThreeColorantDeviceNRaster(benchmark::State& state) {
    Setup setup;
    SpotColorSeparator separator(std::vector<std::string>{"Gold", "Silver"}, true, setup.design, setup.manager);
    runRaster(state, Setup::raster(setup.deviceN({"Cyan", "Gold", "Silver"}), Side, 8), separator);
}
BENCHMARK(BM_ThreeColorantDeviceNRaster)->Unit(benchmark::kMillisecond);

// Rows of 4,001 one-bit pixels end inside a byte: joined, converted, padded.
void BM_OneBitRows(benchmark::State& state) {
    // A row of 4,001 bits fills 500 bytes and one bit of the next, leaving seven bits of padding
    // in a 501-byte row.
    Setup setup;
    SpotColorSeparator separator("Gold", true, setup.design, setup.manager);
    runRaster(state, Setup::raster(setup.deviceN({"Gold"}), Side + 1, 1), separator);
}
BENCHMARK(BM_OneBitRows)->Unit(benchmark::kMillisecond);

// The shape of the image of spot/pdfium__bug_555784.pdf: one row of 81,915
// pixels in a DeviceN of 3,277 colorants at 16 bits, with a few bytes of data
// (the rest reads as zero). One selected colorant.
void BM_ThousandsOfColorantsRow(benchmark::State& state) {
    // The declared row is 81,915 x 3,277 x 2 = 536,870,910 bytes, far more than is supplied, so no
    // byte rate is set and only the time is reported.
    Setup setup;
    std::vector<std::string> names;
    for (int i = 0; i < 3277; ++i)
        names.push_back("a" + std::to_string(i));
    RasterImageDescriptor descriptor;
    descriptor.width = 81915;
    descriptor.height = 1;
    descriptor.bitsPerComponent = 16;
    // As import makes it: the names and the alternate, no tint transform.
    std::shared_ptr<DeviceNColorSpace> space = DeviceNColorSpace::Create();
    space->SetColorantNames(names);
    space->SetAlternateColorSpace(setup.manager->GetColorSpace("DeviceRGB"));
    setup.manager->AddColorSpace(space);
    descriptor.colorSpace = space;
    // One pixel takes 3,277 x 2 = 6,554 bytes, so these 4,096 bytes end inside the first pixel,
    // after 2,048 of its components.
    std::vector<uint8_t> samples(4096, 0x80);
    std::shared_ptr<PDF::MemoryDataSource> data = PDF::MemoryDataSource::Create();
    data->SwapData(samples);
    std::shared_ptr<RasterImage> image = RasterImage::Create(descriptor);
    image->SetData(data);
    // a1 is the second colorant, so its sample in the first pixel lies within the supplied data.
    SpotColorSeparator separator("a1", true, setup.design, setup.manager);
    for (auto _ : state)
        benchmark::DoNotOptimize(separator.processRaster(image).get());
}
BENCHMARK(BM_ThousandsOfColorantsRow)->Unit(benchmark::kMillisecond);

// The function has one input and four outputs, each following C0 + x^N (C1 - C0). With N = 2 an
// input of 0.5 gives 0.25, 0.125, 0.0625 and 0.
void BM_Resample100Points(benchmark::State& state) {
    Setup setup;
    SpotColorSeparator separator("Gold", true, setup.design, setup.manager);
    std::shared_ptr<ExponentialFunction> function = ExponentialFunction::Create();
    function->SetDomain({0, 1});
    function->SetC0({0, 0, 0, 0});
    function->SetC1({1, 0.5f, 0.25f, 0});
    function->SetN(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(separator.convertToSampledFunction(std::shared_ptr<Function>(function)).get());
}
BENCHMARK(BM_Resample100Points)->Unit(benchmark::kMicrosecond);

// The counterpart with two inputs, where the points to evaluate form a grid instead of a line.
void BM_Resample10000Points(benchmark::State& state) {
    Setup setup;
    SpotColorSeparator separator("Gold", true, setup.design, setup.manager);
    // Two inputs on a 2 x 2 grid, three outputs.
    std::shared_ptr<SampledFunction> function = SampledFunction::Create();
    function->SetDomain({0, 1, 0, 1});
    // Domain and range are pairs of limits: four numbers make two inputs, six make three outputs.
    function->SetRange({0, 1, 0, 1, 0, 1});
    function->SetSize({2, 2});
    function->SetBitsPerSample(8);
    // The length follows from the settings above: 2 x 2 grid points of three 8-bit outputs take 12
    // bytes. A change of size, range or depth needs a table to match.
    std::vector<uint8_t> table = {0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 255, 255};
    std::shared_ptr<PDF::MemoryDataSource> data = PDF::MemoryDataSource::Create();
    data->SwapData(table);
    function->SetSamples(data);
    for (auto _ : state)
        benchmark::DoNotOptimize(separator.convertToSampledFunction(std::shared_ptr<Function>(function)).get());
}
BENCHMARK(BM_Resample10000Points)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
