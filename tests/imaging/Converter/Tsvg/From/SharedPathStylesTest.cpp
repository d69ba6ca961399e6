/*
 * Checks that styles with the same content come back from one pool as a single object, while a
 * difference in one field gives a separate object. A helper builds each style afresh, Share takes
 * it, and SharesWith then compares the identity of the held objects rather than their values. The
 * pool has to live through a whole test, because a later call is matched against styles added
 * earlier. The last test changes one holder and looks at both the other holder and the pool.
 */
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/Converter/Tsvg/From/SharedPathStyles.h"
#include "imaging/Objects/PathStyle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ZRN;

namespace {

// Two calls with the same space and the same c give styles with identical content in separate
// objects, so sharing between them can come only from the pool.
PathStyle cmykStyle(const std::shared_ptr<ColorSpace>& space, float c) {
    const float values[] = {c, 0.3f, 0, 0.5f};
    PathStyle style;
    style.fillColor = ColorInstance(space, values);
    style.strokeColor = ColorInstance(space);
    style.lineWidth = 0.5f;
    return style;
}

} // namespace

TEST(TsvgSharedPathStyles, IdenticalStylesShareOneObjectInAnyOrderAndOthersNever) {
    auto cmyk = DeviceColorSpace::Create(DeviceColorSpace::Kind::CMYK);
    auto otherCmyk = DeviceColorSpace::Create(DeviceColorSpace::Kind::CMYK);
    ConverterFromTSVG::SharedPathStyles styles;
    // Many styles in turn: the first comes back after all the others.
    std::vector<CopyOnChange<PathStyle>> first;
    // The values run 0, 0.025, up to 0.975, so no two of the 40 styles are equal.
    for (int i = 0; i < 40; ++i)
        first.push_back(styles.Share(cmykStyle(cmyk, i / 40.0f)));
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(styles.Share(cmykStyle(cmyk, i / 40.0f)).SharesWith(first[i])) << i;

    struct Case {
        std::string name;
        std::function<void(PathStyle&)> change;
    };
    // Each case changes one thing only. Zero and minus zero compare equal as floats but must still
    // count as different styles, and the second colour space has the same kind and components but
    // is another object.
    const std::vector<Case> cases = {
        {"line width -0 against 0", [](PathStyle& s) { s.lineWidth = -0.0f; }},
        {"another space of the same kind",
         [&](PathStyle& s) { s.fillColor = ColorInstance(otherCmyk, s.fillColor.GetValue().components.data()); }},
        {"no stroke colour", [](PathStyle& s) { s.strokeColor = ColorInstance(); }},
        {"clip", [](PathStyle& s) { s.clip = true; }},
        {"even-odd fill", [](PathStyle& s) { s.fillRule = 1; }},
        {"fill overprint", [](PathStyle& s) { s.fillOverprint = true; }},
        {"dash", [](PathStyle& s) { s.dashArray = {2, 1}; }},
        {"miter limit", [](PathStyle& s) { s.miterLimit = 4; }},
    };
    for (const Case& c : cases) {
        // The base width is 0, so that the minus zero case differs from it in the sign alone.
        PathStyle base = cmykStyle(cmyk, 0);
        base.lineWidth = 0;
        PathStyle changed = base;
        c.change(changed);
        const CopyOnChange<PathStyle>& shared = styles.Share(changed);
        EXPECT_FALSE(shared.SharesWith(styles.Share(base))) << c.name;
        EXPECT_TRUE(shared.Get().Identical(changed)) << c.name;
        // The base style has been added since, and the changed one must still be found.
        EXPECT_TRUE(styles.Share(changed).SharesWith(shared)) << c.name;
    }
}

TEST(TsvgSharedPathStyles, AHolderThatChangesItsStyleLeavesTheOthersAlone) {
    auto cmyk = DeviceColorSpace::Create(DeviceColorSpace::Kind::CMYK);
    ConverterFromTSVG::SharedPathStyles styles;
    CopyOnChange<PathStyle> a = styles.Share(cmykStyle(cmyk, 0.2f));
    CopyOnChange<PathStyle> b = styles.Share(cmykStyle(cmyk, 0.2f));
    ASSERT_TRUE(a.SharesWith(b));
    // Change detaches this holder from the shared object before the write, so b still reads 0.5.
    a.Change().lineWidth = 3;
    EXPECT_EQ(b.Get().lineWidth, 0.5f);
    // The pool's own entry must also be untouched: had it become 3 wide, a fresh style of width
    // 0.5 would no longer match b.
    EXPECT_TRUE(styles.Share(cmykStyle(cmyk, 0.2f)).SharesWith(b));
    EXPECT_EQ(styles.Share(cmykStyle(cmyk, 0.2f)).Get().lineWidth, 0.5f);
}
