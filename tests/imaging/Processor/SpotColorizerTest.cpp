// The spot colorizer: grey colours, rasters, meshes and sampled functions
// become tints of one spot colour, (1 - grey) times the colour's tint.

#include "ColorizerTestSupport.h"

#include "imaging/Processor/SpotColorizer.h"

#include <gtest/gtest.h>

using namespace ProcessorTest;

namespace {

// The base supplies the grey space and the colorize helper; this fixture adds the spot space that
// results are compared with by pointer.
struct SpotColorizerTest : ColorizerTest<SpotColorizer> {
    std::shared_ptr<ColorSpace> gold;

    void SetUp() override {
        // The override hides the base's SetUp from the test runner, so without this call the base
        // would stay unprepared.
        ColorizerTest::SetUp();
        gold = f.separation("Gold");
    }
};

// With a colour of tint 0.8, grey 0.25 gives (1 - 0.25) * 0.8 = 0.6. Black gives the full 0.8 and
// white gives no ink.
TEST_F(SpotColorizerTest, GreyColoursBecomeTintsOfTheColour) {
    SpotColorizer colorizer(colorOf(gold, {0.8f}), f.design, f.manager);
    const struct {
        float gray;
        float tint;
    } cases[] = {{0.25f, 0.6f}, {0.0f, 0.8f}, {1.0f, 0.0f}};
    for (const auto& c : cases) {
        const ColorInstance result = colorizer.processColor(colorOf(gray, {c.gray}));
        EXPECT_EQ(result.GetColorSpace(), gold) << c.gray;
        EXPECT_NEAR(result.GetValue().components.at(0), c.tint, 1e-6) << c.gray;
    }
    // Fills and strokes of a page go the same way; no colour stays none.
    std::shared_ptr<Path> path = f.addPath(colorOf(gray, {0.5f}));
    // Applied to the page itself, so the path added above changes in place and can be read through
    // its own pointer.
    f.page->Apply(colorizer);
    EXPECT_NEAR(path->GetPathStyle().fillColor.GetValue().components.at(0), 0.4f, 1e-6);
    EXPECT_TRUE(path->GetPathStyle().strokeColor.IsEmpty());
}

// Each decode value d becomes (1 - d) * tint, so [0 1] with 0.8 turns into [0.8 0]. Sample 64 then
// reads as 0.8 * (1 - 64 / 255), about 0.6, the same tint a fill of that grey would get. Because
// the mapping is linear, the samples need no rewriting and lose no precision.
TEST_F(SpotColorizerTest, RastersKeepSamplesAndMapTheirDecodeOntoTints) {
    const Bytes samples = {0, 64, 255};
    const struct {
        float tint;
        Floats decode;
        Floats expected;
    } cases[] = {
        {1.0f, {0, 1}, {1, 0}},
        {0.8f, {0, 1}, {0.8f, 0}},
        // An inverted grey image stays inverted.
        {0.8f, {1, 0}, {0, 0.8f}},
        // No decode values read as [0 1].
        {0.5f, {}, {0.5f, 0}},
    };
    for (const auto& c : cases) {
        std::shared_ptr<RasterImage> source = rasterOf(gray, 3, 1, 8, samples, c.decode);
        std::shared_ptr<RasterImage> result = colorize(source, colorOf(gold, {c.tint}));
        // A new image must come back, and the source has to keep its grey space, as the end of the
        // loop checks.
        ASSERT_NE(result, source);
        EXPECT_EQ(result->GetDescriptor().colorSpace, gold);
        ASSERT_EQ(result->GetDecode().size(), 2u);
        EXPECT_NEAR(result->GetDecode()[0], c.expected[0], 1e-6) << c.tint;
        EXPECT_NEAR(result->GetDecode()[1], c.expected[1], 1e-6) << c.tint;
        EXPECT_EQ(decoded(result->GetData()), samples);
        EXPECT_EQ(source->GetDescriptor().colorSpace, gray);
    }
}

TEST_F(SpotColorizerTest, MeshesAndSampledFunctionsMapTheirColourDecode) {
    SpotColorizer colorizer(colorOf(gold, {1.0f}), f.design, f.manager);
    std::shared_ptr<FreeFormGouraudShading> mesh = FreeFormGouraudShading::Create();
    mesh->SetColorSpace(gray);
    mesh->SetBitsPerCoordinate(8);
    mesh->SetBitsPerComponent(8);
    mesh->SetBitsPerFlag(8);
    // Only the last pair belongs to the colour; the two coordinate pairs before it must come
    // through unchanged.
    mesh->SetDecode({0, 612, 0, 792, 0, 1});
    mesh->SetData(memoryOf({0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 255, 128}));
    std::shared_ptr<Shading> result = colorizer.processShading(mesh);
    ASSERT_NE(result, mesh);
    EXPECT_EQ(result->GetColorSpace(), gold);
    EXPECT_EQ(std::static_pointer_cast<MeshShading>(result)->GetDecode(), (Floats{0, 612, 0, 792, 1, 0}));

    // No decode is set, so the range 0 to 1 stands in for it, and the converted function carries
    // the reversed pair explicitly. The two stored samples stay as they are.
    std::shared_ptr<SampledFunction> function = SampledFunction::Create();
    function->SetDomain({0, 1});
    function->SetRange({0, 1});
    function->SetSize({2});
    function->SetBitsPerSample(8);
    function->SetSamples(memoryOf({0, 255}));
    result = colorizer.processShading(f.axial(gray, function));
    EXPECT_EQ(result->GetColorSpace(), gold);
    auto converted = std::dynamic_pointer_cast<SampledFunction>(result->GetFunction());
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->GetDecode(), (Floats{1, 0}));
    EXPECT_EQ(decoded(converted->GetSamples()), (Bytes{0, 255}));

