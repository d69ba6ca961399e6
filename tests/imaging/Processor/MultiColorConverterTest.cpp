// The multi-colour converter: colorants of a processor fed with synthetic Lab
// pixels become Separations Color1.. and a DeviceN over them; colours and
// samples of a page copy turn into their tints, kept inks stay; and the
// collecting pass over a rendered page.

#include "ColorProcessorTestSupport.h"
#include "RasterizerTestSupport.h"

#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorSpaces/LabColorSpace.h"
#include "imaging/ColorManagement/MultiColorProcessor.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Processor/MultiColorConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace ProcessorTest;

namespace {

// A processor that has seen these hues (Lab bytes at L byte 128, chroma 40)
// in equal numbers, colorants created.
std::shared_ptr<MultiColorProcessor> processorOf(const std::shared_ptr<ColorManager>& manager,
                                                 const std::vector<float>& hueDegrees, bool black = false) {
    std::shared_ptr<LabColorSpace> lab = LabColorSpace::Create(true);
    // With the a and b range at -128 to 127, a byte of 128 stands for zero, so the offsets below
    // can simply be added to 128.
    lab->SetRange({-128, 127, -128, 127});
    ByteColorBlock block(lab, 8);
    for (float degrees : hueDegrees) {
        const float angle = degrees * 3.14159f / 180.0f;
        // Hue 120 at chroma 40 gives cos -0.5 and sin 0.866, so a is 128 - 20 = 108 and b is 128 +
        // 35 = 163. The bytes stay within 88 to 168, so the cast cannot wrap.
        const uint8_t a = uint8_t(128 + std::lround(40 * std::cos(angle)));
        const uint8_t b = uint8_t(128 + std::lround(40 * std::sin(angle)));
        for (int i = 0; i < 100; ++i)
            block.GetSamples().insert(block.GetSamples().end(), {128, a, b});
    }
    // The flag sits in the loop condition, so nothing is added when it is false. Otherwise 100
    // dark neutral pixels join in, the same weight as one hue.
    for (int i = 0; black && i < 100; ++i)
        block.GetSamples().insert(block.GetSamples().end(), {10, 128, 128});
    auto processor = std::make_shared<MultiColorProcessor>(manager);
    // Collecting has to come before finishing, because the colorants are worked out from the
    // pixels gathered so far.
    processor->CollectColors(block);
    processor->FinishColorsCollecting(true);
    return processor;
}

struct MultiColorConverterTest : ::testing::Test {
    void SetUp() override { ICC_REQUIRE_FILE(ICCTest::ghostscriptProfile("default_cmyk.icc")); }

    // The page copy converted with the processor's colorants.
    std::shared_ptr<DesignPage> applied(const std::shared_ptr<MultiColorProcessor>& processor,
                                        const std::vector<std::string>& keep = {}) {
        // Only the clone is converted, so f.page keeps its source colours and a test can call this
        // again with another keep list.
        std::shared_ptr<DesignPage> copy = f.page->Clone(f.design.get(), false);
        MultiColorConverter converter(processor, f.design, f.manager);
        // The keep list and the target space must both be in place before the page is applied,
        // since the conversion depends on them.
        converter.SetKeepColorants(keep);
        converter.PopulateCollectedColors();
        copy->Apply(converter);
        // Looked up through the manager so that tests can compare it by pointer with the colour
        // space of a converted image. Each call replaces the previous value.
        deviceN = f.manager->GetColorSpace(converter.getTargetColorSpace()->GetGlobalResourceID());
        return copy;
    }

