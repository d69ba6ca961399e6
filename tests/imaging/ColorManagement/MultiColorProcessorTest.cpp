// The colour-splitting engine on synthetic 8-bit Lab buffers (L x 2.55,
// a + 128, b + 128), with the corpus's CMYK profile as the default CMYK
// space for the colorants, judged by transicc.

#include "ICCTestSupport.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/LabColorSpace.h"
#include "imaging/ColorManagement/MultiColorProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ZRN;

// Lab bytes and how many pixels of them.
struct LabRun {
    uint8_t l, a, b;
    size_t count;
};

// A design's manager under a process-wide one started with the corpus's
// profiles (the process-wide one lives as long as the test process).
std::shared_ptr<ColorManager> corpusManager() {
    static const std::shared_ptr<ColorManager> root = [] {
        VytTest::EnsureLog();
        std::shared_ptr<ColorManager> manager = ColorManager::Create();
        manager->Initialize(ICCTest::corpusProfile("gs__default_cmyk.icc"), ICCTest::corpusProfile("gs__srgb.icc"),
                            ICCTest::corpusProfile("gs__default_gray.icc"));
        return manager;
    }();
    return ColorManager::Create(root);
}

// Samples of the processor's own encoding.
std::shared_ptr<LabColorSpace> labBytesSpace() {
    std::shared_ptr<LabColorSpace> space = LabColorSpace::Create(true);
    space->SetRange({-128, 127, -128, 127});
    return space;
}

ByteColorBlock labBlock(const std::vector<LabRun>& runs) {
    ByteColorBlock block(labBytesSpace(), 8);
    for (const LabRun& run : runs)
        for (size_t i = 0; i < run.count; ++i)
            block.GetSamples().insert(block.GetSamples().end(), {run.l, run.a, run.b});
    return block;
}

std::vector<int> convert(MultiColorProcessor& processor, const std::vector<LabRun>& pixels) {
    std::vector<uint8_t> bytes;
    processor.ConvertToMultiColors(labBlock(pixels), bytes);
    return std::vector<int>(bytes.begin(), bytes.end());
}

std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return "no exception";
}

class MultiColorProcessorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ICC_REQUIRE_FILE(ICCTest::corpusProfile("gs__default_cmyk.icc"));
        manager = corpusManager();
    }

    std::unique_ptr<MultiColorProcessor> collected(const std::vector<LabRun>& runs, unsigned reduceTo = 0) {
        auto processor = std::make_unique<MultiColorProcessor>(manager);
        processor->CollectColors(labBlock(runs));
        processor->ReduceColorsCount(reduceTo);
        processor->FinishColorsCollecting(true);
        return processor;
    }

    std::shared_ptr<ColorManager> manager;
};

// Reds at hue 0 (a 40), L byte 128: L 50, C 40, the cell (48, 40).
const LabRun kRed{128, 168, 128, 1000};
// Hue 249 (band 248) and hue 5 (band 0), both C 40 at L 50.
const LabRun kBand248{128, 168, 123, 500};
const LabRun kBand0{128, 168, 133, 500};
// Hue 129 (band 128), C 40 at L 50.
const LabRun kBand128{128, 88, 126, 500};

TEST(MultiColorProcessorLch, LabBytesGiveLightnessChromaAndHue) {
    struct Case {
        std::array<uint8_t, 3> lab;
        std::array<int, 3> lch;
    };
    const Case cases[] = {
        {{255, 128, 128}, {100, 0, 0}},  {{0, 128, 128}, {0, 0, 0}},      {{128, 168, 128}, {50, 40, 0}},
        {{128, 168, 123}, {50, 40, 249}}, {{128, 168, 133}, {50, 40, 5}},  {{128, 88, 126}, {50, 40, 129}},
        {{128, 128, 168}, {50, 40, 63}},  {{128, 131, 132}, {50, 5, 37}},  {{51, 0, 0}, {20, 181, 159}},
    };
    for (const Case& c : cases) {
        const MultiColorProcessor::Lch lch = MultiColorProcessor::LabToLch(c.lab[0], c.lab[1], c.lab[2]);
        EXPECT_EQ((std::array<int, 3>{lch.L, lch.C, lch.H}), c.lch) << int(c.lab[0]) << " " << int(c.lab[1]) << " "
                                                                    << int(c.lab[2]);
    }
}

