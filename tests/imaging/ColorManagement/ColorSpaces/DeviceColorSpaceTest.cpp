/*
 * Checks how the Gray, RGB and CMYK kinds of DeviceColorSpace name themselves, judge colours and
 * write white or tinted values. The judging tests are tables: a case struct carries one input with
 * its answers, a parameterized fixture hands it to one test body, and the case name becomes the
 * test's suffix. Each test makes its own space through space(), so no state passes between them.
 * Counts handed to the space are whole colours, not single values. The exact, near-white and
 * colour mode tables use different limits, so a bound from one does not carry over to another.
 */
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"

#include "../ColorTestSupport.h"
#include "imaging/ColorManagement/SampleReader.h"

#include <gtest/gtest.h>

using ZRN::ColorMode;
using ZRN::ColorSpace;
using ZRN::DeviceColorSpace;
using ZRN::SampleReader;
using Kind = ZRN::DeviceColorSpace::Kind;
using Bytes = std::vector<uint8_t>;
using Floats = std::vector<float>;
using ColorTest::words;

namespace {

std::shared_ptr<DeviceColorSpace> space(Kind kind) {
    return DeviceColorSpace::Create(kind);
}

// Components packed at 1, 2 or 4 bits, most significant first.
Bytes packed(int bits, const std::vector<unsigned>& values) {
    // Rounds up to whole bytes: three 4-bit values are 12 bits, and (12 + 7) / 8 is 2.
    Bytes bytes((values.size() * bits + 7) / 8, 0);
    for (size_t i = 0; i < values.size(); ++i) {
        const size_t bit = i * bits;
        // Moves the value to its place counted from the top of the byte. The second 2-bit value
        // starts at bit 2, so it shifts by 8 - 2 - 2 = 4 and a 3 becomes 0x30. The OR keeps the
        // values already placed in that byte.
        bytes[bit / 8] |= uint8_t(values[i] << (8 - bits - bit % 8));
    }
    return bytes;
}

} // namespace

TEST(DeviceColorSpace, NamesAndIdentifiers) {
    struct Case {
        Kind kind;
        const char* name;
        int components;
    };
    for (const Case& c : {Case{Kind::Gray, "DeviceGray", 1}, Case{Kind::RGB, "DeviceRGB", 3},
                          Case{Kind::CMYK, "DeviceCMYK", 4}}) {
        auto device = space(c.kind);
        EXPECT_EQ(c.name, device->GetFamilyName());
        EXPECT_EQ(c.name, device->GetGlobalResourceID());
        // Asked twice on purpose: a repeated call must give the same identifier as the first.
        EXPECT_EQ(c.name, device->GetGlobalResourceID());
        EXPECT_EQ(c.components, device->GetComponentsNumber());
        EXPECT_EQ(ColorSpace::Family::Device, device->GetFamily());
        EXPECT_EQ(ColorSpace::Type::Device, device->GetType());
        EXPECT_EQ(c.kind, device->GetKind());
        EXPECT_TRUE(device->IsValidComponents(Floats(size_t(c.components), 0.5f)));
        // One component too many is enough to make a colour invalid.
        EXPECT_FALSE(device->IsValidComponents(Floats(size_t(c.components) + 1, 0.5f)));

        auto copy = ZRN::BaseObject::CloneAs<DeviceColorSpace>(*device, false);
        // Compares pointers, so the clone has to be a separate object that still answers with the
        // same name, kind and component count.
        EXPECT_NE(device, copy);
        EXPECT_EQ(c.name, copy->GetGlobalResourceID());
        EXPECT_EQ(c.kind, copy->GetKind());
        EXPECT_EQ(c.components, copy->GetComponentsNumber());
    }
}