    Fixture f;
    std::shared_ptr<ColorSpace> deviceN;
};

TEST_F(MultiColorConverterTest, ColorantsBecomeSeparationsAndOneDeviceNInChannelOrder) {
    std::vector<float> hues;
    // Twelve hues 30 degrees apart, from 0 to 330, far enough from each other that each is
    // expected to yield its own colorant.
    for (int i = 0; i < 12; ++i)
        hues.push_back(float(i * 30));
    std::shared_ptr<MultiColorProcessor> processor = processorOf(f.manager, hues);
    ASSERT_EQ(processor->GetColorantsCount(), size_t(12));
    applied(processor);
    ASSERT_TRUE(deviceN);
    std::vector<std::string> expected;
    for (int n = 1; n <= 12; ++n) {
        expected.push_back("Color" + std::to_string(n));
        EXPECT_TRUE(f.manager->GetOwnSeparationColorSpace(expected.back())) << n;
    }
    // The vectors are compared element by element, so channel order counts too: Color10 must
    // follow Color9, not Color1 as in a text sort.
    EXPECT_EQ(namesOf(deviceN), expected);

    // Without colorants the DeviceN cannot be made.
    std::shared_ptr<MultiColorProcessor> empty = std::make_shared<MultiColorProcessor>(f.manager);
    // Construction stays outside the lambda, so the expected message can only come from
    // populating.
    MultiColorConverter converter(empty, f.design, f.manager);
    EXPECT_EQ(messageOf([&] { converter.PopulateCollectedColors(); }), "Empty colorants list");
}

TEST_F(MultiColorConverterTest, CollectionEndsWithAtMostTwentyFourColorants) {
    std::vector<float> hues;
    for (int i = 0; i < 30; ++i)
        hues.push_back(float(i * 12));
    std::shared_ptr<MultiColorProcessor> processor = processorOf(f.manager, hues);
    // Guards the test itself: with 24 colorants or fewer there would be nothing to reduce and the
    // final check would say little.
    ASSERT_GT(processor->GetColorantsCount(), size_t(24));
    MultiColorConverter converter(processor, f.design, f.manager);
    converter.StartColorsCollection();
    // Zero does not ask for zero colorants: the result must hold exactly
    // DeviceNColorSpace::MaxCreatedColorants.
    converter.ReduceColorsCount(0);
    EXPECT_EQ(converter.GetResult()->GetColorantsCount(), DeviceNColorSpace::MaxCreatedColorants);
}

TEST_F(MultiColorConverterTest, ColoursTakeTheirColorantUnlessKept) {
    // Black is fed in last but comes out as colorant 0, hence Color1. The three hues follow as
    // Color2 to Color4.
    std::shared_ptr<MultiColorProcessor> processor = processorOf(f.manager, {0, 120, 240}, true);
    ASSERT_EQ(processor->GetColorantsCount(), size_t(4));
    // The colorant colours themselves, and paper.
    std::vector<ColorInstance> colorants = processor->GetColorants();
    const std::shared_ptr<ColorSpace> all = f.separation("All");
    // Differs from the special name only in case. It must be treated as an ordinary ink and
    // converted, although keep list names match regardless of case.
    const std::shared_ptr<ColorSpace> lowerAll = f.separation("all");
    const std::shared_ptr<ColorSpace> gold = f.separation("Gold");
    const std::shared_ptr<ColorSpace> goldSilver = f.deviceN({"Gold", "Silver"});
    // One unlisted colorant is enough to have the whole DeviceN converted, even with Gold on the
    // keep list.
    const std::shared_ptr<ColorSpace> goldCyan = f.deviceN({"Gold", "Cyan"});
    struct Case {
        const char* name;
        ColorInstance color;
        std::string colorant; // "" unchanged, "*" any colorant of the split
    };
    // Paths are added in this order, so the index of a case is also the index of its path in the
    // copy.
    const Case cases[] = {
        {"black", colorants[0], "Color1"},
        {"first hue", colorants[1], "Color2"},
        {"third hue", colorants[3], "Color4"},
        {"paper white stays", colorOf(f.cmyk(), {0, 0, 0, 0}), ""},
        {"All stays", colorOf(all, {1}), ""},
        {"all is converted", colorOf(lowerAll, {1}), "*"},
        {"listed Gold stays", colorOf(gold, {1}), ""},
        {"DeviceN of listed colorants stays", colorOf(goldSilver, {1, 1}), ""},
        {"DeviceN with an unlisted colorant", colorOf(goldCyan, {0, 1}), "*"},
    };
    for (const Case& c : cases)
        f.addPath(c.color);
    std::shared_ptr<DesignPage> copy = applied(processor, {"GOLD", "silver"});
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ColorInstance& result = f.contentOf<Path>(copy, i)->GetPathStyle().fillColor;
        // Unchanged colours leave the loop early, because the single component check below would
        // fail for the four components of the paper white.
        if (cases[i].colorant.empty()) {
            EXPECT_EQ(result, cases[i].color) << cases[i].name;
            continue;
        }
        if (cases[i].colorant == "*")
            EXPECT_EQ(colorantOf(result).compare(0, 5, "Color"), 0) << cases[i].name;
        else
            EXPECT_EQ(colorantOf(result), cases[i].colorant) << cases[i].name;
        // One component means the fill is in a Separation, not in the DeviceN. It must be an
        // ASSERT, as the next line reads index 0.
        ASSERT_EQ(result.GetValue().components.size(), size_t(1)) << cases[i].name;
        EXPECT_GT(result.GetValue().components[0], 0.0f) << cases[i].name;
    }
    // Full colorant colours print at full tint.
    EXPECT_EQ(f.contentOf<Path>(copy, 1)->GetPathStyle().fillColor.GetValue().components[0], 1.0f);
}

