/*
 * Compares the exact path segments made for lines and rectangles, in order and with their
 * coordinates. Three short helpers build the expected segments. A rectangle can be made from a
 * centre and a size or from a Rect, and both forms give four sides drawn as lines before the
 * close.
 */
#include "imaging/Design/CommonShape.h"
#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Objects/Path.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZRN;

namespace {

const PathSegment M(float x, float y) {
    return PathSegment(PathSegmentMoveTo, x, y);
}
const PathSegment L(float x, float y) {
    return PathSegment(PathSegmentLineTo, x, y);
}
const PathSegment Z() {
    return PathSegment(PathSegmentClosePath);
}

} // namespace

TEST(CommonShape, LineIsAMoveAndALineInTheDefaultStyle) {
    auto line = CommonShape::CreateLine(1, 2, 3, 4);
    EXPECT_EQ(line->GetSegments(), (std::vector<PathSegment>{M(1, 2), L(3, 4)}));
    EXPECT_TRUE(line->GetPathStyle().strokeColor.IsEmpty());
    EXPECT_EQ(line->GetPathStyle().lineWidth, 1.0f);
}

TEST(CommonShape, RectangleReturnsToItsFirstCornerBeforeClosing) {
    auto rectangle = CommonShape::CreateRectangle(50, 50, 20, 10);
    // The first two arguments are the centre: 50 with width 20 spans 40 to 60, and 50 with height
    // 10 spans 45 to 55.
    EXPECT_EQ(rectangle->GetSegments(),
              (std::vector<PathSegment>{M(40, 45), L(60, 45), L(60, 55), L(40, 55), L(40, 45), Z()}));
}

TEST(CommonShape, RectangleOfARectIgnoresTheOrderOfItsCorners) {
    const std::vector<PathSegment> expected{M(0, 0), L(100, 0), L(100, 50), L(0, 50), L(0, 0), Z()};
    // The same area is given from each of its four corners, and the path must start at the lowest
    // x and y each time.
    for (const Rect& rect : {Rect(0, 0, 100, 50), Rect(100, 0, 0, 50), Rect(0, 50, 100, 0), Rect(100, 50, 0, 0)}) {
        auto rectangle = CommonShape::CreateRectangle(rect);
        EXPECT_EQ(rectangle->GetSegments(), expected) << rect.x0 << " " << rect.y0 << " " << rect.x1 << " " << rect.y1;
    }
}
