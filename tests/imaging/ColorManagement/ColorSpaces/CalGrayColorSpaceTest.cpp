/*
 * Exercises the CalGray space: its defaults and identifier, its tests for white, black and
 * neutral, and the colour mode it derives from floats and from 8-bit or 16-bit samples. Values are
 * judged on the 0 to 1 component scale, so changing the white or black point alters the identifier
 * at most, not what counts as white.
 */
#include "imaging/ColorManagement/ColorSpaces/CalGrayColorSpace.h"

#include "../ColorTestSupport.h"
#include "imaging/ColorManagement/SampleReader.h"

#include <gtest/gtest.h>

using ColorTest::words;
using ZRN::CalGrayColorSpace;
using ZRN::ColorMode;
using Bytes = std::vector<uint8_t>;

TEST(CalGrayColorSpace, DefaultsAndIdentifier) {
    std::shared_ptr<CalGrayColorSpace> gray = CalGrayColorSpace::Create();
    EXPECT_EQ((std::vector<float>{0, 0, 0}), gray->GetBlackPoint());
    EXPECT_EQ(1.0f, gray->GetGamma());
    EXPECT_EQ("CalGray", gray->GetFamilyName());

    gray->SetWhitePoint({0.9505f, 1.0f, 1.089f});
    const std::string id = gray->GetGlobalResourceID();
    EXPECT_NE(id, CalGrayColorSpace::Create()->GetGlobalResourceID());
    // The identifier follows the parameters, not the object: a clone shares it until its gamma
    // changes.
    auto copy = ZRN::BaseObject::CloneAs<CalGrayColorSpace>(*gray, true);
    EXPECT_EQ(id, copy->GetGlobalResourceID());
    copy->SetGamma(2.2f);
    EXPECT_NE(id, copy->GetGlobalResourceID());
}

// Paper white is 1 whatever the white point; samples read 16-bit words.
TEST(CalGrayColorSpace, WhiteBlackAndSamples) {
    std::shared_ptr<CalGrayColorSpace> gray = CalGrayColorSpace::Create();
    gray->SetWhitePoint({0.9505f, 1.0f, 1.089f});
    // A raised black point doesn't move black either; component 0 is still black.
    gray->SetBlackPoint({0.5f, 0.5f, 0.5f});
    EXPECT_TRUE(gray->IsWhite(std::vector<float>{1, 1}, 2));
    EXPECT_TRUE(gray->IsBlack(std::vector<float>{0}, 1));
    EXPECT_EQ((std::vector<float>{1}), gray->GetDefaultColor().GetValue().components);

    Bytes white(2);
    gray->FillWhite(white.data(), 2, 8);
    EXPECT_EQ((Bytes{255, 255}), white);
    EXPECT_TRUE(gray->IsWhite(words({65535}).data(), 1, 16));
    EXPECT_TRUE(gray->IsBlack((Bytes{0, 0}).data(), 2, 8));
    // An unsupported depth or a null buffer answers false instead of failing, even though the
    // sample here is 0.
    EXPECT_FALSE(gray->IsBlack((Bytes{0}).data(), 1, 4));
    EXPECT_FALSE(gray->IsWhite(nullptr, 1, 8));
}

TEST(CalGrayColorSpace, ColorMode) {
    std::shared_ptr<CalGrayColorSpace> gray = CalGrayColorSpace::Create();
    EXPECT_EQ(ColorMode::NoInk, gray->GetColorMode((Bytes{8, 255}).data(), 2, 8));
    EXPECT_EQ(ColorMode::BlackAndWhite, gray->GetColorMode((Bytes{7, 255}).data(), 2, 8));
    EXPECT_EQ(ColorMode::Grayscale, gray->GetColorMode((Bytes{100}).data(), 1, 8));
    // FF 00 is 65280, paper white; read the other way round it would be 255, black.
    EXPECT_EQ(ColorMode::NoInk, gray->GetColorMode((Bytes{0xFF, 0x00}).data(), 1, 16));
    // 2055 is 8 x 257 - 1, one below the 16-bit counterpart of byte 8, so it still counts as
    // black.
    EXPECT_EQ(ColorMode::BlackAndWhite, gray->GetColorMode(words({65535, 2055}).data(), 2, 16));

    // Floats have a small tolerance at both ends: 0.0005 passes as black and 0.999 as white.
    EXPECT_EQ(ColorMode::BlackAndWhite, gray->GetColorMode(std::vector<float>{0.0005f, 1}, 2));
    EXPECT_EQ(ColorMode::Grayscale, gray->GetColorMode(std::vector<float>{0.5f}, 1));
    EXPECT_EQ(ColorMode::NoInk, gray->GetColorMode(std::vector<float>{0.999f}, 1));
}

TEST(CalGrayColorSpace, TintAndNearWhite) {
    std::shared_ptr<CalGrayColorSpace> gray = CalGrayColorSpace::Create();
    float value = 0.2f;
    // Tinting moves the value towards white, 1 - (1 - 0.2) x 0.5 = 0.6, because 1 is paper here,
    // unlike in an ink space.
    gray->ApplyTint(0.5f, &value, 1);
    EXPECT_FLOAT_EQ(0.6f, value);
    // Near white starts at byte 240 inclusive.
    const uint8_t light[] = {240};
    const uint8_t darker[] = {239};
    EXPECT_TRUE(gray->IsNearWhite(ZRN::SampleReader(8, light)));
    EXPECT_FALSE(gray->IsNearWhite(ZRN::SampleReader(8, darker)));
    EXPECT_TRUE(gray->IsNeutral(std::vector<float>{0.3f}, 1));
}
