/*
 * Pins down how a colour behaves as a value: a run of float components tied to a colour space, or
 * to a pattern in that space. The colour refers to its space without keeping it alive, so tests
 * hold the space in a local variable for as long as the colour must stay usable. Component
 * changes, tinting and the white check all depend on that live space, while comparison also works
 * without one. Component lists are compared with EXPECT_EQ on the vectors, which is exact, whereas
 * comparing two colours allows a small tolerance.
 */
#include "imaging/ColorManagement/ColorInstance.h"

#include "ColorTestSupport.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/ColorManagement/Patterns/TilingPattern.h"

#include <gtest/gtest.h>

using ZRN::ColorInstance;
using ZRN::DeviceColorSpace;
using Kind = ZRN::DeviceColorSpace::Kind;
using Floats = std::vector<float>;

namespace {

// The constructor takes a bare pointer, so the space decides how many floats are read. The list
// must hold at least that many: four for CMYK, three for RGB, one for Gray.
ColorInstance colorOf(const std::shared_ptr<DeviceColorSpace>& space, const Floats& values) {
    return ColorInstance(space, values.data());
}

} // namespace

TEST(ColorInstance, MadeFromASpaceHasItsComponents) {
    auto cmyk = DeviceColorSpace::Create(Kind::CMYK);
    // A space alone gives a zero for each component, but a null float pointer gives no components.
    // The cast picks the float overload, since a plain nullptr could also mean a pattern.
    EXPECT_EQ((Floats{0, 0, 0, 0}), ColorInstance(cmyk).GetValue().components);
    EXPECT_TRUE(ColorInstance(cmyk, static_cast<const float*>(nullptr)).GetValue().components.empty());

    // The fifth value, 9.0, must not turn up in the colour: CMYK reads four floats and stops.
    const float values[] = {0.1f, 0.2f, 0.3f, 0.4f, 9.0f};
    ColorInstance color(cmyk, values);
    EXPECT_EQ((Floats{0.1f, 0.2f, 0.3f, 0.4f}), color.GetValue().components);
    EXPECT_EQ(cmyk, color.GetColorSpace());
    EXPECT_FALSE(color.IsEmpty());
}

TEST(ColorInstance, WithoutASpaceItIsEmptyAndStaysUnchanged) {
    VytTest::EnsureLog();
    ColorInstance none;
    // Braces are needed here: with parentheses the line would declare a function.
    ColorInstance fromNull{std::shared_ptr<ZRN::ColorSpace>()};
    for (ColorInstance* color : {&none, &fromNull}) {
        EXPECT_TRUE(color->GetValue().components.empty());
        EXPECT_TRUE(color->IsEmpty());
        EXPECT_FALSE(color->IsWhite());
        // With no space to check against, new components are dropped without an exception, unlike
        // a wrong count for a live space.
        color->SetComponents(Floats{1, 1, 1});
        color->ApplyTint(0.5f);
        EXPECT_TRUE(color->GetValue().components.empty());
    }
    EXPECT_NE(std::string::npos, VytTest::LogText().find("Expired color space pointer"));
}

TEST(ColorInstance, OutlivingItsSpaceMakesItEmpty) {
    VytTest::EnsureLog();
    auto rgb = DeviceColorSpace::Create(Kind::RGB);
    ColorInstance color = colorOf(rgb, {1, 1, 1});
    EXPECT_TRUE(color.IsWhite());
    // This releases the last owner, so the colour's reference to the space expires.
    rgb.reset();

    EXPECT_TRUE(color.IsEmpty());
    EXPECT_EQ(nullptr, color.GetColorSpace());
    EXPECT_FALSE(color.IsWhite());
    color.SetComponents(Floats{0, 0, 0});
    color.ApplyTint(0.5f);
    // The stored components survive the space, even though IsEmpty is now true. The zeros passed
    // to SetComponents and the tint were both ignored.
    EXPECT_EQ((Floats{1, 1, 1}), color.GetValue().components);

    // Without live spaces, colours still compare their components.
    ColorInstance spaceless;
    spaceless.SetValue(ColorInstance::ColorValue{{1, 1, 1}, {}, {}});
    EXPECT_EQ(spaceless, color);
    EXPECT_NE(ColorInstance(), color);
}

TEST(ColorInstance, RefusedComponentsKeepTheOldValues) {
    VytTest::EnsureLog();
    auto cmyk = DeviceColorSpace::Create(Kind::CMYK);
    ColorInstance color = colorOf(cmyk, {0.1f, 0.2f, 0.3f, 0.4f});
    const Floats three{1, 1, 1};

    // A named vector is refused here and a temporary further down, so both ways of passing
    // components leave the old values intact.
    EXPECT_EQ("Bad color components", ColorTest::messageOf([&] { color.SetComponents(three); }));
    EXPECT_EQ((Floats{0.1f, 0.2f, 0.3f, 0.4f}), color.GetValue().components);
    EXPECT_NE(std::string::npos, VytTest::LogText().find("vec.size=3 cs type=0"));

    EXPECT_EQ("Bad color components", ColorTest::messageOf([&] { color.SetComponents(Floats{1, 1, 1}); }));
    EXPECT_EQ((Floats{0.1f, 0.2f, 0.3f, 0.4f}), color.GetValue().components);

    color.SetComponents(Floats{1, 0, 0, 0});
    EXPECT_EQ((Floats{1, 0, 0, 0}), color.GetValue().components);
    const Floats copied{0, 1, 0, 0};
    color.SetComponents(copied);
    EXPECT_EQ(copied, color.GetValue().components);
}

