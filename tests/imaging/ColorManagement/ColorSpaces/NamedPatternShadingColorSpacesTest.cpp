/*
 * Covers three colour spaces that have no ordinary components of their own. A design named space
 * has one tint that scales a colour held in another space, so its black, white and neutral tests
 * combine that colour with the tints. A pattern space borrows its component count and decode from
 * an optional base, and a shading space has no components and stands for one shading object. For
 * each, the tests also check what enters the identifier and what a clone keeps.
 */
#include "../ColorTestSupport.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ShadingColorSpace.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "imaging/ColorManagement/Shadings/RadialShading.h"

#include <gtest/gtest.h>

using namespace ZRN;
using Kind = DeviceColorSpace::Kind;
using Bytes = std::vector<uint8_t>;
using Floats = std::vector<float>;
using ColorTest::words;

namespace {

class DesignNamedTest : public testing::Test {
protected:
    std::shared_ptr<DeviceColorSpace> cmyk = DeviceColorSpace::Create(Kind::CMYK);
    std::shared_ptr<DeviceColorSpace> rgb = DeviceColorSpace::Create(Kind::RGB);

    std::shared_ptr<DesignNamedColorSpace> named(const std::shared_ptr<ColorSpace>& space, const Floats& values,
                                                 const std::string& name = "Spot", int index = 3) {
        auto result = DesignNamedColorSpace::Create(name, index);
        // The values are passed as a bare pointer, so the list must match the given space: four
        // numbers for cmyk, three for rgb.
        result->SetColor(ColorInstance(space, values.data()));
        return result;
    }
};

} // namespace

TEST_F(DesignNamedTest, Basics) {
    auto gold = named(cmyk, {0, 0.2f, 0.8f, 0.1f}, "Gold", 7);
    EXPECT_EQ("Gold", gold->GetName());
    EXPECT_EQ(7, gold->GetIndex());
    EXPECT_EQ(ColorSpace::Family::DesignNamed, gold->GetFamily());
    EXPECT_EQ(ColorSpace::Type::DesignNamed, gold->GetType());
    EXPECT_EQ("", gold->GetFamilyName());
    EXPECT_EQ(1, gold->GetComponentsNumber());
    EXPECT_TRUE(gold->IsValidComponents({0.5f}));
    EXPECT_FALSE(gold->IsValidComponents({0.5f, 0.5f}));
    // The default is a tint of 0, so a new colour in this space starts without ink.
    EXPECT_EQ(Floats({0}), gold->GetDefaultColor().GetValue().components);
    EXPECT_EQ(ColorMode::NoInk, gold->GetColorMode(Floats{1}, 1));

    // The tint multiplies the components of the named colour: at 0.5 the value 0.8 becomes 0.4 and
    // 0.1 becomes 0.05. An empty tint list returns the colour at full strength.
    EXPECT_EQ(ColorInstance(cmyk, Floats({0, 0.1f, 0.4f, 0.05f}).data()), gold->GetTintedColor({0.5f}));
    EXPECT_EQ(gold->GetColor(), gold->GetTintedColor({}));

    Floats values{0.5f, 1};
    // Here the tint scales the tints themselves, over two samples of one component.
    gold->ApplyTint(0.5f, values.data(), 2);
    EXPECT_EQ(Floats({0.25f, 0.5f}), values);
}

TEST_F(DesignNamedTest, BlackOnlyAtFullTintOfABlackColour) {
    auto black = named(cmyk, {0, 0, 0, 1});
    EXPECT_TRUE(black->IsBlack(Floats{1, 1}, 2));
    // A tint just below full makes black a grey, so one such sample fails the whole run.
    EXPECT_FALSE(black->IsBlack(Floats{1, 0.99f}, 2));
    // Two values for a count of three is a mismatch and gives false.
    EXPECT_FALSE(black->IsBlack(Floats{1, 1}, 3));
    EXPECT_TRUE(black->IsBlack(Bytes{0xFF, 0xFF}.data(), 2, 8));
    EXPECT_FALSE(black->IsBlack(Bytes{0xFF, 0xFE}.data(), 2, 8));
    EXPECT_TRUE(black->IsBlack(words({0xFFFF, 0xFFFF}).data(), 2, 16));
    // The high byte is full but the low byte is 0, so this fails only if both bytes of the sample
    // are compared.
    EXPECT_FALSE(black->IsBlack(words({0xFFFF, 0xFF00}).data(), 2, 16));
    EXPECT_FALSE(black->IsBlack(Bytes{0xFF}.data(), 1, 4));
    // A null buffer gives false, but a count of 0 with a valid pointer gives true, as no sample
    // contradicts black.
    EXPECT_FALSE(black->IsBlack(nullptr, 1, 8));
    EXPECT_TRUE(black->IsBlack(Bytes{0}.data(), 0, 8));

    auto red = named(rgb, {1, 0, 0});
    EXPECT_FALSE(red->IsBlack(Floats{1}, 1));
    EXPECT_FALSE(red->IsBlack(Bytes{0xFF}.data(), 1, 8));
}

