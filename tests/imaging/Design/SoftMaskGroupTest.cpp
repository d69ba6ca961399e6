/*
 * Checks that soft mask and transparency groups take their identifiers from one shared counter,
 * and that a copy gets a new identifier but keeps flags, children and style. Numbers are compared
 * relative to the first, since groups made earlier in the same process also advance the counter.
 */
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Design/DesignTransparencyGroup.h"
#include "imaging/Objects/Path.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZRN;

namespace {

// Accepts both group types through the common reference. If no digits follow the prefix, stol
// throws and the test fails.
long idNumber(const DesignSoftMaskGroup& group) {
    const std::string id = group.GetId();
    EXPECT_EQ(id.substr(0, 2), "SM");
    return std::stol(id.substr(2));
}

} // namespace

TEST(DesignSoftMaskGroup, EveryNewGroupAndCopyTakesTheNextIdentifier) {
    // The creation order fixes the expected numbers; another group made in between would shift
    // them.
    auto mask = DesignSoftMaskGroup::Create();
    auto group = DesignTransparencyGroup::Create();
    auto maskCopy = BaseObject::CloneAs<DesignSoftMaskGroup>(*mask, false);
    auto groupCopy = BaseObject::CloneAs<DesignTransparencyGroup>(*group, false);

    const long first = idNumber(*mask);
    EXPECT_EQ(idNumber(*group), first + 1);
    EXPECT_EQ(idNumber(*maskCopy), first + 2);
    EXPECT_EQ(idNumber(*groupCopy), first + 3);
    EXPECT_EQ(mask->GetKind(), 3);
    EXPECT_EQ(group->GetKind(), 3);
}

TEST(DesignTransparencyGroup, FlagsStartClearAndAreCopiedWithTheChildren) {
    auto group = DesignTransparencyGroup::Create();
    EXPECT_FALSE(group->IsIsolated());
    EXPECT_FALSE(group->IsKnockout());

    auto path = Path::Create();
    path->AddSegment(PathSegment(PathSegmentMoveTo, 0, 0));
    path->AddSegment(PathSegment(PathSegmentLineTo, 1, 1));
    group->AddObject(DesignObject::Create(path));
    group->GetPathStyle().fillAlpha = 0.5f;

    // Runs through all four combinations, so that a copy with the two flags swapped is noticed.
    for (bool isolated : {false, true}) {
        for (bool knockout : {false, true}) {
            group->SetIsolated(isolated);
            group->SetKnockout(knockout);
            auto copy = BaseObject::CloneAs<DesignTransparencyGroup>(*group, false);
            EXPECT_EQ(copy->IsIsolated(), isolated);
            EXPECT_EQ(copy->IsKnockout(), knockout);
            EXPECT_EQ(copy->GetChildren().size(), 1u);
            EXPECT_EQ(copy->GetPathStyle().fillAlpha, 0.5f);
            EXPECT_NE(copy->GetId(), group->GetId());
        }
    }
}
