/*
 * Checks how resources, usage flags and the drawn state are recorded page by page under one root
 * object. Each test builds its own root and writes to it with a page number. It then reads back
 * either the page's own record through GetPage or the root's union over its pages. Keyed unions
 * hold one object per key, while the form list keeps repeats. The later tests cover lookup of a
 * soft mask's key, copying and the refusal of null.
 */
#include "common/Exception.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Design/UsedDesignResources.h"
#include "imaging/FontManagement/PDFSimpleFont.h"
#include "imaging/FontManagement/FontTestSupport.h"
#include "imaging/Objects/RasterImage/RasterImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZRN;

namespace {

std::shared_ptr<DeviceColorSpace> space(DeviceColorSpace::Kind kind) {
    return DeviceColorSpace::Create(kind);
}

// Keeps the map's own iteration order, so a comparison with a literal list also checks the order
// of the walk.
template <class Map>
std::vector<std::string> keys(const Map& map) {
    std::vector<std::string> result;
    for (const auto& entry : map)
        result.push_back(entry.first);
    return result;
}

} // namespace

TEST(UsedDesignResources, NewRootIsEmptyAndAnswersForAnyPage) {
    UsedDesignResources root;
    EXPECT_TRUE(root.IsEmpty());
    EXPECT_FALSE(root.HasFonts());
    EXPECT_TRUE(root.GetAllColorSpaces().empty());
    EXPECT_TRUE(root.GetAllShadings().empty());
    EXPECT_TRUE(root.GetAllPatterns().empty());
    EXPECT_TRUE(root.GetImages().empty());
    EXPECT_TRUE(root.GetAllFonts().empty());
    EXPECT_TRUE(root.GetAllSoftMasks().empty());
    EXPECT_TRUE(root.GetAllForms().empty());

    // A page on which nothing was recorded is blank, not an error: export
    // skips it.
    UsedDesignResources& blank = root.GetPage(1);
    EXPECT_TRUE(blank.IsEmpty());
    EXPECT_FALSE(blank.HasFonts());
    EXPECT_FALSE(blank.UsesGray());
    EXPECT_FALSE(blank.UsesTransparency());
    // A second request must answer the very same object, since callers hold on to the reference.
    // Asking for page 1 has not marked anything as drawn either.
    EXPECT_EQ(&root.GetPage(1), &blank);
    EXPECT_TRUE(root.IsEmpty());
}

// Emptiness is a flag of its own, cleared through SetEmpty, and is not worked out from the
// recorded resources. A page with a colour space but nothing drawn still counts as blank.
TEST(UsedDesignResources, OnlyDrawingMakesAPageNonEmpty) {
    UsedDesignResources root;
    root.SetEmpty(false, 3);
    EXPECT_FALSE(root.GetPage(3).IsEmpty());
    EXPECT_FALSE(root.IsEmpty());
    EXPECT_TRUE(root.GetPage(4).IsEmpty());

    UsedDesignResources resourcesOnly;
    resourcesOnly.AddColorSpace(space(DeviceColorSpace::Kind::CMYK), 1);
    EXPECT_EQ(resourcesOnly.GetPage(1).GetAllColorSpaces().size(), 1u);
    EXPECT_TRUE(resourcesOnly.GetPage(1).IsEmpty());
    EXPECT_TRUE(resourcesOnly.IsEmpty());
}

// The flags are split between two pages and read back on both, so a flag that landed on the wrong
// page, or on all pages, would show.
TEST(UsedDesignResources, FlagsGoToThePageRecord) {
    UsedDesignResources root;
    root.SetUsesGray(true, 1);
    root.SetUsesRGB(true, 2);
    root.SetUsesCMYK(true, 2);
    root.SetUsesCIE(true, 1);
    root.SetUsesTransparency(true, 2);
    const UsedDesignResources& first = root.GetPage(1);
    const UsedDesignResources& second = root.GetPage(2);
    EXPECT_TRUE(first.UsesGray());
    EXPECT_FALSE(first.UsesRGB());
    EXPECT_FALSE(first.UsesCMYK());
    EXPECT_TRUE(first.UsesCIE());
    EXPECT_FALSE(first.UsesTransparency());
    EXPECT_FALSE(second.UsesGray());
    EXPECT_TRUE(second.UsesRGB());
    EXPECT_TRUE(second.UsesCMYK());
    EXPECT_TRUE(second.UsesTransparency());
}

TEST(UsedDesignResources, UnionsListEachKeyOnceWithTheLowestPagesObject) {
    UsedDesignResources root;
    auto gray = space(DeviceColorSpace::Kind::Gray);
    auto cmyk = space(DeviceColorSpace::Kind::CMYK);
    auto otherCmyk = space(DeviceColorSpace::Kind::CMYK);
    // Two separately created CMYK spaces must share a key, or the union below would have no clash
    // to settle.
    ASSERT_EQ(cmyk->GetGlobalResourceID(), otherCmyk->GetGlobalResourceID());

    // Page 2 is filled before page 1, so the union can't pass by keeping whatever was recorded
    // first. The CMYK object of page 1 has to win although it came later.
    root.AddColorSpace(otherCmyk, 2);
    root.AddColorSpace(gray, 2);
    root.AddColorSpace(cmyk, 1);
    root.AddColorSpace(gray, 1);
    auto all = root.GetAllColorSpaces();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[cmyk->GetGlobalResourceID()], cmyk);
    EXPECT_EQ(all[gray->GetGlobalResourceID()], gray);
    // Within a page a later entry with the same key replaces the earlier.
    root.AddColorSpace(otherCmyk, 1);
    EXPECT_EQ(root.GetPage(1).GetAllColorSpaces()[cmyk->GetGlobalResourceID()], otherCmyk);
}

