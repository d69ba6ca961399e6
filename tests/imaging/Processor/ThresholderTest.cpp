// The thresholder: colours, rasters and shadings into "DefaultGray", rasters
// into black image masks in mode 2, device grey relabelled without
// conversion.

#include "ColorProcessorTestSupport.h"

#include "imaging/ColorManagement/ICCColorConvertor.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Processor/Thresholder.h"

#include <gtest/gtest.h>

using namespace ProcessorTest;

namespace {

// The samples go in row by row at one byte per component, so callers pass width * height *
// components bytes: a 2 x 2 RGB raster takes 12, a 4 x 1 grey one takes 4.
std::shared_ptr<RasterImage> rasterOf(const std::shared_ptr<ColorSpace>& space, int width, int height, Bytes samples) {
    RasterImageDescriptor descriptor;
    descriptor.width = width;
    descriptor.height = height;
    descriptor.bitsPerComponent = 8;
    descriptor.colorSpace = space;
    std::shared_ptr<RasterImage> image = RasterImage::Create(descriptor);
    image->SetData(memoryOf(std::move(samples)));
    return image;
}

// Each test gets a fresh Fixture, so colours and shadings registered in one test do not reach the
// next. The two threshold overloads cover the two ways a result comes back: a path is changed in
// place, a raster is replaced in the object that holds it.
struct ThresholderTest : ::testing::Test {
    Fixture f;
    std::shared_ptr<ColorSpace> defaultGray() const { return f.manager->GetColorSpace("DefaultGray"); }

    // The null check comes first, as GetType can't be called on a missing space. Skipping here
    // keeps the test body from running, because the expected greys are computed through that very
    // profile.
    void SetUp() override {
        if (!defaultGray() || defaultGray()->GetType() != ColorSpace::Type::ICCBased)
            GTEST_SKIP() << "no ICC grey profile installed";
    }

