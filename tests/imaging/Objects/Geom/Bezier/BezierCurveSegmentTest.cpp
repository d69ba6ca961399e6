/*
 * Checks the line, quadratic and cubic segments through their common interface. Lengths are held
 * against reference values, and the matrix at a distance along the segment against known points
 * and tangents, with and without rotation. Further tests cover wrong point counts, segments
 * without length, coordinates so large that rounding dominates, and clones. Small helpers build
 * the recurring curves and compare matrices or exception messages.
 */
#include "imaging/Objects/Geom/Bezier/CubicBezierCurveSegment.h"
#include "imaging/Objects/Geom/Bezier/LineBezierCurveSegment.h"
#include "imaging/Objects/Geom/Bezier/QuadraticBezierCurveSegment.h"

#include "common/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using ZRN::BezierCurveSegment;
using ZRN::CubicBezierCurveSegment;
using ZRN::LineBezierCurveSegment;
using ZRN::Matrix;
using ZRN::Point;
using ZRN::QuadraticBezierCurveSegment;

namespace {

// The elements come in the order a, b, c, d, e, f, with the translation in the last two. The
// caller must pass six values, since the loop indexes them directly.
void expectMatrix(const Matrix& m, std::vector<float> values, float tolerance) {
    std::vector<float> actual;
    m.ToVector(actual);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(actual[i], values[i], tolerance) << "element " << i;
}

// Gives a fixed text when nothing is thrown, so a missing exception shows up as a readable
// mismatch. Exceptions of other types pass through to the test framework.
std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return "no exception";
}

// The standard four-point approximation of a quarter circle of radius 100.
const float Kappa = 55.228475f;
std::shared_ptr<BezierCurveSegment> quarterCircle() {
    // At its middle both coordinates are (100 + 3 * 100 + 3 * 55.228475) / 8 = 70.71, which is 100
    // / sqrt(2), so the curve meets the true circle there.
    return CubicBezierCurveSegment::Create(Point(100, 0), Point(100, Kappa), Point(Kappa, 100), Point(0, 100));
}

// Its middle is the top: x = (0 + 2 * 50 + 100) / 4 = 50 and y = 2 * 100 / 4 = 50, with a level
// tangent.
std::shared_ptr<BezierCurveSegment> parabola() {
    return QuadraticBezierCurveSegment::Create(Point(0, 0), Point(50, 100), Point(100, 0));
}

} // namespace

