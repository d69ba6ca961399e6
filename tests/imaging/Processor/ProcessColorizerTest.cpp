// The process colorizer: grey colours and samples become shades of one
// process colour, the tint (1 - grey) applied to it.

#include "ColorizerTestSupport.h"

#include "imaging/Processor/ProcessColorizer.h"

#include <gtest/gtest.h>

using namespace ProcessorTest;

namespace {

struct ProcessColorizerTest : ColorizerTest<ProcessColorizer> {
    // Full magenta and yellow without cyan or black, so each converted pixel shows the tint in its
    // two middle components.
    ColorInstance red() const { return colorOf(f.cmyk(), {0, 1, 1, 0}); }
};

TEST_F(ProcessColorizerTest, GreyColoursBecomeShadesOfTheColour) {
    ProcessColorizer colorizer(red(), f.design, f.manager);
    // Grey 0.25 gives a tint of 0.75, which scales the 1, 1 of magenta and yellow to 0.75 each.
    // White then gives no ink and black the full colour.
    ColorInstance result = colorizer.processColor(colorOf(gray, {0.25f}));
    EXPECT_EQ(result.GetColorSpace(), f.cmyk());
    EXPECT_EQ(result.GetValue().components, (Floats{0, 0.75f, 0.75f, 0}));
    EXPECT_EQ(colorizer.processColor(colorOf(gray, {1})).GetValue().components, (Floats{0, 0, 0, 0}));
    EXPECT_EQ(colorizer.processColor(colorOf(gray, {0})).GetValue().components, (Floats{0, 1, 1, 0}));
}

TEST_F(ProcessColorizerTest, RasterSamplesAreReadThroughTheirDecode) {
    const struct {
        int bits;
        Bytes samples;
        // An empty decode is the default, where sample 0 is black.
        Floats decode;
        int width;
        // Four components per pixel. At 8 bits grey 128 becomes 255 - 128 = 127 in magenta and
        // yellow.
        Bytes expected;
    } cases[] = {
        {8, {0, 128, 255}, {}, 3, {0, 255, 255, 0, 0, 127, 127, 0, 0, 0, 0, 0}},
        // 1-bit, inverted: a 0 bit is white, a 1 bit full colour. Full-strength
        // inks keep the narrow depth: 0000 0110 is white, then red.
        {1, {0x40}, {1, 0}, 2, {0x06}},
        {1, {0x80}, {1, 0}, 2, {0x60}},
        {1, {0x80}, {}, 2, {0x06}},
    };
    for (const auto& c : cases) {
        std::shared_ptr<RasterImage> source = rasterOf(gray, c.width, 1, c.bits, c.samples, c.decode);
        std::shared_ptr<RasterImage> result = colorize(source, red());
        ASSERT_NE(result, source);
        EXPECT_EQ(result->GetDescriptor().colorSpace, f.cmyk());
        // The source decode is already worked into the new samples. Keeping it would apply it a
        // second time.
        EXPECT_TRUE(result->GetDecode().empty());
        EXPECT_EQ(decoded(result->GetData()), c.expected) << c.bits;
    }
}

// One bit can hold only no ink or full ink, so half a magenta forces 8 bits. The bits 0 and 1 are
// black and white: the first pixel gets 0.5 * 255, rounded to 128, and the second gets nothing.
TEST_F(ProcessColorizerTest, HalfStrengthColoursWidenNarrowRastersToBytes) {
    std::shared_ptr<RasterImage> result = colorize(rasterOf(gray, 2, 1, 1, {0x40}), colorOf(f.cmyk(), {0, 0.5f, 0, 0}));
    EXPECT_EQ(result->GetDescriptor().bitsPerComponent, 8);
    EXPECT_EQ(decoded(result->GetData()), (Bytes{0, 128, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ProcessColorizerTest, ShadingFunctionsAndMeshesAreConverted) {
    ProcessColorizer colorizer(red(), f.design, f.manager);
    std::shared_ptr<Shading> result = colorizer.processShading(f.axial(gray, Fixture::ramp({0}, {1})));
    EXPECT_EQ(result->GetColorSpace(), f.cmyk());
    auto function = std::dynamic_pointer_cast<SampledFunction>(result->GetFunction());
    ASSERT_TRUE(function);
    EXPECT_EQ(function->GetOutputsCount(), 4);
    // Black at the start: full magenta and yellow; white at the end: none.
    Floats out(4);
    float in = 0;
    function->Evaluate(&in, out.data(), 1);
    EXPECT_NEAR(out[1], 1.0f, 1e-3);
    EXPECT_NEAR(out[0], 0.0f, 1e-3);
    in = 1;
    function->Evaluate(&in, out.data(), 1);
    EXPECT_NEAR(out[1], 0.0f, 1e-3);

    std::shared_ptr<FreeFormGouraudShading> mesh = FreeFormGouraudShading::Create();
    mesh->SetColorSpace(gray);
    mesh->SetBitsPerCoordinate(8);
    mesh->SetBitsPerComponent(8);
    mesh->SetBitsPerFlag(8);
    // Coordinate ranges for x and y, then one pair for the single grey component.
    mesh->SetDecode({0, 612, 0, 792, 0, 1});
    // Two vertices of four bytes each: flag, x, y, grey.
    mesh->SetData(memoryOf({0, 10, 20, 0, 0, 30, 40, 255}));
    result = colorizer.processShading(mesh);
    auto converted = std::dynamic_pointer_cast<MeshShading>(result);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->GetColorSpace(), f.cmyk());
    // Flag and coordinates stay as they were, while the one grey byte grows to four CMYK bytes.
    // Grey 0 becomes 0, 255, 255, 0 and grey 255 becomes four zeros, so each vertex now takes
    // seven bytes.
    EXPECT_EQ(decoded(converted->GetData()), (Bytes{0, 10, 20, 0, 255, 255, 0, 0, 30, 40, 0, 0, 0, 0}));
}

// A source that is not grey raises an exception naming its colour space, rather than passing
// through unconverted. Rasters and shadings give the same message.
TEST_F(ProcessColorizerTest, NonGreyRastersAndShadingsAreRefused) {
    ProcessColorizer colorizer(red(), f.design, f.manager);
    EXPECT_EQ(messageOf([&] { colorizer.processRaster(rasterOf(f.rgb(), 1, 1, 8, {0, 0, 0})); }),
              "Invalid color space to process colorize: DeviceRGB");
    EXPECT_EQ(messageOf([&] { colorizer.processShading(f.axial(f.rgb(), Fixture::ramp({0, 0, 0}, {1, 1, 1}))); }),
              "Invalid color space to process colorize: DeviceRGB");
}

} // namespace