TEST(DeviceColorSpace, DefaultDecodeAndPaperWhite) {
    // The leftover 9 shows that the call replaces the vector's content instead of appending to it.
    // The Gray call below reuses the six RGB values and must shrink them to one pair.
    Floats decode{9};
    space(Kind::RGB)->GetDefaultDecode(decode, 8);
    EXPECT_EQ((Floats{0, 1, 0, 1, 0, 1}), decode);
    space(Kind::Gray)->GetDefaultDecode(decode, 1);
    EXPECT_EQ((Floats{0, 1}), decode);

    auto gray = space(Kind::Gray);
    auto rgb = space(Kind::RGB);
    auto cmyk = space(Kind::CMYK);
    // The default colour is paper white, which is full light for Gray and RGB but no ink for CMYK.
    EXPECT_EQ((Floats{1}), gray->GetDefaultColor().GetValue().components);
    EXPECT_EQ((Floats{1, 1, 1}), rgb->GetDefaultColor().GetValue().components);
    EXPECT_EQ((Floats{0, 0, 0, 0}), cmyk->GetDefaultColor().GetValue().components);
    // The default colour refers to the very object that made it, not to an equal space.
    EXPECT_EQ(cmyk, cmyk->GetDefaultColor().GetColorSpace());
    EXPECT_TRUE(cmyk->GetDefaultColor().IsWhite());
}

// One set of float colours and the three answers expected for it. The values should number count
// times the components of the kind; two cases break this on purpose and expect false three times.
struct FloatTestCase {
    const char* name;
    Kind kind;
    Floats values;
    size_t count;
    bool black;
    bool white;
    bool neutral;
};

class DeviceFloatTests : public testing::TestWithParam<FloatTestCase> {};

TEST_P(DeviceFloatTests, Answer) {
    const FloatTestCase& c = GetParam();
    auto device = space(c.kind);
    EXPECT_EQ(c.black, device->IsBlack(c.values, c.count));
    EXPECT_EQ(c.white, device->IsWhite(c.values, c.count));
    EXPECT_EQ(c.neutral, device->IsNeutral(c.values, c.count));
}

INSTANTIATE_TEST_SUITE_P(
    Colors, DeviceFloatTests,
    testing::Values(
        FloatTestCase{"GrayBlack", Kind::Gray, {0, 0}, 2, true, false, true},
        FloatTestCase{"GrayWhite", Kind::Gray, {1}, 1, false, true, true},
        FloatTestCase{"GrayAlmostWhite", Kind::Gray, {0.9999f}, 1, false, false, true},
        FloatTestCase{"RgbBlack", Kind::RGB, {0, 0, 0}, 1, true, false, true},
        FloatTestCase{"RgbWhite", Kind::RGB, {1, 1, 1, 1, 1, 1}, 2, false, true, true},
        FloatTestCase{"RgbGrey", Kind::RGB, {0.4f, 0.4f, 0.4f}, 1, false, false, true},
        FloatTestCase{"RgbRed", Kind::RGB, {1, 0, 0}, 1, false, false, false},
        FloatTestCase{"RgbOneRedAmongGreys", Kind::RGB, {0.4f, 0.4f, 0.4f, 1, 0, 0}, 2, false, false, false},
        FloatTestCase{"CmykRich", Kind::CMYK, {1, 1, 1, 1}, 1, true, false, true},
        FloatTestCase{"CmykMagentaOnBlack", Kind::CMYK, {0, 1, 0, 1}, 1, true, false, false},
        FloatTestCase{"CmykHalfCyanOnBlack", Kind::CMYK, {0.5f, 0, 0, 1}, 1, false, false, false},
        FloatTestCase{"CmykPaper", Kind::CMYK, {0, 0, 0, 0}, 1, false, true, true},
        FloatTestCase{"CmykGreyK", Kind::CMYK, {0, 0, 0, 0.6f}, 1, false, false, true},
        FloatTestCase{"CmykEvenInks", Kind::CMYK, {0.3f, 0.3f, 0.3f, 0.3f}, 1, false, false, true},
        FloatTestCase{"NoColours", Kind::CMYK, {}, 0, true, true, true},
        FloatTestCase{"CountTooHigh", Kind::RGB, {0, 0, 0}, 2, false, false, false},
        FloatTestCase{"CountTooLow", Kind::Gray, {1, 1}, 1, false, false, false}),
    [](const testing::TestParamInfo<FloatTestCase>& info) { return std::string(info.param.name); });

