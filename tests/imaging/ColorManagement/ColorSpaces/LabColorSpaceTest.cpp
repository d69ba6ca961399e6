/*
 * Checks the Lab colour space, which takes three components: a lightness from 0 to 100 and two
 * colour axes, a and b, that are 0 for neutral colours. Float values are judged directly, while
 * raw samples are judged against the default decode, where a neutral axis sits at the middle of
 * its range. White and black tests work on Lab values and ignore the stored white point. That
 * point and the Range do count towards the identifier.
 */
#include "imaging/ColorManagement/ColorSpaces/LabColorSpace.h"

#include "../ColorTestSupport.h"
#include "imaging/ColorManagement/SampleReader.h"

#include <gtest/gtest.h>

#include <regex>

using ColorTest::words;
using ZRN::ColorMode;
using ZRN::LabColorSpace;
using Bytes = std::vector<uint8_t>;

TEST(LabColorSpace, StartsWithPdfDefaults) {
    std::shared_ptr<LabColorSpace> lab = LabColorSpace::Create();
    // The white point has no default and stays empty until set, unlike the black point, which
    // starts at zeros unless Create is given true.
    EXPECT_TRUE(lab->GetWhitePoint().empty());
    EXPECT_EQ((std::vector<float>{0, 0, 0}), lab->GetBlackPoint());
    EXPECT_TRUE(LabColorSpace::Create(true)->GetBlackPoint().empty());
    std::vector<float> decode;
    lab->GetDefaultDecode(decode, 8);
    EXPECT_EQ((std::vector<float>{0, 100, -100, 100, -100, 100}), decode);
    EXPECT_EQ("Lab", lab->GetFamilyName());
    EXPECT_EQ(3, lab->GetComponentsNumber());
}

TEST(LabColorSpace, IdentifierFollowsTheValues) {
    auto make = [] {
        std::shared_ptr<LabColorSpace> lab = LabColorSpace::Create();
        lab->SetWhitePoint({0.9505f, 1.0f, 1.089f});
        return lab;
    };
    std::shared_ptr<LabColorSpace> a = make();
    std::shared_ptr<LabColorSpace> b = make();
    EXPECT_TRUE(std::regex_match(a->GetGlobalResourceID(), std::regex("_[0-9A-F]{32}")));
    EXPECT_EQ(a->GetGlobalResourceID(), b->GetGlobalResourceID());
    const std::string before = b->GetGlobalResourceID();
    // The identifier was read just before, so changing the Range must clear it.
    b->SetRange({-128, 127, -128, 127});
    EXPECT_NE(before, b->GetGlobalResourceID());

    auto copy = ZRN::BaseObject::CloneAs<LabColorSpace>(*b, false);
    EXPECT_EQ(b->GetGlobalResourceID(), copy->GetGlobalResourceID());
    EXPECT_EQ(b->GetRange(), copy->GetRange());
    EXPECT_EQ(b->GetWhitePoint(), copy->GetWhitePoint());
}

// White and black are the space's own (100 0 0 and 0 0 0), whatever CIE XYZ
// white point the PDF gave.
TEST(LabColorSpace, WhiteAndBlackAreLabValues) {
    std::shared_ptr<LabColorSpace> lab = LabColorSpace::Create(true);
    lab->SetWhitePoint({0.9505f, 1.0f, 1.089f});
    EXPECT_TRUE(lab->IsWhite(std::vector<float>{100, 0, 0, 100, 0, 0}, 2));
    // These numbers are the white point itself. Read as Lab they are an almost black colour, so
    // they must not pass for white.
    EXPECT_FALSE(lab->IsWhite(std::vector<float>{0.9505f, 1.0f, 1.089f}, 1));
    EXPECT_TRUE(lab->IsBlack(std::vector<float>{0, 0, 0}, 1));
    // The count says two colours but there are values for one, and the mismatch gives false.
    EXPECT_FALSE(lab->IsBlack(std::vector<float>{0, 0, 0}, 2));
    EXPECT_EQ((std::vector<float>{100, 0, 0}), lab->GetDefaultColor().GetValue().components);

    // Samples through the default decode: a and b at the middle of the Range.
    Bytes white8(6);
    lab->FillWhite(white8.data(), 2, 8);
    // On the default range of -100 to 100, an axis value of 0 lies at 100 / 200 * 255 = 127.5,
    // which rounds to 128. With 16 bits it is 32767.5, rounded to 32768.
    EXPECT_EQ((Bytes{255, 128, 128, 255, 128, 128}), white8);
    Bytes white16(6);
    lab->FillWhite(white16.data(), 1, 16);
    EXPECT_EQ(words({65535, 32768, 32768}), white16);
    EXPECT_TRUE(lab->IsWhite(white16.data(), 1, 16));
    EXPECT_TRUE(lab->IsBlack((Bytes{0, 128, 128}).data(), 1, 8));
    // The same bytes are black at 8 bits. A depth of 4 is not handled and gives false.
    EXPECT_FALSE(lab->IsBlack((Bytes{0, 128, 128}).data(), 1, 4));
    EXPECT_TRUE(lab->IsNeutral((Bytes{77, 128, 128}).data(), 1, 8));
    // IsNeutral on samples rejects an axis that is one step off the middle, while GetColorMode
    // below tolerates small deviations.
    EXPECT_FALSE(lab->IsNeutral((Bytes{77, 129, 128}).data(), 1, 8));
}

