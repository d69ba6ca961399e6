/*
 * Checks how a curve is built from path segments and how long it then is. Each test feeds one or
 * more paths to AddPath and looks at the kinds, control points and lengths of the resulting
 * segments. The curve keeps a current point between calls, so the order of the paths matters,
 * while a clone begins with a current point of its own.
 */
#include "imaging/Objects/Geom/Bezier/BezierCurve.h"

#include "imaging/Objects/Geom/Bezier/CubicBezierCurveSegment.h"
#include "imaging/Objects/Geom/Bezier/LineBezierCurveSegment.h"
#include "imaging/Objects/Geom/Bezier/QuadraticBezierCurveSegment.h"
#include "imaging/Objects/Path.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

using ZRN::BezierCurve;
using ZRN::BezierCurveSegment;
using ZRN::CubicBezierCurveSegment;
using ZRN::LineBezierCurveSegment;
using ZRN::Path;
using ZRN::PathSegment;
using ZRN::Point;
using ZRN::QuadraticBezierCurveSegment;

namespace {

std::shared_ptr<Path> pathOf(const std::vector<PathSegment>& segments) {
    std::shared_ptr<Path> path = Path::Create();
    path->SetSegments(segments);
    return path;
}

// Compares the points exactly, since they should pass from path to segment without arithmetic. The
// size check comes first and leaves this helper on a mismatch, so the loop can't index past the
// end.
void expectPoints(const BezierCurveSegment& segment, const std::vector<Point>& points) {
    const std::vector<Point>& actual = segment.GetControlPoints();
    ASSERT_EQ(actual.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(actual[i].x, points[i].x) << "point " << i;
        EXPECT_EQ(actual[i].y, points[i].y) << "point " << i;
    }
}

} // namespace

TEST(BezierCurve, ClosingAddsNoLine) {
    auto curve = BezierCurve::Create();
    // The line from (0, 0) to (3, 4) has length 5. A closing line back to the start would show as
    // a second segment and a total of 10.
    curve->AddPath(*pathOf({PathSegment(ZRN::PathSegmentMoveTo, 0, 0), PathSegment(ZRN::PathSegmentLineTo, 3, 4),
                            PathSegment(ZRN::PathSegmentClosePath)}));
    ASSERT_EQ(curve->GetSegments().size(), 1u);
    EXPECT_EQ(typeid(*curve->GetSegments()[0]), typeid(LineBezierCurveSegment));
    EXPECT_EQ(curve->GetSegments()[0]->GetLength(), 5);
    EXPECT_EQ(curve->GetLength(), 5);
}

TEST(BezierCurve, SegmentKindsFromPathSegments) {
    auto curve = BezierCurve::Create();
    curve->AddPath(*pathOf({
        PathSegment(ZRN::PathSegmentLineTo, 3, 4),  // no move: starts at (0, 0)
        PathSegment(ZRN::PathSegmentMoveTo, 10, 10),
        PathSegment(ZRN::PathSegmentCurveTo, 11, 12, 13, 14, 15, 16),
        // A "y" curve is taken as the quadratic with its first control point.
        PathSegment(ZRN::PathSegmentRCurveTo, 20, 21, 22, 23),
        PathSegment(ZRN::PathSegmentLineTo, 30, 31),
    }));
    const auto& segments = curve->GetSegments();
    // Five path segments give four curve segments: the move only sets the point where the cubic
    // starts. From then on each segment starts where the one before it ended.
    ASSERT_EQ(segments.size(), 4u);
    EXPECT_EQ(typeid(*segments[0]), typeid(LineBezierCurveSegment));
    expectPoints(*segments[0], {{0, 0}, {3, 4}});
    EXPECT_EQ(typeid(*segments[1]), typeid(CubicBezierCurveSegment));
    expectPoints(*segments[1], {{10, 10}, {11, 12}, {13, 14}, {15, 16}});
    EXPECT_EQ(typeid(*segments[2]), typeid(QuadraticBezierCurveSegment));
    expectPoints(*segments[2], {{15, 16}, {20, 21}, {22, 23}});
    EXPECT_EQ(typeid(*segments[3]), typeid(LineBezierCurveSegment));
    expectPoints(*segments[3], {{22, 23}, {30, 31}});

    // Added up in curve order and compared without a tolerance, so the curve's length must be the
    // plain float sum of its segments.
    float sum = 0;
    for (const auto& segment : segments)
        sum += segment->GetLength();
    EXPECT_EQ(curve->GetLength(), sum);
}

TEST(BezierCurve, CurrentPointCarriesOverBetweenPaths) {
    auto curve = BezierCurve::Create();
    curve->AddPath(*pathOf({PathSegment(ZRN::PathSegmentMoveTo, 0, 0), PathSegment(ZRN::PathSegmentLineTo, 10, 0)}));
    // There is no move in this path, so its line starts at (10, 0), where the path before it
    // ended.
    curve->AddPath(*pathOf({PathSegment(ZRN::PathSegmentLineTo, 10, 10)}));
    // A lone move adds neither a segment nor the gap to (50, 50), so the total stays 10 + 10 = 20.
    curve->AddPath(*pathOf({PathSegment(ZRN::PathSegmentMoveTo, 50, 50)}));
    ASSERT_EQ(curve->GetSegments().size(), 2u);
    expectPoints(*curve->GetSegments()[1], {{10, 0}, {10, 10}});
    EXPECT_EQ(curve->GetLength(), 20);
}

TEST(BezierCurve, CollinearCubicHasItsChordLength) {
    auto curve = BezierCurve::Create();
    curve->AddPath(*pathOf({PathSegment(ZRN::PathSegmentMoveTo, 0, 0),
                            PathSegment(ZRN::PathSegmentCurveTo, 10, 0, 20, 0, 30, 0)}));
    // The control points lie in order on the chord, so the curve runs straight from 0 to 30 and
    // the result must be exact.
    EXPECT_EQ(curve->GetLength(), 30);
}

TEST(BezierCurve, EmptyCurveHasNoLength) {
    EXPECT_EQ(BezierCurve::Create()->GetLength(), 0);
}

TEST(BezierCurve, CloneHoldsCopiesOfTheSegments) {
    auto curve = BezierCurve::Create();
    curve->AddPath(*pathOf({PathSegment(ZRN::PathSegmentMoveTo, 0, 0), PathSegment(ZRN::PathSegmentLineTo, 3, 4),
                            PathSegment(ZRN::PathSegmentCurveTo, 3, 10, 10, 10, 10, 4)}));
    auto copy = ZRN::BaseObject::CloneAs<BezierCurve>(*curve, false);
    ASSERT_EQ(copy->GetSegments().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Different pointers but equal dynamic types: the segments are copied, not shared, and
        // each copy keeps its kind.
        EXPECT_NE(copy->GetSegments()[i], curve->GetSegments()[i]);
        EXPECT_EQ(typeid(*copy->GetSegments()[i]), typeid(*curve->GetSegments()[i]));
    }
    EXPECT_EQ(copy->GetLength(), curve->GetLength());

    // The copy starts afresh at (0, 0) and grows on its own.
    copy->AddPath(*pathOf({PathSegment(ZRN::PathSegmentLineTo, 0, 7)}));
    // The source's current point is (10, 4) by now. Had the clone taken it over, the new line
    // would start there.
    expectPoints(*copy->GetSegments()[2], {{0, 0}, {0, 7}});
    // The source still has two segments, so the two curves don't share their list.
    EXPECT_EQ(curve->GetSegments().size(), 2u);
}