// The same questions for raw samples. Here count comes with a bare pointer, so the space cannot
// check it against the buffer and the case must supply enough bytes.
struct SampleTestCase {
    const char* name;
    Kind kind;
    Bytes samples;
    size_t count;
    int bits;
    bool black;
    bool white;
    bool neutral;
};

class DeviceSampleTests : public testing::TestWithParam<SampleTestCase> {};

TEST_P(DeviceSampleTests, Answer) {
    const SampleTestCase& c = GetParam();
    auto device = space(c.kind);
    EXPECT_EQ(c.black, device->IsBlack(c.samples.data(), c.count, c.bits));
    EXPECT_EQ(c.white, device->IsWhite(c.samples.data(), c.count, c.bits));
    EXPECT_EQ(c.neutral, device->IsNeutral(c.samples.data(), c.count, c.bits));
}

INSTANTIATE_TEST_SUITE_P(
    Samples, DeviceSampleTests,
    testing::Values(
        SampleTestCase{"RgbWhite8", Kind::RGB, {255, 255, 255}, 1, 8, false, true, true},
        SampleTestCase{"RgbNearlyWhite8", Kind::RGB, {255, 255, 254}, 1, 8, false, false, false},
        SampleTestCase{"RgbBlack8", Kind::RGB, {0, 0, 0, 0, 0, 0}, 2, 8, true, false, true},
        SampleTestCase{"RgbWhite16", Kind::RGB, words({65535, 65535, 65535}), 1, 16, false, true, true},
        SampleTestCase{"RgbAlmostWhite16", Kind::RGB, words({65535, 65535, 65280}), 1, 16, false, false, false},
        SampleTestCase{"RgbBlack16", Kind::RGB, words({0, 0, 0}), 1, 16, true, false, true},
        SampleTestCase{"RgbGrey16", Kind::RGB, words({300, 300, 300}), 1, 16, false, false, true},
        SampleTestCase{"GrayWhite8", Kind::Gray, {255, 255}, 2, 8, false, true, true},
        SampleTestCase{"GrayBlack16", Kind::Gray, words({0}), 1, 16, true, false, true},
        SampleTestCase{"CmykBlack8", Kind::CMYK, {255, 0, 255, 255}, 1, 8, true, false, false},
        SampleTestCase{"CmykHalfCyanOnBlack8", Kind::CMYK, {128, 0, 0, 255}, 1, 8, false, false, false},
        SampleTestCase{"CmykRich16", Kind::CMYK, words({65535, 65535, 65535, 65535}), 1, 16, true, false, true},
        SampleTestCase{"CmykPaper16", Kind::CMYK, words({0, 0, 0, 0}), 1, 16, false, true, true},
        SampleTestCase{"CmykGreyK8", Kind::CMYK, {0, 0, 0, 90}, 1, 8, false, false, true},
        // Packed depths are not tested: the answer is no.
        SampleTestCase{"RgbWhite4", Kind::RGB, {0xFF, 0xF0}, 1, 4, false, false, false},
        SampleTestCase{"CmykPaper4", Kind::CMYK, {0, 0}, 1, 4, false, false, false},
        SampleTestCase{"GrayBlack1", Kind::Gray, {0}, 1, 1, false, false, false},
        SampleTestCase{"NoColours", Kind::RGB, {0}, 0, 8, true, true, true}),
    [](const testing::TestParamInfo<SampleTestCase>& info) { return std::string(info.param.name); });

// A null pointer gives no even for zero colours, unlike the NoColours case above, which has a
// buffer and gets yes. The colour mode for null is NoInk.
TEST(DeviceColorSpace, SampleTestsWithoutSamplesSayNo) {
    auto rgb = space(Kind::RGB);
    EXPECT_FALSE(rgb->IsBlack(nullptr, 1, 8));
    EXPECT_FALSE(rgb->IsWhite(nullptr, 0, 8));
    EXPECT_FALSE(rgb->IsNeutral(nullptr, 1, 16));
    EXPECT_EQ(ColorMode::NoInk, rgb->GetColorMode(nullptr, 1, 8));
}