TEST(ColorInstance, EqualityAllowsSmallDifferences) {
    auto rgb = DeviceColorSpace::Create(Kind::RGB);
    // The tolerance lies between the two differences tried: 0.00009 still counts as equal, 0.0002
    // does not.
    EXPECT_EQ(colorOf(rgb, {0.5f, 0.5f, 0.5f}), colorOf(rgb, {0.50009f, 0.5f, 0.5f}));
    EXPECT_NE(colorOf(rgb, {0.5f, 0.5f, 0.5f}), colorOf(rgb, {0.5002f, 0.5f, 0.5f}));
    EXPECT_NE(colorOf(rgb, {0.5f, 0.5f, 0.5f}), colorOf(rgb, {0.5f, 0.5f, 0.6f}));

    ColorInstance shorter = colorOf(rgb, {0.5f, 0.5f, 0.5f});
    ColorInstance::ColorValue value = shorter.GetValue();
    // SetValue accepts two components for an RGB space without complaint. The shared ones match,
    // so the count alone makes the colours differ.
    value.components.pop_back();
    shorter.SetValue(value);
    EXPECT_NE(colorOf(rgb, {0.5f, 0.5f, 0.5f}), shorter);
}

TEST(ColorInstance, SpacesCompareByIdentifier) {
    auto rgb = DeviceColorSpace::Create(Kind::RGB);
    auto otherRgb = DeviceColorSpace::Create(Kind::RGB);
    auto gray = DeviceColorSpace::Create(Kind::Gray);
    // Two separate RGB objects share the identifier DeviceRGB, so their colours are equal.
    EXPECT_EQ(colorOf(rgb, {0.2f, 0.3f, 0.4f}), colorOf(otherRgb, {0.2f, 0.3f, 0.4f}));
    // Both orders are tried because the missing space may be on either side of the comparison.
    EXPECT_NE(colorOf(rgb, {0, 0, 0}), ColorInstance());
    EXPECT_NE(ColorInstance(), colorOf(rgb, {0, 0, 0}));
    EXPECT_EQ(ColorInstance(), ColorInstance());

    ColorInstance grayAsRgb = colorOf(gray, {0.2f});
    ColorInstance::ColorValue value = grayAsRgb.GetValue();
    // Giving the gray colour three components makes the numbers match the RGB colour, which leaves
    // the space as the difference.
    value.components = {0.2f, 0.3f, 0.4f};
    grayAsRgb.SetValue(value);
    EXPECT_NE(colorOf(rgb, {0.2f, 0.3f, 0.4f}), grayAsRgb);
}

TEST(ColorInstance, PatternsCompareByObject) {
    auto rgb = DeviceColorSpace::Create(Kind::RGB);
    auto pattern = ZRN::TilingPattern::Create();
    auto otherPattern = ZRN::TilingPattern::Create();
    ColorInstance patterned(rgb, pattern);
    EXPECT_EQ(pattern, patterned.GetPattern());
    EXPECT_TRUE(patterned.GetValue().components.empty());

    EXPECT_EQ(patterned, ColorInstance(rgb, pattern));
    // Space and components (none) agree here, so the pattern object decides.
    EXPECT_NE(patterned, ColorInstance(rgb, otherPattern));
    EXPECT_NE(patterned, ColorInstance(rgb, static_cast<const float*>(nullptr)));
    EXPECT_NE(ColorInstance(rgb, static_cast<const float*>(nullptr)), patterned);
}

TEST(ColorInstance, CopiesShareTheSpaceAndOwnTheirComponents) {
    auto gray = DeviceColorSpace::Create(Kind::Gray);
    ColorInstance original = colorOf(gray, {0.25f});
    ColorInstance copy = original;
    copy.SetComponents(Floats{0.75f});
    EXPECT_EQ((Floats{0.25f}), original.GetValue().components);
    EXPECT_EQ(gray, copy.GetColorSpace());

    ColorInstance moved = std::move(copy);
    EXPECT_EQ((Floats{0.75f}), moved.GetValue().components);
    EXPECT_EQ(gray, moved.GetColorSpace());
}

TEST(ColorInstance, TintAndWhiteGoThroughTheSpace) {
    auto gray = DeviceColorSpace::Create(Kind::Gray);
    // A tint of 0.5 goes halfway to white. In gray, white is 1, so 0 becomes 0.5; in CMYK, white
    // is no ink, so 1 becomes 0.5 and 0 stays 0.
    ColorInstance black = colorOf(gray, {0});
    black.ApplyTint(0.5f);
    EXPECT_EQ(colorOf(gray, {0.5f}), black);
    EXPECT_FALSE(black.IsWhite());

    auto cmyk = DeviceColorSpace::Create(Kind::CMYK);
    ColorInstance full = colorOf(cmyk, {1, 1, 0, 0});
    full.ApplyTint(0.5f);
    EXPECT_EQ(colorOf(cmyk, {0.5f, 0.5f, 0, 0}), full);
    EXPECT_TRUE(colorOf(cmyk, {0, 0, 0, 0}).IsWhite());

    // A pattern colour has no components to tint.
    ColorInstance patterned(cmyk, ZRN::TilingPattern::Create());
    patterned.ApplyTint(0.5f);
    EXPECT_TRUE(patterned.GetValue().components.empty());
}