    // The colour the thresholder gives a fill.
    ColorInstance threshold(const ColorInstance& fill) {
        // The path has to be on the page before Apply, since the walk starts at the page. A later
        // call in the same test walks the earlier paths again, but only the newest path's fill is
        // read.
        std::shared_ptr<Path> path = f.addPath(fill);
        Thresholder thresholder(1, f.design, f.manager);
        f.page->Apply(thresholder);
        return path->GetPathStyle().fillColor;
    }
    // The raster that replaces one in a design object.
    std::shared_ptr<RasterImage> threshold(const std::shared_ptr<RasterImage>& raster, int mode) {
        // The raster needs a holder because mode 1 may produce a new raster object, which the
        // caller finds only by asking the holder for its content again. The result is null if that
        // content is no longer a raster.
        std::shared_ptr<DesignObject> holder = DesignObject::Create(raster);
        Thresholder thresholder(mode, nullptr, f.manager);
        holder->Apply(thresholder);
        return std::dynamic_pointer_cast<RasterImage>(holder->GetObject());
    }
    // Runs the manager's own convertor directly, so the expected grey follows whichever profile is
    // installed and no fixed number is needed.
    float iccGray(const ColorInstance& color) {
        ColorInstance expected;
        f.manager->GetColorConvertor()->Process(expected, color, defaultGray());
        return expected.GetValue().components.at(0);
    }
};

TEST_F(ThresholderTest, ColoursBecomeDefaultGray) {
    const ColorInstance cmyk = colorOf(f.cmyk(), {0.1f, 0.5f, 0.2f, 0.3f});
    ColorInstance result = threshold(cmyk);
    EXPECT_EQ(result.GetColorSpace(), defaultGray());
    EXPECT_NEAR(result.GetValue().components.at(0), iccGray(cmyk), 1e-4);

    // Device grey keeps its value, unconverted.
    result = threshold(colorOf(f.gray(), {0.25f}));
    EXPECT_EQ(result.GetColorSpace(), defaultGray());
    EXPECT_FLOAT_EQ(result.GetValue().components.at(0), 0.25f);

    // A Separation goes through its alternate first.
    std::shared_ptr<ColorSpace> gold = f.separation("Gold", {0, 0.2f, 0.8f, 0});
    result = threshold(colorOf(gold, {1.0f}));
    EXPECT_EQ(result.GetColorSpace(), defaultGray());
    // At full tint the spot equals its alternate colour, so the expected grey comes from that CMYK
    // value directly. The tolerance is wider than the 1e-4 used for plain CMYK above.
    EXPECT_NEAR(result.GetValue().components.at(0), iccGray(colorOf(f.cmyk(), {0, 0.2f, 0.8f, 0})), 2e-3);

    // No colour stays no colour.
    EXPECT_TRUE(threshold(ColorInstance()).IsEmpty());
}

TEST_F(ThresholderTest, RgbRasterGreyInModeOneAndMaskInModeTwo) {
    // Black, white, dark red, light grey.
    Bytes rgb = {0, 0, 0, 255, 255, 255, 90, 0, 0, 200, 200, 200};
    std::shared_ptr<RasterImage> grey = threshold(rasterOf(f.rgb(), 2, 2, rgb), 1);
    EXPECT_EQ(grey->GetDescriptor().colorSpace, defaultGray());
    EXPECT_EQ(grey->GetDescriptor().bitsPerComponent, 8);
    Bytes samples = decoded(grey->GetData());
    ASSERT_EQ(samples.size(), 4u);
    // Only bounds are checked, as the exact greys depend on the profile. Dark red and light grey
    // are left to the mask below.
    EXPECT_LT(samples[0], 10);
    EXPECT_GT(samples[1], 245);

    std::shared_ptr<RasterImage> mask = threshold(rasterOf(f.rgb(), 2, 2, rgb), 2);
    EXPECT_TRUE(mask->GetDescriptor().imageMask);
    EXPECT_EQ(mask->GetDescriptor().bitsPerComponent, 1);
    EXPECT_EQ(mask->GetDescriptor().width, 2);
    EXPECT_EQ(mask->GetDescriptor().height, 2);
    // Rows of whole bytes: black 0, white 1 / dark 0, light 1.
    EXPECT_EQ(decoded(mask->GetData()), (Bytes{0x40, 0x40}));
    // The mask's bits hold no colour, so the black has to be carried by the raster's own fill
    // colour, in the target space.
    EXPECT_EQ(mask->GetPathStyle().fillColor.GetColorSpace(), defaultGray());
    EXPECT_EQ(mask->GetPathStyle().fillColor.GetValue().components, Floats{0.0f});
}

TEST_F(ThresholderTest, DeviceGrayRasterIsRelabelledNotConverted) {
    Bytes samples = {0, 127, 128, 255};
    std::shared_ptr<RasterImage> source = rasterOf(f.gray(), 4, 1, samples);
    std::shared_ptr<RasterImage> grey = threshold(source, 1);
    // Relabelling has to work on a copy: the source must still be in device grey afterwards, as
    // checked below.
    ASSERT_NE(grey, source);
    EXPECT_EQ(grey->GetDescriptor().colorSpace, defaultGray());
    EXPECT_EQ(decoded(grey->GetData()), samples);
    EXPECT_EQ(source->GetDescriptor().colorSpace, f.gray());

    std::shared_ptr<RasterImage> mask = threshold(rasterOf(f.gray(), 4, 1, samples), 2);
    EXPECT_TRUE(mask->GetDescriptor().imageMask);
    // The cut lies between 127 and 128: the samples give bits 0, 0, 1, 1 from the high end, and
    // the four unused bits of the row stay 0, which makes 0x30.
    EXPECT_EQ(decoded(mask->GetData()), (Bytes{0x30}));

    // Already in the target space: the raster itself.
    std::shared_ptr<RasterImage> target = rasterOf(defaultGray(), 4, 1, samples);
    EXPECT_EQ(threshold(target, 1), target);
}

TEST_F(ThresholderTest, ShadingsInDeviceGrayAreRelabelledWithoutRegistering) {
    std::shared_ptr<AxialShading> shading = f.axial(f.gray(), Fixture::ramp({0}, {1}));
    Thresholder thresholder(1, f.design, f.manager);
    std::shared_ptr<Shading> result = thresholder.processShading(shading);
    ASSERT_NE(result, shading);
    EXPECT_EQ(result->GetColorSpace(), defaultGray());
    // The relabelled copy can't be found through the manager by its ID, whereas the converted RGB
    // shading below can. Code that looks shadings up by ID must not expect both.
    EXPECT_FALSE(f.manager->GetShading(result->GetGlobalResourceID()));

    std::shared_ptr<AxialShading> rgb = f.axial(f.rgb(), Fixture::ramp({0, 0, 0}, {1, 1, 1}));
    result = thresholder.processShading(rgb);
    EXPECT_EQ(result->GetColorSpace(), defaultGray());
    EXPECT_TRUE(f.manager->GetShading(result->GetGlobalResourceID()));

    // A shading without space is handed on as it is.
    std::shared_ptr<AxialShading> bare = f.axial(nullptr, Fixture::ramp({0}, {1}));
    EXPECT_EQ(thresholder.processShading(bare), bare);
}

// Uses TEST and not the fixture, whose SetUp would skip exactly the situation wanted here. In both
// cases construction succeeds and the error appears only when the target space is asked for.
TEST(Thresholder, FailsWithoutAnIccDefaultGray) {
    std::shared_ptr<ColorManager> bare = ColorManager::Create();
    bare->Initialize("", "", "");
    Thresholder thresholder(1, nullptr, bare);
    EXPECT_EQ(messageOf([&] { thresholder.getTargetColorSpace(); }), "Can't find destination Gray");

    Thresholder unmanaged(1, nullptr, nullptr);
    EXPECT_EQ(messageOf([&] { unmanaged.getTargetColorSpace(); }), "Null color manager");
}

} // namespace