// One colour to be read through a SampleReader. The offset counts bits, not bytes, so a packed
// sample can start inside a byte.
struct NearWhiteCase {
    const char* name;
    Kind kind;
    int bits;
    Bytes sample;
    int offset;
    bool nearWhite;
};

class DeviceNearWhite : public testing::TestWithParam<NearWhiteCase> {};

TEST_P(DeviceNearWhite, Answer) {
    const NearWhiteCase& c = GetParam();
    EXPECT_EQ(c.nearWhite, space(c.kind)->IsNearWhite(SampleReader(c.bits, c.sample.data(), c.offset)));
}

INSTANTIATE_TEST_SUITE_P(
    Samples, DeviceNearWhite,
    testing::Values(
        NearWhiteCase{"Rgb8", Kind::RGB, 8, {240, 250, 255}, 0, true},
        NearWhiteCase{"Rgb8OneBelow", Kind::RGB, 8, {239, 250, 255}, 0, false},
        NearWhiteCase{"Rgb8BlueBelow", Kind::RGB, 8, {255, 255, 239}, 0, false},
        NearWhiteCase{"Rgb16", Kind::RGB, 16, words({65280, 65535, 65400}), 0, true},
        NearWhiteCase{"Rgb16OneBelow", Kind::RGB, 16, words({65535, 65279, 65535}), 0, false},
        NearWhiteCase{"Rgb4", Kind::RGB, 4, packed(4, {14, 15, 14}), 0, true},
        NearWhiteCase{"Rgb4OneBelow", Kind::RGB, 4, packed(4, {14, 13, 15}), 0, false},
        NearWhiteCase{"Rgb4AfterOffset", Kind::RGB, 4, packed(4, {0, 15, 14, 15}), 4, true},
        NearWhiteCase{"Cmyk4", Kind::CMYK, 4, packed(4, {1, 0, 0, 1}), 0, true},
        NearWhiteCase{"Cmyk4Cyan2", Kind::CMYK, 4, packed(4, {2, 0, 0, 0}), 0, false},
        NearWhiteCase{"Cmyk8", Kind::CMYK, 8, {15, 0, 15, 0}, 0, true},
        NearWhiteCase{"Cmyk8KAbove", Kind::CMYK, 8, {0, 0, 0, 16}, 0, false},
        NearWhiteCase{"Cmyk16", Kind::CMYK, 16, words({255, 0, 0, 255}), 0, true},
        NearWhiteCase{"Cmyk16YellowAbove", Kind::CMYK, 16, words({0, 0, 256, 0}), 0, false},
        NearWhiteCase{"Gray1", Kind::Gray, 1, {0x80}, 0, true},
        NearWhiteCase{"Gray1Black", Kind::Gray, 1, {0x7F}, 0, false},
        NearWhiteCase{"Gray2", Kind::Gray, 2, packed(2, {0, 3}), 2, true},
        NearWhiteCase{"Gray8", Kind::Gray, 8, {240}, 0, true},
        NearWhiteCase{"Gray8Below", Kind::Gray, 8, {239}, 0, false}),
    [](const testing::TestParamInfo<NearWhiteCase>& info) { return std::string(info.param.name); });

struct ByteModeCase {
    const char* name;
    Kind kind;
    Bytes samples;
    ColorMode mode;
};

class DeviceByteColorMode : public testing::TestWithParam<ByteModeCase> {};

TEST_P(DeviceByteColorMode, Classifies) {
    const ByteModeCase& c = GetParam();
    auto device = space(c.kind);
    // Derives the number of colours from the data, so a case must list whole colours; the division
    // would silently drop a remainder.
    const size_t count = c.samples.size() / size_t(device->GetComponentsNumber());
    EXPECT_EQ(c.mode, device->GetColorMode(c.samples.data(), count, 8));
}

