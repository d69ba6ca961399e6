// Colour simplification, RGB text and DeviceN spaces for colorant sets, on a
// manager started with Ghostscript's default profiles.

#include "imaging/ColorManagement/ColorManager.h"

#include "ColorTestSupport.h"
#include "ICCTestSupport.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/ICCColorConvertor.h"

#include <gtest/gtest.h>

using ColorTest::messageOf;
using ZRN::ColorInstance;
using ZRN::ColorManager;
using ZRN::ColorSpace;
using ZRN::DesignNamedColorSpace;
using ZRN::DeviceNColorSpace;
using ZRN::IndexedColorSpace;
using ZRN::SeparationColorSpace;
using Floats = std::vector<float>;

namespace {

// Shares one started manager, its CMYK and RGB device spaces, and two spot inks defined by their
// full-tint CMYK.
class ColorManagerSimplifyTest : public testing::Test {
protected:
    // The spots are registered with the manager as well as kept here, because
    // GetOrCreateDeviceNColorSpace receives only names and has to find the inks itself.
    void SetUp() override {
        ICC_REQUIRE_FILE(ICCTest::ghostscriptProfile("default_cmyk.icc"));
        manager = ICCTest::startedManager();
        cmyk = manager->GetColorSpace("DeviceCMYK", false);
        rgb = manager->GetColorSpace("DeviceRGB", false);
        gold = SeparationColorSpace::Create("Gold", color(cmyk, {0, 0.2f, 0.8f, 0.1f}));
        blue = SeparationColorSpace::Create("Blue", color(cmyk, {1, 0.6f, 0, 0}));
        manager->AddColorSpace(gold);
        manager->AddColorSpace(blue);
    }

    // Only a bare pointer is passed on, so the list must hold a value for each component of the
    // space: four for CMYK, one for a spot.
    static ColorInstance color(const std::shared_ptr<ColorSpace>& space, const Floats& values) {
        return ColorInstance(space, values.data());
    }

    std::shared_ptr<ColorManager> manager;
    std::shared_ptr<ColorSpace> cmyk;
    std::shared_ptr<ColorSpace> rgb;
    std::shared_ptr<SeparationColorSpace> gold;
    std::shared_ptr<SeparationColorSpace> blue;
};

} // namespace

TEST_F(ColorManagerSimplifyTest, SpecialColoursReachTheTarget) {
    EXPECT_EQ(color(cmyk, {0, 0, 0, 0}), manager->SimplifyColor(color(gold, {0}), cmyk));
    // The tint scales each ink of the full colour: at 0.5, magenta 0.2 becomes 0.1, yellow 0.8
    // becomes 0.4 and black 0.1 becomes 0.05.
    EXPECT_EQ(color(cmyk, {0, 0.1f, 0.4f, 0.05f}), manager->SimplifyColor(color(gold, {0.5f}), cmyk));

    auto table = IndexedColorSpace::Create();
    table->SetBaseColorSpace(cmyk);
    table->SetColorTable({color(cmyk, {1, 0, 0, 0}), color(cmyk, {0, 1, 0, 0}), color(cmyk, {0, 0, 1, 0})});
    // The index is truncated, not rounded, so 2.9 picks entry 2, the last one; rounding would ask
    // for entry 3, which doesn't exist.
    EXPECT_EQ(color(cmyk, {0, 0, 1, 0}), manager->SimplifyColor(color(table, {2.9f}), cmyk));

    // A named colour's own tint applies.
    auto named = DesignNamedColorSpace::Create("Orange", 1);
    named->SetColor(color(cmyk, {0, 0.4f, 0.8f, 0}));
    EXPECT_EQ(color(cmyk, {0, 0.2f, 0.4f, 0}), manager->SimplifyColor(color(named, {0.5f}), cmyk));

    auto inks = DeviceNColorSpace::Create({{"Gold", color(cmyk, {0, 0.2f, 0.8f, 0.1f})},
                                           {"Blue", color(cmyk, {1, 0.6f, 0, 0})}},
                                          cmyk);
    // The tinted inks add up per component. Gold at 1 and Blue at 0.5 give cyan 0 + 0.5, magenta
    // 0.2 + 0.3 = 0.5, yellow 0.8 and black 0.1.
    EXPECT_EQ(color(cmyk, {0.5f, 0.5f, 0.8f, 0.1f}), manager->SimplifyColor(color(inks, {1, 0.5f}), cmyk));

    // To another space the convertor finishes the road.
    ColorInstance direct;
    // The CMYK of full-tint Gold converted without the spot is the reference, so the route through
    // the Separation space must neither add nor lose anything.
    manager->GetColorConvertor()->Process(direct, color(cmyk, {0, 0.2f, 0.8f, 0.1f}), rgb);
    const ColorInstance viaSpot = manager->SimplifyColor(color(gold, {1}), rgb);
    EXPECT_EQ(rgb, viaSpot.GetColorSpace());
    EXPECT_EQ(direct, viaSpot);
}

