/*
 * Exercises the CalRGB space along the same lines as a device RGB space: identifier, white, black
 * and neutral tests, colour mode, tint and near white. Some tests are exact, such as IsNeutral on
 * samples, while GetColorMode allows a small spread between components, so the two can disagree
 * about the same pixel.
 */
#include "imaging/ColorManagement/ColorSpaces/CalRGBColorSpace.h"

#include "../ColorTestSupport.h"
#include "imaging/ColorManagement/SampleReader.h"

#include <gtest/gtest.h>

using ColorTest::words;
using ZRN::CalRGBColorSpace;
using ZRN::ColorMode;
using Bytes = std::vector<uint8_t>;

TEST(CalRGBColorSpace, DefaultsAndIdentifier) {
    std::shared_ptr<CalRGBColorSpace> rgb = CalRGBColorSpace::Create();
    EXPECT_EQ((std::vector<float>{1, 1, 1}), rgb->GetGamma());
    EXPECT_EQ((std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}), rgb->GetMatrix());
    EXPECT_EQ("CalRGB", rgb->GetFamilyName());

    const std::string id = rgb->GetGlobalResourceID();
    EXPECT_EQ(id, CalRGBColorSpace::Create()->GetGlobalResourceID());
    auto copy = ZRN::BaseObject::CloneAs<CalRGBColorSpace>(*rgb, false);
    // The matrix takes part in the identifier, so changing it gives a different one, and a further
    // clone carries the new one along.
    copy->SetMatrix({0.4f, 0.2f, 0, 0.3f, 0.7f, 0.1f, 0.2f, 0.1f, 0.9f});
    EXPECT_NE(id, copy->GetGlobalResourceID());
    auto again = ZRN::BaseObject::CloneAs<CalRGBColorSpace>(*copy, false);
    EXPECT_EQ(copy->GetGlobalResourceID(), again->GetGlobalResourceID());
}

TEST(CalRGBColorSpace, WhiteBlackAndSamples) {
    std::shared_ptr<CalRGBColorSpace> rgb = CalRGBColorSpace::Create();
    rgb->SetWhitePoint({0.9505f, 1.0f, 1.089f});
    EXPECT_TRUE(rgb->IsWhite(std::vector<float>{1, 1, 1}, 1));
    // The components of the white point are not white: white is 1, 1, 1 in the space's own
    // components, whatever white point is set.
    EXPECT_FALSE(rgb->IsWhite(std::vector<float>{0.9505f, 1.0f, 1.089f}, 1));
    EXPECT_TRUE(rgb->IsBlack(std::vector<float>{0, 0, 0}, 1));
    EXPECT_EQ((std::vector<float>{1, 1, 1}), rgb->GetDefaultColor().GetValue().components);

    Bytes white(6);
    rgb->FillWhite(white.data(), 1, 16);
    EXPECT_EQ(words({65535, 65535, 65535}), white);
    EXPECT_TRUE(rgb->IsBlack((Bytes{0, 0, 0}).data(), 1, 8));
    EXPECT_TRUE(rgb->IsNeutral(words({300, 300, 300}).data(), 1, 16));
    // A difference of a single 16-bit step is enough to lose neutrality.
    EXPECT_FALSE(rgb->IsNeutral(words({300, 301, 300}).data(), 1, 16));
}

TEST(CalRGBColorSpace, ColorMode) {
    std::shared_ptr<CalRGBColorSpace> rgb = CalRGBColorSpace::Create();
    // Each list extends the one before by a pixel: white and black alone are black and white, a
    // mid grey makes it grayscale, and a red makes it colour.
    EXPECT_EQ(ColorMode::BlackAndWhite, rgb->GetColorMode(std::vector<float>{1, 1, 1, 0, 0, 0}, 2));
    EXPECT_EQ(ColorMode::Grayscale, rgb->GetColorMode(std::vector<float>{1, 1, 1, 0, 0, 0, 0.5f, 0.5f, 0.5f}, 3));
    EXPECT_EQ(ColorMode::Color, rgb->GetColorMode(std::vector<float>{1, 1, 1, 0, 0, 0, 0.5f, 0.5f, 0.5f, 1, 0, 0}, 4));

    // A spread of 8 between components still passes as grey; 9 makes the pixel coloured.
    EXPECT_EQ(ColorMode::Grayscale, rgb->GetColorMode((Bytes{100, 108, 100}).data(), 1, 8));
    EXPECT_EQ(ColorMode::Color, rgb->GetColorMode((Bytes{100, 109, 100}).data(), 1, 8));
    EXPECT_EQ(ColorMode::NoInk, rgb->GetColorMode((Bytes{248, 255, 250}).data(), 1, 8));
    // At 16 bits the thresholds are the byte ones x 257.
    EXPECT_EQ(ColorMode::Grayscale, rgb->GetColorMode(words({25700, 27756, 25700}).data(), 1, 16));
    EXPECT_EQ(ColorMode::Color, rgb->GetColorMode(words({25700, 27757, 25700}).data(), 1, 16));
    // 63736 is 248 x 257, so the second pixel still counts as white, and with the black one before
    // it the result is black and white.
    EXPECT_EQ(ColorMode::BlackAndWhite, rgb->GetColorMode(words({0, 0, 0, 65535, 65535, 63736}).data(), 2, 16));
}

TEST(CalRGBColorSpace, TintAndNearWhite) {
    std::shared_ptr<CalRGBColorSpace> rgb = CalRGBColorSpace::Create();
    std::vector<float> colour{0.2f, 1, 0};
    rgb->ApplyTint(0.5f, colour.data(), 1);
    EXPECT_FLOAT_EQ(0.6f, colour[0]);
    EXPECT_FLOAT_EQ(1.0f, colour[1]);
    // Each component moves halfway to 1: 0.2 becomes 0.6, 0 becomes 0.5, and 1 stays.
    EXPECT_FLOAT_EQ(0.5f, colour[2]);
    const uint8_t light[] = {240, 250, 255};
    // One component below 240 is enough to fail, however light the others are.
    const uint8_t darker[] = {239, 250, 255};
    EXPECT_TRUE(rgb->IsNearWhite(ZRN::SampleReader(8, light)));
    EXPECT_FALSE(rgb->IsNearWhite(ZRN::SampleReader(8, darker)));
}