TEST(LabColorSpace, ColorModeOfValues) {
    struct Case {
        std::vector<float> values;
        ColorMode mode;
    };
    // The last two rows bracket the tolerance for floats: an axis value of 0.0005 is still neutral
    // and 0.002 is colour. Lightness has some slack too, as 99.9995 counts as white.
    const Case cases[] = {
        {{100, 0, 0}, ColorMode::NoInk},
        {{100, 0, 0, 0, 0, 0}, ColorMode::BlackAndWhite},
        {{100, 0, 0, 0, 0, 0, 50, 0, 0}, ColorMode::Grayscale},
        {{50, -40, -30}, ColorMode::Color},  // greens and blues count as colour
        {{50, 0, 0.002f}, ColorMode::Color},
        {{99.9995f, 0.0005f, 0}, ColorMode::NoInk},
    };
    std::shared_ptr<LabColorSpace> lab = LabColorSpace::Create();
    for (const Case& c : cases)
        EXPECT_EQ(c.mode, lab->GetColorMode(c.values, c.values.size() / 3)) << c.values.size();
}

TEST(LabColorSpace, ColorModeOfSamples) {
    struct Case {
        Bytes samples;
        int bits;
        ColorMode mode;
    };
    // At 8 bits an axis 7 steps from 128 is still neutral (121 and 135) and 18 steps is colour
    // (110). At 16 bits the margin is relatively much tighter: 2 steps from 32768 pass, but 68
    // steps (32700) are colour. The 4-bit row gives NoInk because that depth is not examined.
    const Case cases[] = {
        // A black-and-white image.
        {{255, 128, 128, 0, 128, 128, 3, 130, 125}, 8, ColorMode::BlackAndWhite},
        {{255, 128, 128, 128, 128, 128}, 8, ColorMode::Grayscale},
        {{255, 128, 128, 128, 110, 128}, 8, ColorMode::Color},
        {{250, 121, 135}, 8, ColorMode::NoInk},
        {words({65535, 32768, 32768, 0, 32768, 32768}), 16, ColorMode::BlackAndWhite},
        {words({65535, 32768, 32768, 30000, 32768, 32700}), 16, ColorMode::Color},
        {words({65535, 32768, 32768, 30000, 32770, 32768}), 16, ColorMode::Grayscale},
        {{0, 128, 128}, 4, ColorMode::NoInk},
    };
    std::shared_ptr<LabColorSpace> lab = LabColorSpace::Create();
    // A pixel is three samples, so it takes 6 bytes at 16 bits and 3 bytes in the other rows.
    for (const Case& c : cases)
        EXPECT_EQ(c.mode, lab->GetColorMode(c.samples.data(), c.samples.size() / (c.bits == 16 ? 6 : 3), c.bits))
            << c.samples.size() << " " << c.bits;
}

TEST(LabColorSpace, TintAndNearWhiteMeanNothing) {
    std::shared_ptr<LabColorSpace> lab = LabColorSpace::Create();
    std::vector<float> colour{50, 20, -20};
    lab->ApplyTint(0.5f, colour.data(), 1);
    EXPECT_EQ((std::vector<float>{50, 20, -20}), colour);
    const uint8_t white[] = {255, 128, 128};
    // These bytes are exact white in Lab, and the answer is still false.
    EXPECT_FALSE(lab->IsNearWhite(ZRN::SampleReader(8, white)));
}