TEST_F(MultiColorConverterTest, KeptInksStayInImagesToo) {
    std::shared_ptr<MultiColorProcessor> processor = processorOf(f.manager, {0, 120}, true);
    const std::shared_ptr<ColorSpace> gold = f.separation("Gold");
    const std::shared_ptr<ColorSpace> all = f.separation("All");
    const std::shared_ptr<ColorSpace> goldSilver = f.deviceN({"Gold", "Silver"});
    const std::shared_ptr<RasterImage> goldImage = rasterOf(gold, 2, {0, 255});
    const std::shared_ptr<RasterImage> allImage = rasterOf(all, 2, {0, 255});
    const std::shared_ptr<RasterImage> pairImage = rasterOf(goldSilver, 1, {255, 10});
    // Two pixels of four bytes each: full K, then no ink at all.
    const std::shared_ptr<RasterImage> cmykImage = rasterOf(f.cmyk(), 2, {0, 0, 0, 255, 0, 0, 0, 0});
    for (const auto& image : {goldImage, allImage, pairImage, cmykImage})
        f.add(image);
    // The copy's images are copies: the same space and samples.
    auto same = [](const std::shared_ptr<RasterImage>& image, const std::shared_ptr<RasterImage>& source) {
        // Equal samples alone would not do: the space must also be the same object, otherwise the
        // same bytes could mean other inks.
        return image->GetDescriptor().colorSpace == source->GetDescriptor().colorSpace &&
               decoded(image->GetData()) == decoded(source->GetData());
    };
    std::shared_ptr<DesignPage> copy = applied(processor, {"gold", "SILVER"});
    EXPECT_TRUE(same(f.contentOf<RasterImage>(copy, 0), goldImage));
    EXPECT_TRUE(same(f.contentOf<RasterImage>(copy, 1), allImage));
    EXPECT_TRUE(same(f.contentOf<RasterImage>(copy, 2), pairImage));
    // Black on paper: the black channel and nothing.
    const std::shared_ptr<RasterImage> converted = f.contentOf<RasterImage>(copy, 3);
    ASSERT_NE(converted, cmykImage);
    EXPECT_EQ(converted->GetDescriptor().colorSpace, deviceN);
    const Bytes samples = decoded(converted->GetData());
    // Two pixels times three colorants (black and two hues) make six bytes. Only the first, black
    // in the first pixel, may be non-zero.
    ASSERT_EQ(samples.size(), size_t(6));
    EXPECT_GT(samples[0], 0);
    EXPECT_EQ(Bytes(samples.begin() + 1, samples.end()), Bytes(5, 0));

    // Without the keep list the Gold image is converted as well.
    std::shared_ptr<DesignPage> unkept = applied(processor);
    // deviceN now belongs to the second conversion, so it must not be compared with images of the
    // first copy.
    EXPECT_EQ(f.contentOf<RasterImage>(unkept, 0)->GetDescriptor().colorSpace, deviceN);
    // All needs no keep list entry to stay.
    EXPECT_TRUE(same(f.contentOf<RasterImage>(unkept, 1), allImage));
}

