/*
 * Checks that a shading fill takes its bounding box from its shading, and what a clone keeps in
 * common with its source. The shading stays the same object in both clone modes, while the clip is
 * duplicated.
 */
#include "imaging/ColorManagement/Shadings/AxialShading.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/ShadingFill.h"

#include <gtest/gtest.h>

using namespace ZRN;

TEST(ShadingFill, BoxIsTheShadingsBox) {
    auto fill = ShadingFill::Create();
    EXPECT_FALSE(fill->GetShading());
    EXPECT_FALSE(fill->GetClip());
    EXPECT_TRUE(fill->GetBoundingBox().IsEmpty());

    auto shading = AxialShading::Create();
    fill->SetShading(shading);
    EXPECT_TRUE(fill->GetBoundingBox().IsEmpty());
    // The box is set after the shading was handed over, so the fill has to read it from the
    // shading on request.
    shading->SetBBox(Rect(1, 2, 30, 40));
    Rect box = fill->GetBoundingBox();
    EXPECT_EQ(box.x0, 1);
    EXPECT_EQ(box.y0, 2);
    EXPECT_EQ(box.x1, 30);
    EXPECT_EQ(box.y1, 40);
    EXPECT_EQ(fill->GetGlobalResourceID(), "_");
}

TEST(ShadingFill, CopySharesTheShadingAndClonesTheClip) {
    auto fill = ShadingFill::Create();
    auto shading = AxialShading::Create();
    auto clip = Path::Create();
    clip->AddSegment(PathSegment(PathSegmentRect, 0, 0, 10, 10));
    fill->SetShading(shading);
    fill->SetClip(clip);

    for (bool share : {false, true}) {
        auto copy = BaseObject::CloneAs<ShadingFill>(*fill, share);
        EXPECT_EQ(copy->GetShading(), shading);
        ASSERT_TRUE(copy->GetClip());
        EXPECT_NE(copy->GetClip(), fill->GetClip());
        // The clip is cast back to Path to compare segments: different objects, equal content.
        auto copiedClip = std::dynamic_pointer_cast<Path>(copy->GetClip());
        ASSERT_TRUE(copiedClip);
        EXPECT_EQ(copiedClip->GetSegments(), clip->GetSegments());
    }
}
