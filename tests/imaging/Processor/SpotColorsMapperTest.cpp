// The spot colour mapper: colours, rasters and shadings of one Separation
// moved onto another with their tints; DeviceN and Indexed spaces over it
// rebuilt so that the mapped ink leaves the copy.

#include "ColorProcessorTestSupport.h"

#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Processor/SpotColorsMapper.h"

#include <gtest/gtest.h>

using namespace ProcessorTest;

namespace {

// Members are initialised in the order of their declaration, and both spot spaces are made through
// the first member, so it has to stay above them.
struct SpotColorsMapperTest : ::testing::Test {
    Fixture f;
    std::shared_ptr<ColorSpace> gold = f.separation("Gold", {0, 0.2f, 0.8f, 0});
    std::shared_ptr<ColorSpace> silver = f.separation("Silver", {0, 0, 0, 0.4f});

    // A copy of the page with `source` mapped onto `target`.
    std::shared_ptr<DesignPage> mapped(const std::shared_ptr<ColorSpace>& source,
                                       const std::shared_ptr<ColorSpace>& target) {
        // The mapper works on a clone in the same design, so a test can check the mapped copy and
        // the unchanged source side by side.
        std::shared_ptr<DesignPage> copy = f.page->Clone(f.design.get(), false);
        SpotColorsMapper mapper({{source, target}}, f.design, f.manager);
        copy->Apply(mapper);
        return copy;
    }
    template <class T>
    std::shared_ptr<T> at(const std::shared_ptr<DesignPage>& page, size_t index) {
        return f.contentOf<T>(page, index);
    }
};

// Moving between two Separations swaps the colour space alone: tints, samples and the shading's
// function stay as they were. The objects are read back in the order they were added, from 0 to 3,
// the last being a CMYK fill that the mapping must pass by.
TEST_F(SpotColorsMapperTest, ColoursRastersAndShadingsMoveWithTheirTints) {
    std::shared_ptr<ColorSpace> brass = f.separation("Brass", {0, 0.3f, 0.9f, 0.1f});
    f.addPath(colorOf(gold, {0.4f}), colorOf(gold, {1.0f}));
    const Bytes samples = {0, 77, 255};
    f.add(rasterOf(gold, 3, samples));
    f.addShadingFill(f.axial(gold, Fixture::ramp({0}, {1})));
    f.addPath(colorOf(f.cmyk(), {1, 0, 0, 0}));
    // Taken once the page is complete, to compare with the source after mapping its copy.
    const std::vector<std::string> before = fingerprint(*f.page);

    std::shared_ptr<DesignPage> copy = mapped(gold, brass);
    const PathStyle& style = at<Path>(copy, 0)->GetPathStyle();
    EXPECT_EQ(style.fillColor.GetColorSpace(), brass);
    EXPECT_FLOAT_EQ(style.fillColor.GetValue().components.at(0), 0.4f);
    EXPECT_EQ(style.strokeColor.GetColorSpace(), brass);
    std::shared_ptr<RasterImage> raster = at<RasterImage>(copy, 1);
    EXPECT_EQ(raster->GetDescriptor().colorSpace, brass);
    EXPECT_EQ(decoded(raster->GetData()), samples);
    std::shared_ptr<Shading> shading = at<ShadingFill>(copy, 2)->GetShading();
    EXPECT_EQ(shading->GetColorSpace(), brass);
    // The identifiers are compared to show that the function is reused; rebuilding it would be
    // needless when one tint in still means one tint out.
    EXPECT_EQ(shading->GetFunction()->GetGlobalResourceID(),
              at<ShadingFill>(f.page, 2)->GetShading()->GetFunction()->GetGlobalResourceID());
    EXPECT_EQ(at<Path>(copy, 3)->GetPathStyle().fillColor.GetColorSpace(), f.cmyk());
    EXPECT_EQ(fingerprint(*f.page), before);
}

// What the mapping doesn't concern is returned as the very object passed in, so pointers are
// compared. A needless copy with equal contents would fail here.
TEST_F(SpotColorsMapperTest, OtherSpacesComeBackAsTheyAre) {
    std::shared_ptr<ColorSpace> brass = f.separation("Brass");
    SpotColorsMapper mapper({{gold, brass}}, f.design, f.manager);
    std::shared_ptr<RasterImage> raster = rasterOf(silver, 1, {9});
    EXPECT_EQ(mapper.processRaster(raster), raster);
    std::shared_ptr<Shading> shading = f.axial(f.cmyk(), Fixture::ramp({0, 0, 0, 0}, {1, 1, 1, 1}));
    EXPECT_EQ(mapper.processShading(shading), shading);
    // Another space object of another colorant, with Gold's alternate.
    std::shared_ptr<SeparationColorSpace> copper = SeparationColorSpace::Create("Copper", colorOf(f.rgb(), {1, 1, 0}));
    f.manager->AddColorSpace(copper);
    // The name of the colorant decides, so Copper stays although it is a Separation just like the
    // mapped one.
    EXPECT_EQ(mapper.processColor(colorOf(copper, {0.5f})).GetColorSpace(), copper);
    std::shared_ptr<RasterImage> copperRaster = rasterOf(copper, 1, {9});
    EXPECT_EQ(mapper.processRaster(copperRaster), copperRaster);
}

// Another space object of the colorant Gold (another alternate) is the same
// ink: it moves to the target as well, with its tints and samples.
TEST_F(SpotColorsMapperTest, AnotherSeparationOfTheInkMovesToo) {
    std::shared_ptr<ColorSpace> brass = f.separation("Brass");
    SpotColorsMapper mapper({{gold, brass}}, f.design, f.manager);
    std::shared_ptr<SeparationColorSpace> otherGold = SeparationColorSpace::Create("Gold", colorOf(f.rgb(), {1, 1, 0}));
    f.manager->AddColorSpace(otherGold);
    const ColorInstance moved = mapper.processColor(colorOf(otherGold, {0.5f}));
    EXPECT_EQ(moved.GetColorSpace(), brass);
    // The tint is carried over as it is. It is not recomputed from the two alternates, although
    // one is RGB and the other CMYK.
    EXPECT_EQ(moved.GetValue().components, Floats{0.5f});
    std::shared_ptr<RasterImage> otherRaster = rasterOf(otherGold, 1, {9});
    std::shared_ptr<RasterImage> movedRaster = mapper.processRaster(otherRaster);
    EXPECT_EQ(movedRaster->GetDescriptor().colorSpace, brass);
    EXPECT_EQ(decoded(movedRaster->GetData()), Bytes{9});
}

// Gold gives up its name and its colour inside a DeviceN space. The new name takes the same
// position, so the components keep their order and values.
TEST_F(SpotColorsMapperTest, DeviceNSpacesTakeTheTargetsNameAndColour) {
    std::shared_ptr<ColorSpace> brass = f.separation("Brass", {0, 0.3f, 0.9f, 0.1f});
    std::shared_ptr<ColorSpace> goldCyan = f.deviceN({"Gold", "Cyan"});
    f.addPath(colorOf(goldCyan, {0.25f, 0.5f}));
    f.addPath(colorOf(f.deviceN({"Gold", "None"}), {1.0f, 1.0f}));

    std::shared_ptr<DesignPage> copy = mapped(gold, brass);
    const ColorInstance fill = at<Path>(copy, 0)->GetPathStyle().fillColor;
    ASSERT_EQ(fill.GetColorSpace()->GetType(), ColorSpace::Type::DeviceN);
    EXPECT_EQ(namesOf(fill.GetColorSpace()), (std::vector<std::string>{"Brass", "Cyan"}));
    EXPECT_EQ(fill.GetValue().components, (Floats{0.25f, 0.5f}));
    auto deviceN = std::static_pointer_cast<DeviceNColorSpace>(fill.GetColorSpace());
    EXPECT_EQ(deviceN->GetAlternateColorSpace(), f.manager->GetColorSpace("DeviceCMYK", true));
    // Full Brass alone prints as Brass's CMYK colour.
    ColorInstance solid = colorOf(fill.GetColorSpace(), {1, 0});
    ColorInstance brassSolid = colorOf(brass, {1});
    const std::shared_ptr<ColorSpace> cmyk = f.manager->GetColorSpace("DeviceCMYK", true);
    const Floats expected = f.manager->SimplifyColor(brassSolid, cmyk).GetValue().components;
    const Floats got = f.manager->SimplifyColor(solid, cmyk).GetValue().components;
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(got.at(i), expected.at(i), 1e-3) << i;
    // The colorant None adds no ink.
    const ColorInstance withNone = at<Path>(copy, 1)->GetPathStyle().fillColor;
    EXPECT_EQ(namesOf(withNone.GetColorSpace()), (std::vector<std::string>{"Brass", "None"}));
    // Brass at 0 and None at full tint must give four zeros, so the rebuilt conversion may not
    // take None for an ink with a colour.
    const Floats noneOnly = f.manager->SimplifyColor(colorOf(withNone.GetColorSpace(), {0, 1}), cmyk).GetValue().components;
    for (float value : noneOnly)
        EXPECT_NEAR(value, 0.0f, 1e-3);
}

// Mapping Gold onto Silver would name Silver twice, while a DeviceN space needs distinct names, so
// the two components become one. For the fill that is the larger of 0.3 and 0.7, followed by Cyan
// at 0.1.
TEST_F(SpotColorsMapperTest, AnInkNamedTwiceJoinsAsTheLargerTint) {
    std::shared_ptr<ColorSpace> pair = f.deviceN({"Gold", "Silver", "Cyan"});
    f.addPath(colorOf(pair, {0.3f, 0.7f, 0.1f}));
    f.add(rasterOf(pair, 2, {200, 10, 5, 0, 90, 7}));
    f.addShadingFill(f.axial(pair, Fixture::ramp({0, 0, 0}, {1, 0.5f, 0})));

    std::shared_ptr<DesignPage> copy = mapped(gold, silver);
    const ColorInstance fill = at<Path>(copy, 0)->GetPathStyle().fillColor;
    EXPECT_EQ(namesOf(fill.GetColorSpace()), (std::vector<std::string>{"Silver", "Cyan"}));
    EXPECT_EQ(fill.GetValue().components, (Floats{0.7f, 0.1f}));
    std::shared_ptr<RasterImage> raster = at<RasterImage>(copy, 1);
    // Fill, raster and shading started from one space and must end in one rebuilt space, not in
    // three equal ones.
    EXPECT_EQ(raster->GetDescriptor().colorSpace, fill.GetColorSpace());
    // The pixels (200, 10, 5) and (0, 90, 7) shrink to (200, 5) and (90, 7). The larger value is
    // picked per pixel, from Gold in the first and from Silver in the second.
    EXPECT_EQ(decoded(raster->GetData()), (Bytes{200, 5, 90, 7}));
    std::shared_ptr<Shading> shading = at<ShadingFill>(copy, 2)->GetShading();
    EXPECT_EQ(shading->GetColorSpace(), fill.GetColorSpace());
    ASSERT_TRUE(shading->GetFunction());
    // The function has to lose an output together with the space, or its results wouldn't fit the
    // components. At 1 it gave 1, 0.5 and 0, which join to 1 and 0.
    EXPECT_EQ(shading->GetFunction()->GetOutputsCount(), 2);
    Floats out(2);
    float in = 1;
    shading->GetFunction()->Evaluate(&in, out.data(), 1);
    EXPECT_NEAR(out[0], 1.0f, 1e-3);
    EXPECT_NEAR(out[1], 0.0f, 1e-3);
}

// The ink sits in the table's base space, so the table is rebuilt over Brass while the indices
// stay valid. That is why the fill keeps index 2 and the raster its samples.
TEST_F(SpotColorsMapperTest, IndexedSpacesOverTheInkAreRebuilt) {
    std::shared_ptr<ColorSpace> brass = f.separation("Brass");
    std::shared_ptr<ColorSpace> indexed = f.indexed(gold, {{0}, {0.5f}, {1}});
    f.addPath(colorOf(indexed, {2}));
    f.add(rasterOf(indexed, 3, {0, 1, 2}));

    std::shared_ptr<DesignPage> copy = mapped(gold, brass);
    const ColorInstance fill = at<Path>(copy, 0)->GetPathStyle().fillColor;
    ASSERT_EQ(fill.GetColorSpace()->GetType(), ColorSpace::Type::Indexed);
    auto rebuilt = std::static_pointer_cast<IndexedColorSpace>(fill.GetColorSpace());
    EXPECT_EQ(rebuilt->GetBaseColorSpace(), brass);
    EXPECT_EQ(fill.GetValue().components, Floats{2});
    ASSERT_EQ(rebuilt->GetColorTable().size(), 3u);
    // The wider tolerance leaves room for a table kept in bytes, where 0.5 becomes 128 / 255,
    // about 0.502.
    EXPECT_NEAR(rebuilt->GetColorTable()[1].GetValue().components.at(0), 0.5f, 1e-2);
    std::shared_ptr<RasterImage> raster = at<RasterImage>(copy, 1);
    EXPECT_EQ(raster->GetDescriptor().colorSpace, rebuilt);
    EXPECT_EQ(decoded(raster->GetData()), (Bytes{0, 1, 2}));
}

} // namespace