    // An exponential ramp is resampled, then mapped the same way.
    result = colorizer.processShading(f.axial(gray, Fixture::ramp({0}, {1})));
    EXPECT_EQ(result->GetColorSpace(), gold);
    converted = std::dynamic_pointer_cast<SampledFunction>(result->GetFunction());
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->GetDecode(), (Floats{1, 0}));
}

// With two components each tint is scaled by the same factor: 0.75 * 0.5 is 0.375 and 0.75 * 1 is
// 0.75. Both are exact in binary, so they are compared without a tolerance.
TEST_F(SpotColorizerTest, ColoursOfSeveralComponentsScaleEachAndConvertSamples) {
    std::shared_ptr<ColorSpace> pair = f.deviceN({"Gold", "Silver"});
    const ColorInstance target = colorOf(pair, {0.5f, 1.0f});
    SpotColorizer colorizer(target, f.design, f.manager);
    const ColorInstance result = colorizer.processColor(colorOf(gray, {0.25f}));
    EXPECT_EQ(result.GetValue().components, (Floats{0.375f, 0.75f}));

    // 1-bit samples printed black where 0, through the default decode.
    std::shared_ptr<RasterImage> raster = colorize(rasterOf(gray, 2, 1, 1, {0x40}), target);
    EXPECT_EQ(raster->GetDescriptor().colorSpace, pair);
    EXPECT_EQ(raster->GetDescriptor().bitsPerComponent, 8);
    EXPECT_EQ(decoded(raster->GetData()), (Bytes{128, 255, 0, 0}));
    EXPECT_TRUE(raster->GetDecode().empty());
}

// Input that isn't grey fails with the name of its space in the message, for rasters and shadings
// alike, instead of being turned to grey silently.
TEST_F(SpotColorizerTest, NonGreyRastersAndShadingsAreRefused) {
    SpotColorizer colorizer(colorOf(gold, {1.0f}), f.design, f.manager);
    EXPECT_EQ(messageOf([&] { colorizer.processRaster(rasterOf(f.rgb(), 1, 1, 8, {0, 0, 0})); }),
              "Invalid color space to spot colorize: DeviceRGB");
    EXPECT_EQ(messageOf([&] { colorizer.processShading(f.axial(f.cmyk(), Fixture::ramp({0, 0, 0, 0}, {1, 1, 1, 1}))); }),
              "Invalid color space to spot colorize: DeviceCMYK");
    // Already in the colour's space: the raster itself.
    std::shared_ptr<RasterImage> same = rasterOf(gray, 1, 1, 8, {0});
    // Here the target space is the raster's own, so there is nothing to move, and the same pointer
    // comes back instead of a copy.
    SpotColorizer grayColorizer(colorOf(gray, {1.0f}), f.design, f.manager);
    EXPECT_EQ(grayColorizer.processRaster(same), same);
}

} // namespace
