/*
 * Tests the tree of groups and objects: where children are inserted, how boxes are computed, when
 * a node counts as empty and what a copy carries over. A child's matrix is applied by the group
 * that holds it, so an object or group reports its box in its own coordinates. The kind of a group
 * decides whether a stored box replaces the children's area or is joined with it.
 */
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace ZRN;

namespace {

// The matrix is set on the object and not applied to the path, so the path keeps its plain
// coordinates.
std::shared_ptr<DesignObject> rectObject(float x, float y, float w, float h, const Matrix& matrix = Matrix()) {
    auto path = Path::Create();
    path->AddSegment(PathSegment(PathSegmentRect, x, y, w, h));
    auto object = DesignObject::Create(path);
    object->SetMatrix(matrix);
    return object;
}

void expectBox(const Rect& box, float x0, float y0, float x1, float y1) {
    EXPECT_NEAR(box.x0, x0, 1e-4);
    EXPECT_NEAR(box.y0, y0, 1e-4);
    EXPECT_NEAR(box.x1, x1, 1e-4);
    EXPECT_NEAR(box.y1, y1, 1e-4);
}

} // namespace

TEST(DesignGroup, InsertObjectClampsThePosition) {
    struct Case {
        int position;
        size_t index;
    };
    // A negative position means the front, and one past the end means the end: with three
    // children, 100 lands at index 3.
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{100, 3}}) {
        auto group = DesignGroup::Create(0);
        // These children have no content, so the inserted one can be recognised only by its
        // pointer.
        for (int i = 0; i < 3; ++i)
            group->AddObject(DesignObject::Create(nullptr));
        auto inserted = DesignObject::Create(nullptr);
        group->InsertObject(inserted, c.position);
        ASSERT_EQ(group->GetChildren().size(), 4u);
        EXPECT_EQ(group->GetChildren()[c.index], inserted) << c.position;
    }
    auto empty = DesignGroup::Create(0);
    empty->InsertObject(DesignObject::Create(nullptr), 7);
    EXPECT_EQ(empty->GetChildren().size(), 1u);
}

TEST(DesignGroup, SetChildrenSharesTheChildren) {
    auto group = DesignGroup::Create(0);
    group->AddObject(rectObject(0, 0, 1, 1));
    auto other = DesignGroup::Create(2);
    other->SetChildren(group->GetChildren());
    ASSERT_EQ(other->GetChildren().size(), 1u);
    EXPECT_EQ(other->GetChildren()[0], group->GetChildren()[0]);
    // The group receives a reference to its own list or a copy of it; either way the child must
    // still be there afterwards.
    group->SetChildren(group->GetChildren());
    EXPECT_EQ(group->GetChildren().size(), 1u);
}

TEST(DesignGroup, PageAndFormGroupsReportTheirStoredBox) {
    for (int kind : {2, 3}) {
        auto group = DesignGroup::Create(kind);
        // The child reaches from -50 to 450, well outside the box set below, so a box that still
        // included it would show.
        group->AddObject(rectObject(-50, -50, 500, 500));
        EXPECT_TRUE(group->CalcBoundingBox().x0 < 0) << "no stored box: the children count";
        group->SetBBox(Rect(0, 0, 100, 100));
        expectBox(group->CalcBoundingBox(), 0, 0, 100, 100);
        expectBox(group->GetBoundingBox(), 0, 0, 100, 100);
    }
}

TEST(DesignGroup, OrdinaryAndLayerGroupsIncludeTheirChildren) {
    for (int kind : {0, 1}) {
        auto group = DesignGroup::Create(kind);
        EXPECT_TRUE(group->CalcBoundingBox().IsEmpty());
        group->SetBBox(Rect(0, 0, 10, 10));
        // The child covers 0 to 5 and is moved by 20 and 30, so it ends at 25 and 35. Joined with
        // the stored box of 0 to 10, that makes 0, 0, 25, 35.
        group->AddObject(rectObject(0, 0, 5, 5, Matrix(1, 0, 0, 1, 20, 30)));
        // Children without content add nothing.
        group->AddObject(DesignObject::Create(nullptr));
        expectBox(group->CalcBoundingBox(), 0, 0, 25, 35);
        // The stored box is reported as it was set.
        expectBox(group->GetBoundingBox(), 0, 0, 10, 10);
    }
}

TEST(DesignGroup, RotatedChildrenCountWithAllFourCorners) {
    auto group = DesignGroup::Create(0);
    Matrix rotation;
    rotation.SetRotationDegrees(45);
    group->AddObject(rectObject(0, 0, 10, 10, rotation));
    // Turned by 45 degrees, the corners land at (0, 0), (7.07, 7.07), (0, 14.14) and (-7.07,
    // 7.07). Transforming only two opposite corners, (0, 0) and (10, 10), would give a box of no
    // width.
    const float half = 10 / std::sqrt(2.0f);
    expectBox(group->CalcBoundingBox(), -half, 0, half, 2 * half);

    // The group's own matrix is not applied: the box is in its coordinates.
    group->SetMatrix(Matrix(3, 0, 0, 3, 100, 100));
    expectBox(group->CalcBoundingBox(), -half, 0, half, 2 * half);
}