TEST_F(ColorManagerSimplifyTest, WhatCannotBeSimplified) {
    const ColorInstance red = color(rgb, {1, 0, 0});
    // A colour already in the target space comes back unchanged, and an empty one stays empty
    // instead of raising an error.
    EXPECT_EQ(red, manager->SimplifyColor(red, rgb));
    EXPECT_TRUE(manager->SimplifyColor(ColorInstance(), rgb).IsEmpty());
    EXPECT_EQ("Null target color space", messageOf([&] { manager->SimplifyColor(red, nullptr); }));
    // A spot space can't be a target. The number in this message is the target's family, whereas
    // the one for the Pattern source below is a space type.
    EXPECT_EQ("Invalid target color space family: 2", messageOf([&] { manager->SimplifyColor(red, gold); }));
    auto pattern = manager->GetColorSpace("Pattern", false);
    EXPECT_EQ("Invalid source color space type: 8",
              messageOf([&] { manager->SimplifyColor(ColorInstance(pattern, nullptr), rgb); }));
}

TEST_F(ColorManagerSimplifyTest, RGBHexTruncatesAndClamps) {
    // Each component is clamped to 0..1, scaled by 255 and cut to an integer: 0.5 gives 127.5 and
    // so 7f, and 0.999 gives 254.7 and so fe, where rounding would give 80 and ff.
    const struct {
        Floats values;
        const char* hex;
    } cases[] = {
        {{1, 0.5f, 0}, "ff7f00"},
        {{1.2f, -0.1f, 0.999f}, "ff00fe"},
        {{0, 0, 0}, "000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hex, manager->GetRGBHex(color(rgb, c.values)));
    // No colour gives an empty string, which callers can tell apart from black, "000000".
    EXPECT_EQ("", manager->GetRGBHex(ColorInstance()));
    // Spot colours go through the default profiles.
    const std::string gray = manager->GetRGBHex(color(manager->GetColorSpace("DeviceGray", false), {0}));
    ASSERT_EQ(6u, gray.size());
    // The exact digits depend on the profiles, so only the shape is checked: red equals green, and
    // the result is dark. Comparing strings works for that because equally long lower-case hex
    // strings sort by value.
    EXPECT_EQ(gray.substr(0, 2), gray.substr(2, 2));
    EXPECT_LT(gray, "202020");
}

TEST_F(ColorManagerSimplifyTest, DeviceNSpacesForColorantSets) {
    std::string id;
    // The second Gold is dropped and the order of first appearance kept. The new space is
    // registered with the manager, and its name comes back through the second argument.
    manager->GetOrCreateDeviceNColorSpace({"Gold", "Blue", "Gold"}, id);
    auto space = std::dynamic_pointer_cast<DeviceNColorSpace>(manager->GetColorSpace(id, false));
    ASSERT_TRUE(space);
    EXPECT_EQ((std::vector<std::string>{"Gold", "Blue"}), space->GetColorantNames());
    EXPECT_EQ(manager->GetColorSpace("DefaultCMYK", false), space->GetAlternateColorSpace());
    Floats out(4);
    // Gold alone at full tint must give Gold's own CMYK back, which shows that the tint transform
    // was built from the registered separations.
    space->ExecTintTransform(Floats{1, 0}.data(), out.data(), 1);
    EXPECT_EQ(color(cmyk, {0, 0.2f, 0.8f, 0.1f}), color(cmyk, out));

    // Asked again: the same space, not a second one.
    std::string again;
    // The list without the repeat names the same set in the same order, so it must lead to the
    // existing space.
    manager->GetOrCreateDeviceNColorSpace({"Gold", "Blue"}, again);
    EXPECT_EQ(id, again);
    EXPECT_EQ(space, manager->GetColorSpace(again, false));

    std::string reversed;
    // Order is part of the identity, since it decides which tint value belongs to which ink.
    manager->GetOrCreateDeviceNColorSpace({"Blue", "Gold"}, reversed);
    EXPECT_NE(id, reversed);
    auto other = std::dynamic_pointer_cast<DeviceNColorSpace>(manager->GetColorSpace(reversed, false));
    ASSERT_TRUE(other);
    EXPECT_EQ((std::vector<std::string>{"Blue", "Gold"}), other->GetColorantNames());
}

TEST_F(ColorManagerSimplifyTest, DeviceNSpacesNeedKnownSeparations) {
    // Starts with a marker so that the check further down can show that none of the failed calls
    // wrote to the argument.
    std::string id = "unchanged";
    EXPECT_EQ("Empty colorants list.", messageOf([&] { manager->GetOrCreateDeviceNColorSpace({}, id); }));
    EXPECT_EQ("Can't find colorant color space 'Nope'.",
              messageOf([&] { manager->GetOrCreateDeviceNColorSpace({"Gold", "Nope"}, id); }));
    // The name is found this time, but it belongs to a named colour, not a Separation; 10 is the
    // type number of that space.
    auto named = DesignNamedColorSpace::Create("Named", 2);
    named->SetColor(color(cmyk, {0, 0, 0, 1}));
    manager->AddColorSpace(named);
    EXPECT_EQ("Invalid colorant color space: 10.",
              messageOf([&] { manager->GetOrCreateDeviceNColorSpace({"Named"}, id); }));
    EXPECT_EQ("unchanged", id);

    std::shared_ptr<ColorManager> bare = ColorManager::Create();
    bare->Initialize("", "", "");
    // Gold was never added to this manager either, yet the message names DefaultCMYK, so the
    // alternate space is looked up before the colorants.
    EXPECT_EQ("Can't find DefaultCMYK", messageOf([&] { bare->GetOrCreateDeviceNColorSpace({"Gold"}, id); }));
}
