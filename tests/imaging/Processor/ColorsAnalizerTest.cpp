// The colour analyser: the colour mode, the colour-space families and the
// spot colorants of what a walk meets, rasters, shadings, meshes and
// patterns included.

#include "ColorProcessorTestSupport.h"

#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"
#include "imaging/Objects/Functions/PostScriptFunction.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Processor/ColorsAnalizer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ProcessorTest;

namespace {

using Names = std::set<std::string>;

struct ColorsAnalizerTest : ::testing::Test {
    Fixture f;

    // The page's analysis.
    ColorsAnalizer analyse() {
        ColorsAnalizer analyser;
        f.page->Apply(analyser);
        return analyser;
    }
    void clear() { f.page->GetGroup()->GetChildren().clear(); }
    std::shared_ptr<Function> postScript(const std::string& program) {
        std::shared_ptr<PostScriptFunction> function = PostScriptFunction::Create();
        function->SetDomain({0, 1});
        function->SetRange({0, 1});
        function->SetProgram(memoryOf(Bytes(program.begin(), program.end())));
        return function;
    }
};

TEST_F(ColorsAnalizerTest, FillsGiveModeFamiliesAndSpots) {
    f.addPath(colorOf(f.cmyk(), {0, 1, 1, 0}));
    ColorsAnalizer result = analyse();
    EXPECT_EQ(result.GetColorMode(), ColorMode::Color);
    EXPECT_EQ(result.GetColorSpaceNames(), Names{"DeviceCMYK"});
    EXPECT_TRUE(result.GetSpotColorNames().empty());

    clear();
    std::shared_ptr<ColorSpace> gold = f.separation("Gold");
    f.addPath(colorOf(gold, {1.0f}));
    result = analyse();
    EXPECT_EQ(result.GetColorMode(), ColorMode::SpotSolid);
    EXPECT_EQ(result.GetSpotColorNames(), Names{"Gold"});
    f.addPath(ColorInstance(), colorOf(gold, {0.5f}));
    EXPECT_EQ(analyse().GetColorMode(), ColorMode::SpotTints);

    clear();
    f.addPath(colorOf(f.deviceN({"Cyan", "Gold"}), {0.5f, 0.5f}));
    f.addPath(colorOf(f.separation("All"), {1.0f}));
    f.addPath(colorOf(f.separation("None"), {1.0f}));
    result = analyse();
    EXPECT_EQ(result.GetSpotColorNames(), (Names{"Cyan", "Gold", "None"}));
    EXPECT_EQ(result.GetColorSpaceNames(), (Names{"DeviceN", "Separation"}));
}

TEST_F(ColorsAnalizerTest, RasterSamplesAreReadAsPdfReadsThem) {
    std::shared_ptr<ColorSpace> white16 = f.indexed(f.rgb(), std::vector<Floats>(16, Floats{1, 1, 1}));
    std::vector<Floats> table(16, Floats{1, 1, 1});
    table[1] = {1, 0, 0};
    std::shared_ptr<ColorSpace> redAtOne = f.indexed(f.rgb(), table);
    const struct {
        const char* what;
        std::shared_ptr<RasterImage> raster;
        ColorMode mode;
    } cases[] = {
        // 4-bit indices stay indices: 1 is red, not 17.
        {"indexed 4-bit", rasterOf(redAtOne, 2, 1, 4, {0x11}), ColorMode::Color},
        {"indexed white", rasterOf(white16, 2, 1, 4, {0x1F}), ColorMode::NoInk},
        // Decode [1 0] on indices 0..15 maps 15 to index 0.
        {"indexed decode", rasterOf(redAtOne, 2, 1, 4, {0xEE}, {15, 0}), ColorMode::Color},
        // 16-bit units give their high byte: 0xFF00 is white.
        {"16-bit", rasterOf(f.gray(), 1, 1, 16, {0xFF, 0x00}), ColorMode::NoInk},
        // Rows of three RGB pixels at 1 bit end inside their second byte.
        {"row padding", rasterOf(f.rgb(), 3, 2, 1, {0xFF, 0x80, 0xFF, 0x80}), ColorMode::NoInk},
        {"1-bit inverted", rasterOf(f.gray(), 8, 1, 1, {0x00}, {1, 0}), ColorMode::NoInk},
        {"1-bit black", rasterOf(f.gray(), 8, 1, 1, {0x0F}), ColorMode::BlackAndWhite},
        {"8-bit grey", rasterOf(f.gray(), 2, 1, 8, {0, 128}), ColorMode::Grayscale},
    };
    for (const auto& c : cases) {
        clear();
        f.add(c.raster);
        EXPECT_EQ(analyse().GetColorMode(), c.mode) << c.what;
    }
    clear();
    f.add(rasterOf(redAtOne, 2, 1, 4, {0x11}));
    EXPECT_EQ(analyse().GetColorSpaceNames(), (Names{"DeviceRGB", "Indexed"}));
}

// Placements of one picture share its samples, which are read once for all
// of them: each placement still counts as the picture, and what differs
// between images of those samples (decode, space) or new samples of the same
// size are read for themselves.
TEST_F(ColorsAnalizerTest, PlacementsOfOneRasterCountAsTheRaster) {
    std::shared_ptr<RasterImage> black = rasterOf(f.gray(), 2, 1, 8, {0, 0});
    f.add(black);
    const ColorsAnalizer one = analyse();
    EXPECT_EQ(one.GetColorMode(), ColorMode::BlackAndWhite);
    f.add(BaseObject::CloneAs<RasterImage>(*black, true));
    const ColorsAnalizer two = analyse();
    EXPECT_EQ(two.GetColorMode(), one.GetColorMode());
    EXPECT_EQ(two.GetColorSpaceNames(), one.GetColorSpaceNames());
    // Beside other colours.
    f.add(rasterOf(f.gray(), 2, 1, 8, {0, 128}));
    f.add(BaseObject::CloneAs<RasterImage>(*black, true));
    EXPECT_EQ(analyse().GetColorMode(), ColorMode::Grayscale);

    const struct {
        const char* what;
        std::function<std::shared_ptr<RasterImage>()> make;
        ColorMode mode;
    } cases[] = {
        {"same samples, other decode",
         [&] {
             std::shared_ptr<RasterImage> image = BaseObject::CloneAs<RasterImage>(*black, true);
             image->SetDecode({1, 0});
             return image;
         },
         ColorMode::NoInk},
        {"same samples, other space",
         [&] {
             std::shared_ptr<RasterImage> image = BaseObject::CloneAs<RasterImage>(*black, true);
             image->SetColorSpace(f.separation("Gold"));
             return image;
         },
         ColorMode::NoInk},
        {"new samples of the same size", [&] { return rasterOf(f.gray(), 2, 1, 8, {255, 255}); }, ColorMode::NoInk},
        {"the picture again", [&] { return BaseObject::CloneAs<RasterImage>(*black, true); }, ColorMode::BlackAndWhite},
    };
    for (const auto& c : cases) {
        clear();
        f.add(c.make());
        EXPECT_EQ(analyse().GetColorMode(), c.mode) << c.what;
    }
    // Samples freed, and others of the same size made, perhaps where they were.
    clear();
    black.reset();
    for (uint8_t value : {uint8_t(0), uint8_t(255), uint8_t(128)}) {
        clear();
        f.add(rasterOf(f.gray(), 2, 1, 8, {value, value}));
        const ColorMode expected = value == 0 ? ColorMode::BlackAndWhite
                                   : value == 255 ? ColorMode::NoInk
                                                  : ColorMode::Grayscale;
        EXPECT_EQ(analyse().GetColorMode(), expected) << int(value);
    }
}

TEST_F(ColorsAnalizerTest, ImageMasksCountTheColourThatPaintsThem) {
    std::shared_ptr<RasterImage> mask = rasterOf(nullptr, 8, 1, 1, {0x00});
    RasterImageDescriptor descriptor = mask->GetDescriptor();
    descriptor.imageMask = true;
    mask = RasterImage::Create(descriptor);
    mask->SetData(memoryOf({0x00}));
    mask->GetPathStyle().fillColor = colorOf(f.separation("Gold"), {0.5f});
    f.add(mask);
    ColorsAnalizer result = analyse();
    EXPECT_EQ(result.GetColorMode(), ColorMode::SpotTints);
    EXPECT_EQ(result.GetSpotColorNames(), Names{"Gold"});
}

TEST_F(ColorsAnalizerTest, EveryShadingRecordsItsSpaceAndSpots) {
    std::shared_ptr<ColorSpace> gold = f.separation("Gold");
    // A PostScript ramp of the tint.
    f.addShadingFill(f.axial(gold, postScript("{ }")));
    ColorsAnalizer result = analyse();
    EXPECT_EQ(result.GetSpotColorNames(), Names{"Gold"});
    EXPECT_EQ(result.GetColorMode(), ColorMode::SpotTints);

    // One function per colorant.
    clear();
    std::shared_ptr<AxialShading> listed = AxialShading::Create();
    listed->SetColorSpace(f.deviceN({"Silver", "Copper"}));
    listed->SetFunctions({Fixture::ramp({0}, {1}), Fixture::ramp({0}, {0})});
    f.addShadingFill(listed);
    result = analyse();
    EXPECT_EQ(result.GetSpotColorNames(), (Names{"Copper", "Silver"}));
    EXPECT_NE(result.GetColorMode(), ColorMode::NoInk);

    // A damaged sampled function fails with one message.
    clear();
    std::shared_ptr<SampledFunction> damaged = SampledFunction::Create();
    damaged->SetDomain({0, 1});
    damaged->SetRange({0, 1});
    damaged->SetSize({1000});
    damaged->SetBitsPerSample(8);
    damaged->SetSamples(memoryOf({0, 255}));
    f.addShadingFill(f.axial(gold, damaged));
    EXPECT_EQ(messageOf([&] { analyse(); }), "Invalid sampled function");

    // A whole one counts its samples from Size, through Range.
    clear();
    std::shared_ptr<SampledFunction> sampled = SampledFunction::Create();
    sampled->SetDomain({0, 1});
    sampled->SetRange({0, 1});
    sampled->SetSize({2});
    sampled->SetBitsPerSample(8);
    sampled->SetSamples(memoryOf({255, 255, 0, 0}));
    f.addShadingFill(f.axial(gold, sampled));
    EXPECT_EQ(analyse().GetColorMode(), ColorMode::SpotSolid);
}

TEST_F(ColorsAnalizerTest, MeshColoursAreReadAtTheirBitOffsets) {
    // A Coons patch in DeviceGray: flag 0 with 12 points of 4-bit
    // coordinates (colours start at bit 104) and black corners, then a
    // continuing patch (flag 1, 8 points) with two mid greys.
    Bytes data = {0};
    data.insert(data.end(), 12, 0x55);
    data.insert(data.end(), {0, 0, 0, 0});
    data.push_back(1);
    data.insert(data.end(), 8, 0x55);
    data.insert(data.end(), {128, 128});
    std::shared_ptr<CoonsPatchShading> mesh = CoonsPatchShading::Create();
    mesh->SetColorSpace(f.gray());
    mesh->SetBitsPerCoordinate(4);
    mesh->SetBitsPerComponent(8);
    mesh->SetBitsPerFlag(8);
    mesh->SetDecode({0, 612, 0, 792, 0, 1});
    mesh->SetData(memoryOf(data));
    f.addShadingFill(mesh);
    EXPECT_EQ(analyse().GetColorMode(), ColorMode::Grayscale);

    // The first patch alone is black and white; a cut record is not read.
    mesh->SetData(memoryOf(Bytes(data.begin(), data.begin() + 17 + 5)));
    clear();
    f.addShadingFill(mesh);
    EXPECT_EQ(analyse().GetColorMode(), ColorMode::BlackAndWhite);
}

TEST_F(ColorsAnalizerTest, PatternsAreFollowedOnce) {
    std::shared_ptr<ShadingPattern> shadingPattern = ShadingPattern::Create();
    shadingPattern->SetShading(f.axial(f.separation("Gold"), Fixture::ramp({0}, {1})));
    f.manager->AddPattern(shadingPattern);
    f.addPath(ColorInstance(f.space("Pattern"), std::shared_ptr<Pattern>(shadingPattern)));

    std::shared_ptr<TilingPattern> tiling = TilingPattern::Create();
    std::shared_ptr<DesignGroup> tile = DesignGroup::Create(3);
    f.addPath(colorOf(f.separation("Silver"), {1.0f}), ColorInstance(), tile);
    tiling->SetContent(tile);
    f.manager->AddPattern(tiling);
    const ColorInstance tiled(f.space("Pattern"), std::shared_ptr<Pattern>(tiling));
    // The tile paints with its own pattern too: walked once all the same.
    f.addPath(tiled, ColorInstance(), tile);
    f.addPath(tiled);
    f.addPath(tiled);

    ColorsAnalizer result = analyse();
    EXPECT_EQ(result.GetSpotColorNames(), (Names{"Gold", "Silver"}));
    EXPECT_EQ(result.GetColorSpaceNames(), (Names{"Separation"}));
    // Gold at 0 and 1 at the ramp's ends, Silver solid.
    EXPECT_EQ(result.GetColorMode(), ColorMode::SpotSolid);
}

} // namespace