TEST_F(DesignNamedTest, WhiteForAWhiteColourOrNoInk) {
    auto white = named(rgb, {1, 1, 1});
    // Tinting white leaves it white, so the tint values make no difference here.
    EXPECT_TRUE(white->IsWhite(Floats{0.3f, 1}, 2));
    EXPECT_TRUE(white->IsWhite(Bytes{0x12, 0xFF}.data(), 2, 8));

    auto red = named(rgb, {1, 0, 0});
    // For a coloured ink only a tint of 0 leaves the paper white. The smallest 16-bit tint, 1,
    // already fails below.
    EXPECT_TRUE(red->IsWhite(Floats{0, 0}, 2));
    EXPECT_FALSE(red->IsWhite(Floats{0, 0.1f}, 2));
    EXPECT_FALSE(red->IsWhite(Floats{0}, 2));
    EXPECT_TRUE(red->IsWhite(words({0, 0}).data(), 2, 16));
    EXPECT_FALSE(red->IsWhite(words({0, 1}).data(), 2, 16));
    EXPECT_FALSE(red->IsWhite(Bytes{0}.data(), 1, 12));

    // Still without its colour, only tints of 0 are white.
    auto unset = DesignNamedColorSpace::Create("Unset", 1);
    EXPECT_TRUE(unset->IsWhite(Floats{0}, 1));
    // Black and neutral need the named colour, so both stay false until it is set, even at full
    // tint.
    EXPECT_FALSE(unset->IsBlack(Floats{1}, 1));
    EXPECT_FALSE(unset->IsNeutral(Floats{1}, 1));
}

TEST_F(DesignNamedTest, NeutralAsksTheNamedColour) {
    auto grey = named(cmyk, {0, 0, 0, 0.5f});
    // Neutrality is a property of the named colour, and a tint of it stays neutral. The tint is
    // ignored, but the number of values must still match the count.
    EXPECT_TRUE(grey->IsNeutral(Floats{0.2f}, 1));
    EXPECT_FALSE(grey->IsNeutral(Floats{0.2f}, 2));
    EXPECT_TRUE(grey->IsNeutral(Bytes{0x80}.data(), 1, 8));
    EXPECT_FALSE(named(cmyk, {1, 0, 0, 0})->IsNeutral(Floats{0.2f}, 1));
}

TEST_F(DesignNamedTest, NearWhiteAndFillWhite) {
    auto spot = named(cmyk, {0, 1, 0, 0});
    // The limit applies to the tint sample, whatever the named colour: 15 is near white and 16 is
    // not.
    const Bytes low{15}, high{16};
    EXPECT_TRUE(spot->IsNearWhite(SampleReader(8, low.data())));
    EXPECT_FALSE(spot->IsNearWhite(SampleReader(8, high.data())));

    // The two extra bytes guard the end: ten 8-bit samples must leave them at 0xAA.
    Bytes buffer(12, 0xAA);
    spot->FillWhite(buffer.data(), 10, 8);
    EXPECT_EQ(Bytes(10, 0), Bytes(buffer.begin(), buffer.begin() + 10));
    EXPECT_EQ(Bytes(2, 0xAA), Bytes(buffer.begin() + 10, buffer.end()));
    Bytes untouched(4, 0xAA);
    // An unsupported depth and a count of 0 both write nothing. The buffer is checked for that
    // before the 16-bit call clears its four bytes.
    spot->FillWhite(untouched.data(), 2, 4);
    spot->FillWhite(untouched.data(), 0, 8);
    EXPECT_EQ(Bytes(4, 0xAA), untouched);
    spot->FillWhite(untouched.data(), 2, 16);
    EXPECT_EQ(Bytes(4, 0), untouched);
}

