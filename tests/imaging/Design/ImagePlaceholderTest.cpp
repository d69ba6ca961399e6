/*
 * Checks the size and defaults of an image placeholder, when it counts as empty, and what its copy
 * keeps. A placeholder can hold two groups, the content and the loaded content, and something
 * drawable in either one makes it non-empty. Copying clones both groups but goes on using the same
 * color space.
 */
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/ImagePlaceholder.h"
#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Objects/Path.h"

#include <gtest/gtest.h>

using namespace ZRN;

namespace {

// Builds a group of kind 0 with one object, a line from 0,0 to 10,10. Each call makes a new group,
// so a placeholder that needs two does not get the same one twice.
std::shared_ptr<DesignGroup> groupWithLine() {
    auto path = Path::Create();
    path->AddSegment(PathSegment(PathSegmentMoveTo, 0, 0));
    path->AddSegment(PathSegment(PathSegmentLineTo, 10, 10));
    auto group = DesignGroup::Create(0);
    group->AddObject(DesignObject::Create(path));
    return group;
}

} // namespace

TEST(ImagePlaceholder, TakesItsSizeFromARectangle) {
    auto placeholder = ImagePlaceholder::Create(Rect(10, 20, 110, 70));
    // Only the extent of the rectangle is used: 110 - 10 = 100 wide and 70 - 20 = 50 high.
    EXPECT_EQ(placeholder->GetWidth(), 100);
    EXPECT_EQ(placeholder->GetHeight(), 50);
    EXPECT_TRUE(placeholder->GetVariableName().empty());
    EXPECT_EQ(placeholder->GetColoringMode(), 0);
    EXPECT_EQ(placeholder->GetVerticalAlignment(), 0);
    EXPECT_EQ(placeholder->GetHorizontalAlignment(), 0);
    EXPECT_TRUE(placeholder->GetPathStyle().fillColor.IsEmpty());
    // The bounding box is not the size: it is empty here although the placeholder is 100 by 50.
    EXPECT_TRUE(placeholder->GetBoundingBox().IsEmpty());
    EXPECT_EQ(placeholder->GetGlobalResourceID(), "_");
}

TEST(ImagePlaceholder, IsEmptyUntilSomethingDrawable) {
    auto placeholder = ImagePlaceholder::Create(10, 10);
    EXPECT_TRUE(placeholder->IsEmpty());
    placeholder->SetContentGroup(DesignGroup::Create(0));
    placeholder->SetLoadedContent(DesignGroup::Create(0));
    // Both groups are set but hold no objects, so their presence alone does not count.
    EXPECT_TRUE(placeholder->IsEmpty());

    placeholder->SetContentGroup(groupWithLine());
    EXPECT_FALSE(placeholder->IsEmpty());

    auto loadedOnly = ImagePlaceholder::Create(10, 10);
    loadedOnly->SetLoadedContent(groupWithLine());
    EXPECT_FALSE(loadedOnly->IsEmpty());
}

TEST(ImagePlaceholder, CopyKeepsEveryFieldAndClonesTheContent) {
    auto cmyk = DeviceColorSpace::Create(DeviceColorSpace::Kind::CMYK);
    auto placeholder = ImagePlaceholder::Create(30, 40);
    placeholder->SetVariableName(u"logo");
    placeholder->SetVisibilityVariable(u"showLogo");
    placeholder->SetScript(u"return logo");
    // The mode and the two alignments differ from the 0 of a new placeholder, so a field that the
    // copy missed would show.
    placeholder->SetColoringMode(2);
    placeholder->SetVerticalAlignment(3);
    placeholder->SetHorizontalAlignment(1);
    placeholder->SetImageFile("images/logo.pdf");
    placeholder->GetPathStyle().fillColor = ColorInstance(cmyk);
    placeholder->SetHidden(true);
    placeholder->SetContentGroup(groupWithLine());
    placeholder->SetLoadedContent(groupWithLine());

    auto copy = BaseObject::CloneAs<ImagePlaceholder>(*placeholder, false);
    EXPECT_EQ(copy->GetWidth(), 30);
    EXPECT_EQ(copy->GetHeight(), 40);
    EXPECT_EQ(copy->GetVariableName(), u"logo");
    // Page copies are resolved like their originals.
    EXPECT_EQ(copy->GetVisibilityVariable(), u"showLogo");
    EXPECT_EQ(copy->GetScript(), u"return logo");
    EXPECT_EQ(copy->GetColoringMode(), 2);
    EXPECT_EQ(copy->GetVerticalAlignment(), 3);
    EXPECT_EQ(copy->GetHorizontalAlignment(), 1);
    EXPECT_EQ(copy->GetImageFile(), "images/logo.pdf");
    // The same color space object, although the share flag is false; only the groups are cloned.
    EXPECT_EQ(copy->GetPathStyle().fillColor.GetColorSpace(), cmyk);
    EXPECT_TRUE(copy->IsHidden());
    // These two checks catch a lost group. The inequalities further down would pass with null in
    // the copy.
    ASSERT_TRUE(copy->GetContentGroup());
    ASSERT_TRUE(copy->GetLoadedContent());
    EXPECT_NE(copy->GetContentGroup(), placeholder->GetContentGroup());
    EXPECT_NE(copy->GetLoadedContent(), placeholder->GetLoadedContent());
    EXPECT_EQ(copy->GetContentGroup()->GetChildren().size(), 1u);
}