TEST(UsedDesignResources, UnionsWalkKeysInByteOrder) {
    UsedDesignResources root;
    auto masks = std::vector<std::shared_ptr<DesignSoftMaskGroup>>{
        DesignSoftMaskGroup::Create(), DesignSoftMaskGroup::Create(), DesignSoftMaskGroup::Create()};
    // In bytes B is 0x42, a is 0x61 and b is 0x62. An order that ignores case would put a first,
    // and the order of recording would give b, B, a.
    root.AddSoftMask(masks[0], "b", 5);
    root.AddSoftMask(masks[1], "B", 1);
    root.AddSoftMask(masks[2], "a", 3);
    EXPECT_EQ(keys(root.GetAllSoftMasks()), (std::vector<std::string>{"B", "a", "b"}));
}

TEST(UsedDesignResources, FormsKeepOrderAndRepeatsAcrossPages) {
    UsedDesignResources root;
    auto first = DesignGroup::Create(3);
    auto second = DesignGroup::Create(3);
    root.AddForm(second, 7);
    root.AddForm(first, 2);
    root.AddForm(first, 2);
    root.AddForm(first, 7);
    // Page 2 comes first with its form twice, then page 7 in the order of its own calls: second,
    // first. Recording page 7 before page 2 makes no difference.
    EXPECT_EQ(root.GetAllForms(), (UsedDesignResources::FormList{first, first, second, first}));
    EXPECT_EQ(root.GetPage(7).GetAllForms(), (UsedDesignResources::FormList{second, first}));
}

TEST(UsedDesignResources, FontsImagesAndTheirPages) {
    UsedDesignResources root;
    root.AddImage(RasterImage::Create(), 1);
    EXPECT_EQ(root.GetImages().size(), 1u);
    EXPECT_FALSE(root.HasFonts());
    // The font on page 4 turns the answer of the root and of page 4, but not that of page 1, which
    // holds just an image.
    root.AddFont(std::make_shared<VytTest::StubFont<PDFSimpleFont>>(), 4);
    EXPECT_TRUE(root.HasFonts());
    EXPECT_TRUE(root.GetPage(4).HasFonts());
    EXPECT_FALSE(root.GetPage(1).HasFonts());
    EXPECT_EQ(root.GetAllFonts().size(), 1u);
}

TEST(UsedDesignResources, SoftMaskKeyIsFoundByIdentity) {
    UsedDesignResources root;
    auto recorded = DesignSoftMaskGroup::Create();
    auto other = DesignSoftMaskGroup::Create();
    // A mask that was not recorded gives an empty key instead of an error.
    EXPECT_EQ(root.GetSoftMaskKey(recorded.get()), "");
    root.AddSoftMask(recorded, "SMkey", 2);
    // The same mask is now under two keys. The root answers the one of page 2, while page 9
    // answers its own.
    root.AddSoftMask(recorded, "SMlater", 9);
    EXPECT_EQ(root.GetSoftMaskKey(recorded.get()), "SMkey");
    EXPECT_EQ(root.GetSoftMaskKey(other.get()), "");
    EXPECT_EQ(root.GetPage(9).GetSoftMaskKey(recorded.get()), "SMlater");
}

TEST(UsedDesignResources, CopiesOwnTheirPageRecords) {
    UsedDesignResources root;
    auto gray = space(DeviceColorSpace::Kind::Gray);
    root.AddColorSpace(gray, 1);
    // The copy is changed on a page it shares with the root and on a new one. Shared page records
    // would make the root non-empty or give it a second colour space.
    UsedDesignResources copy(root);
    copy.SetEmpty(false, 1);
    copy.AddColorSpace(space(DeviceColorSpace::Kind::RGB), 2);
    EXPECT_TRUE(root.IsEmpty());
    EXPECT_EQ(root.GetAllColorSpaces().size(), 1u);
    EXPECT_EQ(copy.GetAllColorSpaces().size(), 2u);
    // The page records are separate, but the colour space in them is the same object, not a clone.
    EXPECT_EQ(copy.GetPage(1).GetAllColorSpaces().begin()->second, gray);

    UsedDesignResources assigned;
    // Assignment has to bring over both pages and the drawn state of page 1.
    assigned = copy;
    EXPECT_FALSE(assigned.IsEmpty());
    EXPECT_EQ(assigned.GetAllColorSpaces().size(), 2u);
}

TEST(UsedDesignResources, NullResourcesAreRefused) {
    UsedDesignResources root;
    EXPECT_THROW(root.AddColorSpace(nullptr, 1), CommonUtils::Exception);
}