TEST_F(DesignNamedTest, IdentifiersAndClones) {
    // A space has an identifier even before its colour is set. The checks after this one change
    // the colour, the name and the index one at a time, and each change must give another
    // identifier.
    EXPECT_EQ(DesignNamedColorSpace::Create("Spot", 3)->GetGlobalResourceID(),
              DesignNamedColorSpace::Create("Spot", 3)->GetGlobalResourceID());
    EXPECT_NE(named(cmyk, {0, 1, 0, 0})->GetGlobalResourceID(), named(cmyk, {0, 1, 0.5f, 0})->GetGlobalResourceID());
    EXPECT_NE(named(cmyk, {0, 1, 0, 0}, "A")->GetGlobalResourceID(),
              named(cmyk, {0, 1, 0, 0}, "B")->GetGlobalResourceID());
    EXPECT_NE(named(cmyk, {0, 1, 0, 0}, "A", 1)->GetGlobalResourceID(),
              named(cmyk, {0, 1, 0, 0}, "A", 2)->GetGlobalResourceID());

    auto source = named(cmyk, {0, 1, 0, 0}, "Magenta", 4);
    const std::string id = source->GetGlobalResourceID();
    // Setting a colour after the identifier was read must renew it, and the new colour may belong
    // to another space than the old one.
    source->SetColor(ColorInstance(rgb, Floats({1, 0, 1}).data()));
    EXPECT_NE(id, source->GetGlobalResourceID());

    auto copy = BaseObject::CloneAs<DesignNamedColorSpace>(*source, false);
    EXPECT_EQ("Magenta", copy->GetName());
    EXPECT_EQ(4, copy->GetIndex());
    EXPECT_EQ(source->GetColor(), copy->GetColor());
    EXPECT_EQ(source->GetGlobalResourceID(), copy->GetGlobalResourceID());
}

TEST(PatternColorSpace, ComponentsComeFromTheBase) {
    auto space = PatternColorSpace::Create();
    EXPECT_EQ(ColorSpace::Family::Special, space->GetFamily());
    EXPECT_EQ(ColorSpace::Type::Pattern, space->GetType());
    EXPECT_EQ("", space->GetFamilyName());
    EXPECT_EQ(0, space->GetComponentsNumber());
    // Without a base no list is valid, not even the empty one that would match a component count
    // of 0.
    for (const Floats& values : {Floats{}, Floats{0}, Floats{0, 0, 0}})
        EXPECT_FALSE(space->IsValidComponents(values));
    EXPECT_TRUE(space->GetDefaultColor().IsEmpty());
    const std::string bare = space->GetGlobalResourceID();

    auto rgb = DeviceColorSpace::Create(Kind::RGB);
    space->SetBaseColorSpace(rgb);
    // The base is part of the identifier, so setting it after the first read must produce a new
    // one.
    EXPECT_NE(bare, space->GetGlobalResourceID());
    EXPECT_EQ(3, space->GetComponentsNumber());
    EXPECT_TRUE(space->IsValidComponents({0, 0, 0}));
    std::vector<float> decode;
    space->GetDefaultDecode(decode, 8);
    EXPECT_EQ(Floats({0, 1, 0, 1, 0, 1}), decode);
    // The base would call these values black and white. The pattern space answers false, since its
    // components do not say what the pattern paints.
    EXPECT_FALSE(space->IsBlack(Floats{0, 0, 0}, 1));
    EXPECT_FALSE(space->IsWhite(Floats{1, 1, 1}, 1));

    auto copy = BaseObject::CloneAs<PatternColorSpace>(*space, false);
    // Even a clone that does not share keeps the same base object.
    EXPECT_EQ(rgb, copy->GetBaseColorSpace());
    EXPECT_EQ(space->GetGlobalResourceID(), copy->GetGlobalResourceID());
}

TEST(ShadingColorSpace, StandsForOneShading) {
    auto shading = AxialShading::Create();
    auto space = ShadingColorSpace::Create(shading);
    EXPECT_EQ(ColorSpace::Type::Shading, space->GetType());
    EXPECT_EQ("", space->GetFamilyName());
    EXPECT_EQ(0, space->GetComponentsNumber());
    // As with a pattern that lacks a base, the empty list is not valid although the component
    // count is 0.
    EXPECT_FALSE(space->IsValidComponents({}));
    EXPECT_TRUE(space->GetDefaultColor().IsEmpty());
    // Starting with one value shows that the call empties the list instead of leaving it as it
    // was.
    std::vector<float> decode{1};
    space->GetDefaultDecode(decode, 8);
    EXPECT_TRUE(decode.empty());

    auto copy = BaseObject::CloneAs<ShadingColorSpace>(*space, false);
    // The clone points to the same shading object even when asked not to share, and so has the
    // same identifier.
    EXPECT_EQ(shading, copy->GetShading());
    EXPECT_EQ(space->GetGlobalResourceID(), copy->GetGlobalResourceID());
    EXPECT_NE(space->GetGlobalResourceID(), ShadingColorSpace::Create(RadialShading::Create())->GetGlobalResourceID());
}
