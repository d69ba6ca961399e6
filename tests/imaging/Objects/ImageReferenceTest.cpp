/*
 * Checks that an ImageReference answers with its own declared size and names, and what a clone of
 * it carries over. The same reference is queried before and after content is attached, and cloned
 * in the same two states.
 */
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Objects/ImageReference.h"

#include <gtest/gtest.h>

using namespace ZRN;

TEST(ImageReference, ReportsItsSizeWhateverItsContent) {
    auto reference = ImageReference::Create("ABC", "logo.tif", 300, 200, 1);
    for (bool withContent : {false, true}) {
        if (withContent) {
            auto content = DesignGroup::Create(0);
            // The content is far smaller than the declared 300 by 200, so a box taken from the
            // content would show up as 5 by 5.
            content->SetBBox(Rect(0, 0, 5, 5));
            reference->SetContent(content);
        }
        Rect box = reference->GetBoundingBox();
        EXPECT_EQ(box.x0, 0);
        EXPECT_EQ(box.y0, 0);
        EXPECT_EQ(box.x1, 300);
        EXPECT_EQ(box.y1, 200);
        EXPECT_EQ(reference->CalcBoundingBox().x1, 300);
    }
    EXPECT_EQ(reference->GetGlobalResourceID(), "_");
}

TEST(ImageReference, CopyKeepsTheStyleAndClonesTheContent) {
    auto rgb = DeviceColorSpace::Create(DeviceColorSpace::Kind::RGB);
    auto reference = ImageReference::Create("ABC", "logo.tif", 30, 20, 2);
    reference->GetPathStyle().fillColor = ColorInstance(rgb);
    auto copy = BaseObject::CloneAs<ImageReference>(*reference, false);
    EXPECT_EQ(copy->GetIdentifier(), "ABC");
    EXPECT_EQ(copy->GetFile(), "logo.tif");
    EXPECT_EQ(copy->GetWidth(), 30);
    EXPECT_EQ(copy->GetHeight(), 20);
    EXPECT_EQ(copy->GetColoringMode(), 2);
    // The colour space is compared as a pointer: the clone refers to the same space object and
    // does not build its own.
    EXPECT_EQ(copy->GetPathStyle().fillColor.GetColorSpace(), rgb);
    EXPECT_FALSE(copy->GetContent());

    reference->SetContent(DesignGroup::Create(0));
    copy = BaseObject::CloneAs<ImageReference>(*reference, true);
    ASSERT_TRUE(copy->GetContent());
    // Different pointers show that the clone has a group of its own, so changes to one group's
    // object list need not reach the other.
    EXPECT_NE(copy->GetContent(), reference->GetContent());
}