TEST_F(MultiColorProcessorTest, CollectionFindsHuesAndBlackAsDecided) {
    struct Case {
        const char* name;
        std::vector<LabRun> runs;
        size_t colorants;
        bool black;
        int maxDarkness;
    };
    const Case cases[] = {
        {"paper only", {{250, 131, 128, 50}, {255, 128, 128, 50}}, 0, false, 0},
        // a² + b² = 25 is neutral; darkness 49 is not enough for black.
        {"neutral at chroma 5", {{128, 131, 132, 100}}, 0, false, 49},
        {"chromatic just above 5", {{128, 132, 132, 100}}, 1, false, 0},
        {"dark grey alone is black", {{51, 128, 128, 100}}, 1, true, 80},
        // Every pixel that is not paper counts towards the cell minimum: one
        // very dark pixel among 1,000 reds is no black.
        {"one dark pixel among reds", {kRed, {10, 128, 128, 1}}, 1, false, 100},
        {"many dark pixels among reds", {kRed, {10, 128, 128, 20}}, 2, true, 100},
        // 1,010 pixels: a cell needs more than 10.
        {"cell at the minimum", {kRed, {kBand128.l, kBand128.a, kBand128.b, 10}}, 1, false, 0},
        {"cell above the minimum", {kRed, {kBand128.l, kBand128.a, kBand128.b, 11}}, 2, false, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<MultiColorProcessor> processor = collected(c.runs);
        EXPECT_EQ(processor->GetColorantsCount(), c.colorants) << c.name;
        EXPECT_EQ(processor->UsesBlack(), c.black) << c.name;
        EXPECT_EQ(int(processor->GetMaxDarkness()), c.maxDarkness) << c.name;
        EXPECT_EQ(processor->GetColorants().size(), c.colorants) << c.name;
    }
}

TEST_F(MultiColorProcessorTest, ReductionKeepsBlackAndMergesNeighbourBandsRoundTheCircle) {
    struct Case {
        const char* name;
        std::vector<LabRun> runs;
        unsigned count;
        size_t hues;
        bool black;
        size_t merged; // entries merged into the first hue
    };
    const LabRun darks{10, 128, 128, 300};
    const Case cases[] = {
        {"0 changes nothing", {kBand0, kBand128, darks}, 0, 2, true, 0},
        {"1 with black leaves black", {kBand0, kBand128, darks}, 1, 0, true, 0},
        {"1 without black leaves one hue", {kBand0, kBand128}, 1, 1, false, 0},
        {"2 with black keeps one hue", {kBand0, kBand128, darks}, 2, 1, true, 0},
        // Bands 248 and 0 are neighbours: they merge instead of one going.
        {"bands 248 and 0 merge", {kBand248, kBand0}, 1, 1, false, 1},
        {"bands 0 and 8 merge", {kBand0, {128, 167, 140, 500}}, 1, 1, false, 1},
        // Band 128 is nobody's neighbour: the hue of fewer cells goes.
        {"far bands do not merge", {kBand0, kBand128}, 1, 1, false, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<MultiColorProcessor> processor = collected(c.runs, c.count);
        ASSERT_EQ(processor->GetHues().size(), c.hues) << c.name;
        EXPECT_EQ(processor->UsesBlack(), c.black) << c.name;
        if (c.hues > 0)
            EXPECT_EQ(processor->GetHues()[0].merged.size(), c.merged) << c.name;
    }
}

TEST_F(MultiColorProcessorTest, PixelsConvertToTintsOfTheirHueOrTheNearestOne) {
    struct Case {
        const char* name;
        std::vector<LabRun> collect;
        unsigned count;
        std::vector<LabRun> pixels;
        std::vector<int> bytes;
    };
    const LabRun darks{10, 128, 128, 300};
    const Case cases[] = {
        {"own main cell is full tint", {kRed}, 0, {{128, 168, 128, 1}}, {255}},
        // Corner (C 20, L 72): distance 34.41 of the main's 65.61.
        {"lighter cell of the same band", {kRed}, 0, {{184, 148, 128, 1}}, {133}},
        {"paper is no ink", {kRed}, 0, {{255, 128, 128, 1}}, {0}},
        // Black: (100 - L) x 255 / 80.
        {"grey to black", {{51, 128, 128, 100}}, 0, {{128, 128, 128, 1}, {51, 128, 128, 1}}, {159, 255}},
        {"dark and neutral to black, hue to its channel",
         {kRed, darks},
         0,
         {{10, 128, 128, 1}, {128, 130, 130, 1}, {128, 168, 128, 1}},
         {247, 0, 127, 0, 0, 255}},
        // Band 0's pixel is nearest to band 248 (7 steps round the circle),
        // not to band 128.
        {"nearest hue round the circle", {kBand128, kBand248}, 0, {{128, 168, 133, 1}}, {0, 255}},
        // Band 248 merged into band 0 keeps its pixels at full tint.
        {"merged band converts to its absorber", {kBand248, kBand0}, 1, {{128, 168, 123, 1}}, {255}},
        {"repeated pixels", {kRed}, 0, {{128, 168, 128, 3}}, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<MultiColorProcessor> processor = collected(c.collect, c.count);
        EXPECT_EQ(convert(*processor, c.pixels), c.bytes) << c.name;
    }
}

TEST_F(MultiColorProcessorTest, SingleColoursConvertThroughTheirSpace) {
    std::unique_ptr<MultiColorProcessor> processor = collected({kRed});
    const float lab[3] = {50, 40, 0};
    std::vector<float> tints;
    processor->ConvertToMultiColors(ColorInstance(labBytesSpace(), lab), tints);
    EXPECT_EQ(tints, std::vector<float>{1.0f});
    // Lab of another Range reads the same.
    std::shared_ptr<LabColorSpace> wide = LabColorSpace::Create(true);
    tints.clear();
    processor->ConvertToMultiColors(ColorInstance(wide, lab), tints);
    EXPECT_EQ(tints, std::vector<float>{1.0f});
    // An empty colour leaves the list alone.
    tints = {0.5f};
    processor->ConvertToMultiColors(ColorInstance(), tints);
    EXPECT_EQ(tints, std::vector<float>{0.5f});
    // Paper white of a device space is no ink.
    const float white[4] = {0, 0, 0, 0};
    processor->ConvertToMultiColors(ColorInstance(manager->GetColorSpace("DeviceCMYK"), white), tints);
    EXPECT_EQ(tints, std::vector<float>{0.0f});
}

TEST_F(MultiColorProcessorTest, ColorantsAreTheHueMiddlesInTheDefaultCmyk) {
    std::unique_ptr<MultiColorProcessor> processor = collected({kRed, {10, 128, 128, 20}});
    const std::vector<ColorInstance> colorants = processor->GetColorants();
    ASSERT_EQ(colorants.size(), size_t(2));
    EXPECT_EQ(colorants[0].GetValue().components, (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(colorants[1].GetColorSpace(), manager->GetColorSpace("DefaultCMYK"));
    EXPECT_EQ(processor->GetHues()[0].index, 1);

    // The middle of band 0 and cell (48, 40): L byte 127, chroma 42 at
    // 4 x 360 / 255 degrees: a 42, b 4.
    const std::string theirs = ICCTest::transicc(
        {"-t1", "-n", "-i*Lab", "-o" + ICCTest::corpusProfile("gs__default_cmyk.icc")}, "49.8039 42 4\n");
    if (theirs.empty())
        GTEST_SKIP() << "transicc is not installed";
    const std::vector<double> cmyk = ICCTest::numbers(theirs);
    ASSERT_EQ(cmyk.size(), size_t(4));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(colorants[1].GetValue().components[i] * 100.0, cmyk[i], 1.5) << i;
}

TEST_F(MultiColorProcessorTest, ProcessorKeepsItsColourManager) {
    std::unique_ptr<MultiColorProcessor> processor = collected({kRed});
    // The design's manager goes; the processor still converts.
    std::weak_ptr<ColorManager> watched = manager;
    manager.reset();
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(convert(*processor, {{128, 168, 128, 1}}), std::vector<int>{255});
}

TEST(MultiColorProcessorSetUp, NeedsTheDefaultCmyk) {
    VytTest::EnsureLog();
    std::shared_ptr<ColorManager> bare = ColorManager::Create();
    bare->Initialize("", "", "");
    EXPECT_EQ(messageOf([&] { MultiColorProcessor processor(bare); }), "Can't find DefaultCMYK");
}

} // namespace
