/*
 * Checks the infinite line through two points: slope and intercept, squared distance to a point,
 * intersection and normals. Vertical lines have no slope, so they run through all the tests as a
 * case of their own, in which the intercept holds x instead of y.
 */
#include "imaging/Objects/Geom/Line.h"

#include "common/Exception.h"

#include <gtest/gtest.h>

#include <string>

using ZRN::Line;
using ZRN::Point;

namespace {

std::string messageOf(const Line& line, float x) {
    try {
        line.Calculate(x);
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return "no exception";
}

} // namespace

TEST(Line, NearlyVerticalLineIsVerticalAndHasNoY) {
    // The x values differ by only 0.00005, which counts as vertical. The slope then reads 0, so
    // callers must ask IsVertical to tell such a line from a horizontal one.
    Line line(Point(1, 1), Point(1.00005f, 5));
    EXPECT_TRUE(line.IsVertical());
    EXPECT_EQ(line.GetIntercept(), 1);
    EXPECT_EQ(line.GetSlope(), 0);
    EXPECT_EQ(messageOf(line, 1), "Can't calculate vertical line");
}

TEST(Line, SlopeAndIntercept) {
    // The slope is (9 - 5) / (3 - 1) = 2 and the intercept 5 - 2 * 1 = 3, so x = 10 gives 23.
    Line line(Point(1, 5), Point(3, 9));
    EXPECT_FALSE(line.IsVertical());
    EXPECT_FLOAT_EQ(line.GetSlope(), 2);
    EXPECT_FLOAT_EQ(line.GetIntercept(), 3);
    EXPECT_FLOAT_EQ(line.Calculate(10), 23);
}

TEST(Line, SquaredDistances) {
    const Line diagonal(Point(0, 0), Point(2, 2));
    const Line horizontal(Point(0, 3), Point(5, 3));
    const Line vertical(Point(4, 0), Point(4, 9));
    struct Case {
        const char* name;
        const Line& line;
        Point point;
        // Distances are squared: (2, 0) is sqrt(2) from the diagonal, giving 2. The line goes on
        // beyond its two points, so (7, 8) is still 5 above the horizontal one, giving 25.
        float expected;
    } cases[] = {
        {"off the diagonal", diagonal, {2, 0}, 2},
        {"on the diagonal", diagonal, {1, 1}, 0},
        {"above a horizontal", horizontal, {7, 8}, 25},
        {"left of a vertical", vertical, {1, 100}, 9},
        {"on a vertical", vertical, {4, -7}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.line.QDistTo(c.point), c.expected, 1e-4f) << c.name;
}

TEST(Line, Intersections) {
    const Line diagonal(Point(0, 0), Point(2, 2));
    const Line sameDiagonal(Point(5, 5), Point(-1, -1));
    const Line shifted(Point(0, 1), Point(1, 2));
    const Line antiDiagonal(Point(0, 4), Point(4, 0));
    const Line vertical(Point(3, 0), Point(3, 1));
    const Line otherVertical(Point(6, 0), Point(6, 1));
    struct Case {
        const char* name;
        const Line& first;
        // Some cases bind a temporary Line here. Brace initialization of this aggregate keeps it
        // alive as long as the array; a constructor in Case would end that.
        const Line& second;
        bool meet;
        Point at;
    } cases[] = {
        {"crossing", diagonal, antiDiagonal, true, {2, 2}},
        {"parallel and distinct", diagonal, shifted, false, {}},
        {"identical meet at x = 0", diagonal, sameDiagonal, true, {0, 0}},
        {"identical, shifted from the origin", shifted, Line(Point(2, 3), Point(3, 4)), true, {0, 1}},
        {"vertical with sloped", vertical, diagonal, true, {3, 3}},
        {"sloped with vertical", antiDiagonal, vertical, true, {3, 1}},
        {"two distinct verticals", vertical, otherVertical, false, {}},
        {"one vertical twice", vertical, Line(Point(3, 7), Point(3, 9)), true, {3, 0}},
    };
    for (const Case& c : cases) {
        Point point(-99, -99);
        // Identical lines count as meeting. The point reported is the one at x = 0, or at y = 0
        // for verticals, so the shifted pair gives (0, 1).
        ASSERT_EQ(c.first.Intersect(c.second, point), c.meet) << c.name;
        if (c.meet) {
            EXPECT_NEAR(point.x, c.at.x, 1e-5f) << c.name;
            EXPECT_NEAR(point.y, c.at.y, 1e-5f) << c.name;
        }
    }
}

TEST(Line, Normals) {
    Line horizontalNormal = Line(Point(2, 0), Point(2, 5)).GetNormal(Point(7, 3));
    EXPECT_FALSE(horizontalNormal.IsVertical());
    EXPECT_EQ(horizontalNormal.GetSlope(), 0);
    EXPECT_EQ(horizontalNormal.GetIntercept(), 3);

    Line verticalNormal = Line(Point(0, 1), Point(5, 1)).GetNormal(Point(7, 3));
    EXPECT_TRUE(verticalNormal.IsVertical());
    EXPECT_EQ(verticalNormal.GetIntercept(), 7);

    // The slope 2 turns into -1/2, and passing through (2, 1) needs the intercept 1 + 0.5 * 2 = 2.
    Line slopedNormal = Line(Point(0, 0), Point(1, 2)).GetNormal(Point(2, 1));
    EXPECT_FLOAT_EQ(slopedNormal.GetSlope(), -0.5f);
    EXPECT_FLOAT_EQ(slopedNormal.GetIntercept(), 2);
}