INSTANTIATE_TEST_SUITE_P(
    Samples, DeviceByteColorMode,
    testing::Values(
        ByteModeCase{"GraySolids", Kind::Gray, {0, 255, 3}, ColorMode::BlackAndWhite},
        ByteModeCase{"GrayMid", Kind::Gray, {0, 128}, ColorMode::Grayscale},
        ByteModeCase{"GrayPaper", Kind::Gray, {250, 255}, ColorMode::NoInk},
        ByteModeCase{"GrayEdges", Kind::Gray, {7, 247}, ColorMode::BlackAndWhite},
        ByteModeCase{"GrayLowestLevel", Kind::Gray, {8}, ColorMode::Grayscale},
        ByteModeCase{"GrayHighestLevel", Kind::Gray, {246}, ColorMode::Grayscale},
        ByteModeCase{"Nothing", Kind::Gray, {}, ColorMode::NoInk},
        ByteModeCase{"RgbNearlyNeutral", Kind::RGB, {100, 108, 100}, ColorMode::Grayscale},
        ByteModeCase{"RgbChromatic", Kind::RGB, {100, 109, 100}, ColorMode::Color},
        ByteModeCase{"RgbDarkAndPaper", Kind::RGB, {5, 5, 5, 255, 255, 255}, ColorMode::BlackAndWhite},
        ByteModeCase{"RgbPaper", Kind::RGB, {255, 255, 255}, ColorMode::NoInk},
        ByteModeCase{"RgbPaperEdge", Kind::RGB, {248, 248, 248}, ColorMode::NoInk},
        ByteModeCase{"RgbLightGrey", Kind::RGB, {247, 247, 247}, ColorMode::BlackAndWhite},
        ByteModeCase{"RgbChromaticAfterGrey", Kind::RGB, {128, 128, 128, 0, 0, 255}, ColorMode::Color},
        ByteModeCase{"CmykPaper", Kind::CMYK, {7, 7, 7, 7}, ColorMode::NoInk},
        ByteModeCase{"CmykBlack", Kind::CMYK, {0, 0, 0, 255}, ColorMode::BlackAndWhite},
        ByteModeCase{"CmykGreyK", Kind::CMYK, {8, 8, 8, 100}, ColorMode::Grayscale},
        ByteModeCase{"CmykRich", Kind::CMYK, {247, 250, 255, 247}, ColorMode::BlackAndWhite},
        ByteModeCase{"CmykCyan", Kind::CMYK, {9, 0, 0, 0}, ColorMode::Color},
        ByteModeCase{"CmykHeavyButNotK", Kind::CMYK, {250, 250, 250, 200}, ColorMode::Color}),
    [](const testing::TestParamInfo<ByteModeCase>& info) { return std::string(info.param.name); });

struct FloatModeCase {
    const char* name;
    Kind kind;
    Floats values;
    ColorMode mode;
};

class DeviceFloatColorMode : public testing::TestWithParam<FloatModeCase> {};

TEST_P(DeviceFloatColorMode, Classifies) {
    const FloatModeCase& c = GetParam();
    auto device = space(c.kind);
    const size_t count = c.values.size() / size_t(device->GetComponentsNumber());
    EXPECT_EQ(c.mode, device->GetColorMode(c.values, count));
}

INSTANTIATE_TEST_SUITE_P(
    Colors, DeviceFloatColorMode,
    testing::Values(
        FloatModeCase{"GraySolids", Kind::Gray, {0, 1, 0.005f}, ColorMode::BlackAndWhite},
        FloatModeCase{"GrayMid", Kind::Gray, {0, 0.5f}, ColorMode::Grayscale},
        FloatModeCase{"GrayPaper", Kind::Gray, {0.99f, 1}, ColorMode::NoInk},
        FloatModeCase{"GrayLowestLevel", Kind::Gray, {0.01f}, ColorMode::Grayscale},
        FloatModeCase{"RgbGrey", Kind::RGB, {0.5f, 0.505f, 0.5f}, ColorMode::Grayscale},
        FloatModeCase{"RgbChromatic", Kind::RGB, {0.5f, 0.52f, 0.5f}, ColorMode::Color},
        FloatModeCase{"RgbPaperNeedsAbove", Kind::RGB, {0.99f, 0.99f, 0.99f}, ColorMode::BlackAndWhite},
        FloatModeCase{"RgbPaper", Kind::RGB, {1, 1, 1}, ColorMode::NoInk},
        FloatModeCase{"CmykLightInksOnBlack", Kind::CMYK, {0.05f, 0.05f, 0.05f, 1}, ColorMode::BlackAndWhite},
        FloatModeCase{"CmykHeavyInksHalfK", Kind::CMYK, {0.95f, 0.95f, 0.95f, 0.5f}, ColorMode::Grayscale},
        FloatModeCase{"CmykCyan", Kind::CMYK, {0.5f, 0, 0, 0}, ColorMode::Color},
        FloatModeCase{"CmykTenthIsChromatic", Kind::CMYK, {0.1f, 0, 0, 0}, ColorMode::Color},
        FloatModeCase{"CmykBelowTenth", Kind::CMYK, {0.099999994f, 0, 0, 0}, ColorMode::BlackAndWhite},
        FloatModeCase{"CmykPaper", Kind::CMYK, {0.009f, 0, 0.009f, 0}, ColorMode::NoInk}),
    [](const testing::TestParamInfo<FloatModeCase>& info) { return std::string(info.param.name); });

