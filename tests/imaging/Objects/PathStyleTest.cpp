/*
 * Checks the graphics state that PathStyle holds: its defaults, when it counts as transparent,
 * what a reset of the extended state touches, and how copies behave. The recurring distinction is
 * between plain values, which belong to each style, and the soft-mask group, which is held by
 * pointer and shared between copies.
 */
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/PathStyle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ZRN;

TEST(PathStyle, DefaultsPaintNothing) {
    PathStyle style;
    EXPECT_TRUE(style.GetFillColor().IsEmpty());
    EXPECT_TRUE(style.GetStrokeColor().IsEmpty());
    EXPECT_EQ(style.miterLimit, 40.0f);
    EXPECT_EQ(style.lineWidth, 1.0f);
    EXPECT_EQ(style.blendMode, "Normal");
    EXPECT_EQ(style.renderingIntent, "RelativeColorimetric");
    EXPECT_EQ(style.softMaskKind, 0);
    EXPECT_FALSE(style.softMask);
    EXPECT_FALSE(style.HasTransparency());
}

TEST(PathStyle, TransparencyNeedsAlphaBelowOneOrAWholeSoftMask) {
    auto mask = DesignSoftMaskGroup::Create();
    struct Case {
        std::string name;
        std::function<void(PathStyle&)> change;
        bool transparent;
    };
    // A soft mask counts only when both the group and a nonzero kind are set; either half alone
    // leaves the style opaque. Alpha has no tolerance, so 0.999 is already transparent, and a
    // blend mode does not count by itself.
    const std::vector<Case> cases = {
        {"fill alpha", [](PathStyle& s) { s.fillAlpha = 0.5f; }, true},
        {"stroke alpha just below 1", [](PathStyle& s) { s.strokeAlpha = 0.999f; }, true},
        {"mask group with kind 0", [&](PathStyle& s) { s.softMask = mask; }, false},
        {"kind without mask group", [](PathStyle& s) { s.softMaskKind = 2; }, false},
        {"mask group with kind 1", [&](PathStyle& s) { s.softMask = mask; s.softMaskKind = 1; }, true},
        {"blend mode alone", [](PathStyle& s) { s.blendMode = "Multiply"; }, false},
    };
    for (const Case& c : cases) {
        // A fresh style for each case keeps one change from leaking into the next.
        PathStyle style;
        c.change(style);
        EXPECT_EQ(style.HasTransparency(), c.transparent) << c.name;
    }
}

TEST(PathStyle, ResetExtGStateKeepsPaintAndLines) {
    auto space = DeviceColorSpace::Create(DeviceColorSpace::Kind::CMYK);
    PathStyle style;
    // The values set here differ from the defaults checked above, so a field that the reset leaves
    // alone cannot be mistaken for one it restored.
    style.clip = true;
    style.lineWidth = 3;
    style.fillColor = ColorInstance(space);
    style.strokeColor = ColorInstance(space);
    style.fillAlpha = 0.25f;
    style.strokeAlpha = 0.5f;
    style.blendMode = "Screen";
    style.renderingIntent = "Saturation";
    style.softMaskKind = 2;
    style.softMask = DesignSoftMaskGroup::Create();

    style.ResetExtGState();
    EXPECT_FALSE(style.clip);
    EXPECT_EQ(style.blendMode, "Normal");
    EXPECT_EQ(style.renderingIntent, "RelativeColorimetric");
    EXPECT_EQ(style.softMaskKind, 0);
    EXPECT_FALSE(style.softMask);
    EXPECT_EQ(style.lineWidth, 3);
    EXPECT_FALSE(style.fillColor.IsEmpty());
    EXPECT_FALSE(style.strokeColor.IsEmpty());
    // The alphas survive the reset, so a style that was transparent through alpha is still
    // transparent afterwards. Code that needs opaque painting has to set them itself.
    EXPECT_EQ(style.fillAlpha, 0.25f);
    EXPECT_EQ(style.strokeAlpha, 0.5f);
}

TEST(PathStyle, CopiesShareTheSoftMaskGroup) {
    PathStyle style;
    style.dashArray = {3, 1};
    style.softMask = DesignSoftMaskGroup::Create();
    PathStyle copy(style);
    copy.dashArray.push_back(2);
    // The object is added through the copy but counted through the original below, which works
    // only because both point to one group. The dash array is a separate vector: the copy now has
    // three entries, the original two.
    copy.softMask->AddObject(DesignObject::Create(Path::Create()));
    EXPECT_EQ(style.dashArray.size(), 2u);
    EXPECT_EQ(style.softMask->GetChildren().size(), 1u);

    PathStyle assigned;
    assigned = style;
    const PathStyle& same = assigned;
    // Assignment through the alias is self-assignment; the mask and the dash array have to survive
    // it.
    assigned = same;
    EXPECT_EQ(assigned.softMask, style.softMask);
    EXPECT_EQ(assigned.dashArray, style.dashArray);
}