TEST(BezierCurveSegment, Lengths) {
    // References from fine polylines in double precision.
    struct Case {
        const char* name;
        std::shared_ptr<BezierCurveSegment> segment;
        float expected;
        // Zero demands an exact result, which the straight and the zero-length segments must give.
        // For the quarter circle, 0.01 is tight enough to tell the cubic's own 157.10167 from the
        // true arc's 157.0796.
        float tolerance;
    } cases[] = {
        {"line 3-4-5", LineBezierCurveSegment::Create(Point(0, 0), Point(3, 4)), 5, 0},
        {"collinear cubic, no split", CubicBezierCurveSegment::Create({{0, 0}, {10, 0}, {20, 0}, {30, 0}}), 30, 0},
        {"collinear quadratic, no split", QuadraticBezierCurveSegment::Create({{0, 0}, {5, 0}, {10, 0}}), 10, 0},
        {"quarter circle", quarterCircle(), 157.10167f, 0.01f},
        {"arch cubic", CubicBezierCurveSegment::Create({{0, 0}, {0, 50}, {100, 50}, {100, 0}}), 139.46569f, 0.01f},
        {"parabola", parabola(), 147.89429f, 0.05f},
        {"cubic without length", CubicBezierCurveSegment::Create({{5, 5}, {5, 5}, {5, 5}, {5, 5}}), 0, 0},
        {"quadratic without length", QuadraticBezierCurveSegment::Create({{5, 5}, {5, 5}, {5, 5}}), 0, 0},
        {"line without length", LineBezierCurveSegment::Create(Point(5, 5), Point(5, 5)), 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.segment->GetLength(), c.expected, c.tolerance) << c.name;
}

TEST(BezierCurveSegment, LengthFarFromTheOriginEnds) {
    // Here float rounding keeps chord and polygon apart however small the
    // pieces get; the halving stops at its depth limit instead of recursing
    // without end. The sum of so many rounded pieces means little, so only
    // its sanity is checked.
    const float far = 1e7f;
    // Floats near 1e7 are 1 apart, so far + 0.3 becomes far and far + 200.7 becomes far + 201.
    auto cubic = CubicBezierCurveSegment::Create(
        {{far, far}, {far + 0.3f, far + 100}, {far + 200.7f, far + 100}, {far + 300, far}});
    EXPECT_TRUE(std::isfinite(cubic->GetLength()));
    // The end points are 300 apart, and no curve is shorter than its chord.
    EXPECT_GE(cubic->GetLength(), 300);
    auto quadratic = QuadraticBezierCurveSegment::Create({{far, far}, {far + 100.3f, far + 77}, {far + 200, far}});
    EXPECT_TRUE(std::isfinite(quadratic->GetLength()));
    EXPECT_GE(quadratic->GetLength(), 200);
}

TEST(BezierCurveSegment, WrongPointCountsAreRefused) {
    // Three points fit only the quadratic, so they serve to refuse the line, which takes two, and
    // the cubic, which takes four. The quadratic gets a single point instead.
    std::vector<Point> three = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_EQ(failureOf([&] { LineBezierCurveSegment::Create(three); }), "Invalid control points count 3");
    EXPECT_EQ(failureOf([&] { CubicBezierCurveSegment::Create(three); }), "Invalid control points count 3");
    EXPECT_EQ(failureOf([&] { QuadraticBezierCurveSegment::Create({{0, 0}}); }), "Invalid control points count 1");
}

TEST(BezierCurveSegment, LinePlacing) {
    auto up = LineBezierCurveSegment::Create(Point(2, 0), Point(2, 10));
    expectMatrix(up->GetMatrixAt(5, false), {1, 0, 0, 1, 2, 5}, 0);
    expectMatrix(up->GetMatrixAt(5, true), {0, 1, -1, 0, 2, 5}, 1e-6f);
    // Beyond the end the line goes on.
    expectMatrix(up->GetMatrixAt(15, false), {1, 0, 0, 1, 2, 15}, 1e-5f);

    // Turned first, then moved: the object's x axis points up the segment.
    float x = 0, y = 0;
    // The point (1, 0) turns to (0, 1) and then moves by (2, 5) to (2, 6). Moving first and
    // turning afterwards would end elsewhere.
    up->GetMatrixAt(5, true).Transform(1, 0, x, y);
    EXPECT_NEAR(x, 2, 1e-6f);
    EXPECT_NEAR(y, 6, 1e-6f);

    auto diagonal = LineBezierCurveSegment::Create(Point(0, 0), Point(3, 4));
    // The direction is (3, 4) / 5 = (0.6, 0.8), and 2.5 is half the length, so the place is the
    // midpoint (1.5, 2).
    expectMatrix(diagonal->GetMatrixAt(2.5f, true), {0.6f, 0.8f, -0.8f, 0.6f, 1.5f, 2}, 1e-6f);

    // A line without length has no direction, and the result is the plain identity: it does not
    // even move to (5, 5). Curves without length differ, see CurvesWithoutLengthStayAtTheirStart.
    auto point = LineBezierCurveSegment::Create(Point(5, 5), Point(5, 5));
    for (float distance : {0.f, 3.f, -2.f}) {
        EXPECT_TRUE(point->GetMatrixAt(distance, false).IsIdentity());
        EXPECT_TRUE(point->GetMatrixAt(distance, true).IsIdentity());
    }
}

TEST(BezierCurveSegment, CurvePlacingByArcLength) {
    // Halfway along a symmetric curve is its middle, with the tangent there.
    auto arc = quarterCircle();
    const float diagonal = 100 / std::sqrt(2.f);
    // The tangent at the middle points up and to the left at 135 degrees, so its cosine is -half
    // and its sine half.
    const float half = std::sqrt(0.5f);
    expectMatrix(arc->GetMatrixAt(arc->GetLength() / 2, false), {1, 0, 0, 1, diagonal, diagonal}, 0.05f);
    expectMatrix(arc->GetMatrixAt(arc->GetLength() / 2, true), {-half, half, -half, -half, diagonal, diagonal},
                 0.001f);
    // At distance 0 the tangent runs from (100, 0) to the first control point straight above it,
    // which gives a quarter turn.
    expectMatrix(arc->GetMatrixAt(0, true), {0, 1, -1, 0, 100, 0}, 1e-6f);
    expectMatrix(arc->GetMatrixAt(arc->GetLength(), false), {1, 0, 0, 1, 0, 100}, 0.01f);

    auto top = parabola();
    expectMatrix(top->GetMatrixAt(top->GetLength() / 2, true), {1, 0, 0, 1, 50, 50}, 0.05f);

    // Straight cubic: arc length and x agree.
    auto straight = CubicBezierCurveSegment::Create({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    // Evenly spaced control points make x = 30t, so distance 7 must come out at x = 7. The
    // tolerance leaves room for finding t numerically.
    expectMatrix(straight->GetMatrixAt(7, true), {1, 0, 0, 1, 7, 0}, 0.002f);
}

TEST(BezierCurveSegment, CurvesWithoutLengthStayAtTheirStart) {
    auto cubic = CubicBezierCurveSegment::Create({{5, 6}, {5, 6}, {5, 6}, {5, 6}});
    auto quadratic = QuadraticBezierCurveSegment::Create({{5, 6}, {5, 6}, {5, 6}});
    for (const auto& segment : std::vector<std::shared_ptr<BezierCurveSegment>>{cubic, quadratic}) {
        // The translation to the start remains, and asking for rotation changes nothing because
        // there is no tangent to turn to. Distance 1 lies beyond the zero length and must not
        // matter either.
        for (bool rotate : {false, true}) {
            std::vector<float> values;
            segment->GetMatrixAt(1, rotate).ToVector(values);
            EXPECT_EQ(values, (std::vector<float>{1, 0, 0, 1, 5, 6}));
        }
    }
}

TEST(BezierCurveSegment, ClonesAreOfTheSameKindAndMeasure) {
    std::vector<std::shared_ptr<BezierCurveSegment>> segments = {
        LineBezierCurveSegment::Create(Point(0, 0), Point(3, 4)), parabola(), quarterCircle()};
    for (const auto& segment : segments) {
        auto copy = ZRN::BaseObject::CloneAs<BezierCurveSegment>(*segment, false);
        ASSERT_NE(copy, segment);
        EXPECT_EQ(typeid(*copy), typeid(*segment));
        EXPECT_EQ(copy->GetLength(), segment->GetLength());
        ASSERT_EQ(copy->GetControlPoints().size(), segment->GetControlPoints().size());
        // All three distances lie within the shortest segment, the line of length 5. Equal
        // matrices also vouch for the control points, of which only the number is compared above.
        for (float distance : {0.f, 1.f, 4.5f}) {
            std::vector<float> a, b;
            copy->GetMatrixAt(distance, true).ToVector(a);
            segment->GetMatrixAt(distance, true).ToVector(b);
            EXPECT_EQ(a, b);
        }
    }
}