TEST(DesignGroup, EmptyWhenNoChildDrawsAnything) {
    auto outer = DesignGroup::Create(0);
    EXPECT_TRUE(outer->IsEmpty());
    auto inner = DesignGroup::Create(0);
    outer->AddObject(inner);
    // A group is empty as long as everything below it is, so a nested empty group or an object
    // without content changes nothing, while one path deep inside does.
    EXPECT_TRUE(outer->IsEmpty());
    inner->AddObject(DesignObject::Create(nullptr));
    EXPECT_TRUE(outer->IsEmpty());
    inner->AddObject(rectObject(0, 0, 1, 1));
    EXPECT_FALSE(outer->IsEmpty());
}

TEST(DesignGroup, CopiesTakeEverythingButTheKind) {
    auto group = DesignGroup::Create(1);
    group->SetBBox(Rect(1, 2, 3, 4));
    group->GetPathStyle().fillAlpha = 0.5f;
    group->SetName(u"Layer 1");
    group->SetResolveResult(7);
    group->SetMatrix(Matrix(2, 0, 0, 2, 0, 0));
    group->SetHidden(true);
    group->SetDisplayOnly(true);
    group->SetTag("Artifact");
    group->SetLayerId(4);
    group->AddObject(rectObject(0, 0, 1, 1));

    auto target = DesignGroup::Create(0);
    // The second argument turns sharing off, so the children are copied too and the pointers
    // differ below.
    target->copyContentFrom(group.get(), false);
    // The target keeps the kind it was created with, while CloneAs at the end makes a group of the
    // source's kind.
    EXPECT_EQ(target->GetKind(), 0);
    expectBox(target->GetBoundingBox(), 1, 2, 3, 4);
    EXPECT_EQ(target->GetPathStyle().fillAlpha, 0.5f);
    EXPECT_EQ(target->GetName(), u"Layer 1");
    // The source's index was not set here, so only the result of 7 is carried over.
    EXPECT_EQ(target->GetResolveIndex(), -1);
    EXPECT_EQ(target->GetResolveResult(), 7);
    EXPECT_EQ(target->GetMatrix(), group->GetMatrix());
    EXPECT_TRUE(target->IsHidden());
    EXPECT_TRUE(target->IsDisplayOnly());
    EXPECT_EQ(target->GetTag(), "Artifact");
    EXPECT_EQ(target->GetLayerId(), 4);
    ASSERT_EQ(target->GetChildren().size(), 1u);
    EXPECT_NE(target->GetChildren()[0], group->GetChildren()[0]);

    EXPECT_EQ(BaseObject::CloneAs<DesignGroup>(*group, false)->GetKind(), 1);
}

// The matrix moves the object by 50, yet both boxes stay at the path's own 0, 0, 10, 20. Applying
// it here as well would count it twice inside a group.
TEST(DesignObject, BoxesAreThoseOfTheContent) {
    auto object = rectObject(0, 0, 10, 20, Matrix(1, 0, 0, 1, 50, 50));
    // The object's matrix is for the group to apply.
    expectBox(object->GetBoundingBox(), 0, 0, 10, 20);
    expectBox(object->CalcBoundingBox(), 0, 0, 10, 20);
    EXPECT_FALSE(object->IsEmpty());

    auto empty = DesignObject::Create(nullptr);
    EXPECT_TRUE(empty->GetBoundingBox().IsEmpty());
    EXPECT_TRUE(empty->CalcBoundingBox().IsEmpty());
    EXPECT_TRUE(empty->IsEmpty());
}

TEST(DesignObject, CopiesKeepTagAndLayer) {
    // Page operations of the script work on copies: a copy must stay on its
    // layer and keep its marked-content tag.
    auto object = rectObject(0, 0, 1, 1, Matrix(1, 0, 0, 1, 5, 6));
    object->SetTag("Watermark");
    object->SetLayerId(3);
    object->SetHidden(true);
    // The flag affects only the content: with true, both objects hold the same path, and with
    // false the copy gets its own. Tag, layer, matrix and hidden state are carried over in both
    // cases.
    for (bool share : {false, true}) {
        auto copy = BaseObject::CloneAs<DesignObject>(*object, share);
        EXPECT_EQ(copy->GetTag(), "Watermark") << share;
        EXPECT_EQ(copy->GetLayerId(), 3) << share;
        EXPECT_EQ(copy->GetMatrix(), object->GetMatrix()) << share;
        EXPECT_TRUE(copy->IsHidden()) << share;
        EXPECT_FALSE(copy->IsDisplayOnly()) << share;
        EXPECT_EQ(copy->GetObject() == object->GetObject(), share);
    }
    // A new object has an empty tag, layer -1 and an identity matrix, so the values found on the
    // copies above can't be defaults.
    auto fresh = DesignObject::Create(nullptr);
    EXPECT_EQ(fresh->GetTag(), "");
    EXPECT_EQ(fresh->GetLayerId(), -1);
    EXPECT_TRUE(fresh->GetMatrix().IsIdentity());
}
