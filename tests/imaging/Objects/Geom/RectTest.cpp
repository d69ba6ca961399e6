/*
 * Pins down the edge arithmetic of Rect and the distance functions of Point with exact float
 * comparison, since the inputs are small whole numbers. Tables hold the emptiness, intersection
 * and union cases, while the moves run as one sequence in which each result feeds the next call. A
 * recurring rule is that corners may come in reversed order, and that a rectangle without width or
 * height counts as empty.
 */
#include "imaging/Objects/Geom/Point.h"
#include "imaging/Objects/Geom/Rect.h"

#include "common/Exception.h"

#include <gtest/gtest.h>

#include <vector>

using ZRN::Point;
using ZRN::Rect;

namespace {

void expectRect(const Rect& r, float x0, float y0, float x1, float y1) {
    EXPECT_EQ(r.x0, x0);
    EXPECT_EQ(r.y0, y0);
    EXPECT_EQ(r.x1, x1);
    EXPECT_EQ(r.y1, y1);
}

} // namespace

// Size is the distance between the edges whatever their order, so Rect(5, 5, 0, 2) measures 5 by
// 3. One zero side is enough to make a rectangle empty.
TEST(Rect, EmptinessUsesAbsoluteSizes) {
    struct Case {
        Rect rect;
        bool empty;
    } cases[] = {
        {Rect(), true},
        {Rect(0, 0, 0, 5), true},
        {Rect(0, 0, 5, 0), true},
        {Rect(5, 5, 0, 0), false},
        {Rect(0, 0, 1, 1), false},
        {Rect(3, 4), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rect.IsEmpty(), c.empty) << c.rect.x0 << " " << c.rect.y0 << " " << c.rect.x1 << " " << c.rect.y1;
    EXPECT_EQ(Rect(5, 5, 0, 2).Width(), 5);
    EXPECT_EQ(Rect(5, 5, 0, 2).Height(), 3);
}

TEST(Rect, Intersections) {
    struct Case {
        Rect a;
        Rect b;
        Rect expected;
    } cases[] = {
        {Rect(0, 0, 10, 10), Rect(5, 5, 15, 15), Rect(5, 5, 10, 10)},
        // No overlap: collapses at the new lower-left corner.
        {Rect(0, 0, 10, 10), Rect(20, 20, 30, 30), Rect(20, 20, 20, 20)},
        // Touching: the zero-width strip stays, and is empty.
        {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), Rect(10, 0, 10, 10)},
        // An empty operand collapses the receiver at its own corner.
        {Rect(1, 2, 10, 10), Rect(), Rect(1, 2, 1, 2)},
        {Rect(1, 2, 1, 10), Rect(0, 0, 5, 5), Rect(1, 2, 1, 2)},
    };
    for (const Case& c : cases) {
        // Intersect changes its receiver, so the table entry is copied first.
        Rect r = c.a;
        r.Intersect(c.b);
        expectRect(r, c.expected.x0, c.expected.y0, c.expected.x1, c.expected.y1);
    }
    Rect touching(0, 0, 10, 10);
    touching.Intersect(Rect(10, 0, 20, 10));
    EXPECT_TRUE(touching.IsEmpty());
}

// An empty operand is ignored even when it lies elsewhere: Rect(5, 5, 5, 9) has no width, so it
// does not stretch the result to x 5 or y 9.
TEST(Rect, Unions) {
    struct Case {
        Rect a;
        Rect b;
        Rect expected;
    } cases[] = {
        {Rect(), Rect(1, 2, 3, 4), Rect(1, 2, 3, 4)},
        {Rect(1, 2, 3, 4), Rect(), Rect(1, 2, 3, 4)},
        {Rect(1, 2, 3, 4), Rect(5, 5, 5, 9), Rect(1, 2, 3, 4)},
        {Rect(0, 0, 1, 1), Rect(2, -2, 3, 3), Rect(0, -2, 3, 3)},
    };
    for (const Case& c : cases) {
        Rect r = c.a;
        r.Union(c.b);
        expectRect(r, c.expected.x0, c.expected.y0, c.expected.x1, c.expected.y1);
    }
}

TEST(Rect, Moves) {
    Rect moved(5, 5, 0, 0);
    // MoveTo also puts reversed corners in order: the 5 by 5 size is kept and laid out upwards
    // from (10, 10).
    moved.MoveTo(10, 10);
    expectRect(moved, 10, 10, 15, 15);

    Rect r(1, 2, 3, 4);
    r.Offset(1, -1);
    expectRect(r, 2, 1, 4, 3);
    r.SetSize(10, 20);
    expectRect(r, 2, 1, 12, 21);
    r.Grow(1, 2, 3, 4);
    expectRect(r, 1, -1, 15, 25);
    // Inflate takes totals, half for each side: 2 and 4 move the edges by 1 and 2, whereas Grow
    // takes one amount per edge.
    r.Inflate(2, 4);
    expectRect(r, 0, -3, 16, 27);
    r.Clear();
    expectRect(r, 0, 0, 0, 0);

    EXPECT_TRUE(Rect(0, 0, 10, 10).Contains(Rect(0, 0, 10, 10)));
    EXPECT_TRUE(Rect(0, 0, 10, 10).Contains(Rect(1, 1, 2, 2)));
    EXPECT_FALSE(Rect(0, 0, 10, 10).Contains(Rect(1, 1, 11, 2)));
}

TEST(Rect, FromVector) {
    expectRect(Rect(std::vector<float>{1, 2, 3, 4}), 1, 2, 3, 4);
    try {
        Rect(std::vector<float>{1, 2, 3});
        FAIL() << "no exception";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Bad rect array");
    }
}

TEST(Point, Distances) {
    Point a(1, 1);
    Point b(4, 5);
    EXPECT_EQ(a.DistanceTo(b), 5);
    EXPECT_EQ(a.QDistanceTo(b), 25);
    EXPECT_EQ(b.DistanceTo(a), 5);
}