TEST(DeviceColorSpace, FloatColorModeNeedsWholeColours) {
    // Two RGB colours need six values. With three the answer is NoInk, although the first colour
    // taken alone is chromatic.
    EXPECT_EQ(ColorMode::NoInk, space(Kind::RGB)->GetColorMode(Floats{0.5f, 0, 0}, 2));
}

TEST(DeviceColorSpace, FillWhite) {
    // One byte more than the two colours need; the 0x11 at the end must survive, which proves that
    // the fill stops after 2 x 3 bytes. The buffers below use the same guard.
    Bytes rgb(7, 0x11);
    space(Kind::RGB)->FillWhite(rgb.data(), 2, 8);
    EXPECT_EQ((Bytes{255, 255, 255, 255, 255, 255, 0x11}), rgb);

    Bytes rgb16(8, 0x11);
    space(Kind::RGB)->FillWhite(rgb16.data(), 1, 16);
    EXPECT_EQ((Bytes{255, 255, 255, 255, 255, 255, 0x11, 0x11}), rgb16);

    Bytes cmyk16(10, 0x11);
    // White in CMYK is zero ink, so 1 x 4 components x 2 bytes become 0.
    space(Kind::CMYK)->FillWhite(cmyk16.data(), 1, 16);
    EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x11}), cmyk16);

    Bytes packedGray(2, 0x11);
    // At 4 bits the fill leaves the buffer as it was, so a caller with packed samples gets no
    // white from it.
    space(Kind::Gray)->FillWhite(packedGray.data(), 4, 4);
    EXPECT_EQ((Bytes{0x11, 0x11}), packedGray);
    // A null buffer has to be accepted quietly; reaching the end of the test is the check.
    space(Kind::Gray)->FillWhite(nullptr, 4, 8);
}

TEST(DeviceColorSpace, ApplyTint) {
    Floats gray{0, 1, 0.5f};
    // Gray and RGB are tinted towards 1, by 1 - tint * (1 - value): at tint 0.5, 0 becomes 0.5 and
    // 0.5 becomes 0.75, while 1 stays. The chosen values are exact in binary, so plain equality
    // works.
    space(Kind::Gray)->ApplyTint(0.5f, gray.data(), 3);
    EXPECT_EQ((Floats{0.5f, 1, 0.75f}), gray);

    Floats rgb{0, 0.5f, 1, 0, 0, 0};
    // The count of 1 covers the first three values; the second colour must stay black.
    space(Kind::RGB)->ApplyTint(0.5f, rgb.data(), 1);
    EXPECT_EQ((Floats{0.5f, 0.75f, 1, 0, 0, 0}), rgb);

    Floats cmyk{1, 0.5f, 0, 1};
    // Inks are simply multiplied by the tint, K included, which moves the colour towards 0, the
    // paper.
    space(Kind::CMYK)->ApplyTint(0.5f, cmyk.data(), 1);
    EXPECT_EQ((Floats{0.5f, 0.25f, 0, 0.5f}), cmyk);
}