TEST_F(MultiColorConverterTest, SamplesFollowThePresetDepth) {
    std::shared_ptr<MultiColorProcessor> processor = processorOf(f.manager, {}, true);
    ASSERT_EQ(processor->GetColorantsCount(), size_t(1));
    // 4-bit grey: black, white, black, a mid grey: 4-bit tints.
    f.add(rasterOf(f.gray(), 4, {0x0F, 0x08}, 4));
    // The source nibbles are 0, F, 0, 8. Grey 0 is black while tint 0 is no ink, so the scale
    // turns round: F, 0, F and something between.
    std::shared_ptr<DesignPage> copy = applied(processor);
    const std::shared_ptr<RasterImage> converted = f.contentOf<RasterImage>(copy, 0);
    ASSERT_EQ(converted->GetDescriptor().bitsPerComponent, 4);
    const Bytes samples = decoded(converted->GetData());
    // Four samples of 4 bits in one channel pack into two bytes.
    ASSERT_EQ(samples.size(), size_t(2));
    EXPECT_EQ(samples[0], 0xF0);
    EXPECT_EQ(samples[1] >> 4, 0xF);
    EXPECT_GT(samples[1] & 0x0F, 0);
    EXPECT_LT(samples[1] & 0x0F, 0xF);
}

// The collecting pass renders the page: two flat CMYK inks become two
// colorants, each fill the full tint of its own.
TEST_F(MultiColorConverterTest, CollectingRendersThePageAndConvertingSplitsIt) {
    RasterizerTest::TempFolder temp;
    // Casting to a reference throws if the layout is of another type, so the test cannot go on
    // with a wrong one.
    auto& layout = dynamic_cast<DefaultDesignPageLayout&>(*f.page->GetLayout());
    // The two rectangles below fill this box exactly, leaving no bare paper to be collected.
    layout.SetMediaBox(Rect(0, 0, 100, 50));
    f.add(RasterizerTest::Rectangle(Rect(0, 0, 50, 50), colorOf(f.cmyk(), {0, 1, 1, 0})));
    f.add(RasterizerTest::Rectangle(Rect(50, 0, 100, 50), colorOf(f.cmyk(), {1, 1, 0, 0})));

    std::shared_ptr<DesignPage> copy = f.page->Clone(f.design.get(), false);
    // No processor is passed in, so the colorants come solely from the first Apply.
    MultiColorConverter converter(f.design, f.manager);
    converter.StartColorsCollection();
    copy->Apply(converter);
    converter.ReduceColorsCount(0);
    converter.FinishColorsCollection();
    ASSERT_EQ(converter.GetSeparations().size(), size_t(2));
    // The same call as before, but with the collection finished it now rewrites the fills.
    copy->Apply(converter);
    // A set, because it does not matter which ink gets which number. Two equal names would
    // collapse into one entry and fail the comparison.
    std::set<std::string> names;
    for (size_t i = 0; i < 2; ++i) {
        const ColorInstance& fill = f.contentOf<Path>(copy, i)->GetPathStyle().fillColor;
        names.insert(colorantOf(fill));
        ASSERT_EQ(fill.GetValue().components.size(), size_t(1));
        EXPECT_GT(fill.GetValue().components[0], 0.9f) << i;
    }
    EXPECT_EQ(names, (std::set<std::string>{"Color1", "Color2"}));
}

} // namespace
