/*
 * Checks how an iterator turns a distance along a curve into a segment and a distance within that
 * segment. Most tests share a fixture curve of two joined lines. They place an iterator on it with
 * SetPosition or Move, then read back the segment, the local position or the matrix there.
 * Wrapping, counting back from the end, refusal, rounding and cloning are covered in turn.
 */
#include "imaging/Objects/Geom/Bezier/BezierCurveIterator.h"

#include "common/Exception.h"
#include "imaging/Objects/Geom/Bezier/BezierCurve.h"
#include "imaging/Objects/Geom/Bezier/LineBezierCurveSegment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ZRN::BezierCurve;
using ZRN::BezierCurveIterator;
using ZRN::LineBezierCurveSegment;
using ZRN::Point;

namespace {

// A line of length 10 along x, then one of length 5 upwards: 15 in all.
class BezierCurveIteratorTest : public testing::Test {
protected:
    // The member initializers below run before this body, so the curve and both segments already
    // exist. The order of the calls matters: first covers 0 to 10 and second covers 10 to 15.
    BezierCurveIteratorTest() {
        curve->AddSegment(first);
        curve->AddSegment(second);
    }

    // 0 or 1 for the segment the iterator is on, -1 for none.
    int segmentIndex(const BezierCurveIterator& iterator) const {
        // Compares pointers, not points, so a segment of a cloned curve gives -1 just as no
        // segment does.
        if (iterator.GetCurrentSegment() == first)
            return 0;
        if (iterator.GetCurrentSegment() == second)
            return 1;
        return -1;
    }

    std::shared_ptr<LineBezierCurveSegment> first = LineBezierCurveSegment::Create(Point(0, 0), Point(10, 0));
    std::shared_ptr<LineBezierCurveSegment> second = LineBezierCurveSegment::Create(Point(10, 0), Point(10, 5));
    std::shared_ptr<BezierCurve> curve = BezierCurve::Create();
};

std::vector<float> valuesOf(const ZRN::Matrix& matrix) {
    std::vector<float> values;
    matrix.ToVector(values);
    return values;
}

} // namespace

// Negative positions count back from the end, and the side a boundary is reached from decides the
// segment. Position 10 is the start of the second line, but -5, the same point, is the end of the
// first. Likewise, with wrapping, 15 lands on the start of the curve and -15 on its end. For 27,
// one lap of 15 leaves 12, which is 2 into the second line.
TEST_F(BezierCurveIteratorTest, Positions) {
    struct Case {
        bool wrap;
        float position;
        int segment;  // -1: refused
        float local;
    } cases[] = {
        {false, 0, 0, 0},
        {false, 10, 1, 0},
        {false, 14.9f, 1, 4.9f},
        {false, 15, -1, 0},
        {false, -1, 1, 4},
        {false, -5, 0, 10},
        {false, -6, 0, 9},
        {false, -15, -1, 0},
        {true, 0, 0, 0},
        {true, 15, 0, 0},
        {true, 27, 1, 2},
        {true, 30, 0, 0},
        {true, -1, 1, 4},
        {true, -5, 0, 10},
        {true, -6, 0, 9},
        {true, -15, 1, 5},
        {true, -16, 1, 4},
        {true, -30, 1, 5},
        // Far out, where summing the length round and round would stall.
        {true, 1e9f, 1, 0},
        {true, -1e9f, 0, 5},
    };
    for (const Case& c : cases) {
        // A fresh iterator for each case, so a refused position has no earlier place to keep and
        // the segment must be null.
        BezierCurveIterator iterator(curve, c.wrap);
        std::string name = std::string(c.wrap ? "wrap " : "no wrap ") + std::to_string(c.position);
        ASSERT_EQ(iterator.SetPosition(c.position), c.segment >= 0) << name;
        if (c.segment < 0) {
            EXPECT_EQ(iterator.GetCurrentSegment(), nullptr) << name;
            continue;
        }
        EXPECT_EQ(segmentIndex(iterator), c.segment) << name;
        EXPECT_NEAR(iterator.GetLocalPosition(), c.local, 1e-5f) << name;
        // The position reads back as it was given, not reduced by the laps: 27 stays 27.
        EXPECT_EQ(iterator.GetPosition(), c.position) << name;
    }
}

// Without wrapping, 13 + 3 = 16 lies past the end at 15, so the move fails and position, local
// position and segment all stay. The later move of -4 then starts from 13 and reaches 9.
TEST_F(BezierCurveIteratorTest, RefusedMoveKeepsThePlace) {
    BezierCurveIterator iterator(curve, false);
    ASSERT_TRUE(iterator.SetPosition(13));
    EXPECT_FALSE(iterator.Move(3));
    EXPECT_EQ(iterator.GetPosition(), 13);
    EXPECT_EQ(iterator.GetLocalPosition(), 3);
    EXPECT_EQ(segmentIndex(iterator), 1);
    EXPECT_TRUE(iterator.Move(-4));
    EXPECT_EQ(iterator.GetPosition(), 9);
    EXPECT_EQ(segmentIndex(iterator), 0);
}

TEST_F(BezierCurveIteratorTest, MatrixAtThePosition) {
    BezierCurveIterator iterator(curve, true);
    // No position has been set yet, so asking for a matrix must throw.
    try {
        iterator.GetMatrix(false);
        ADD_FAILURE() << "no exception";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Invalid iterator state");
    }
    ASSERT_TRUE(iterator.SetPosition(27));
    // 27 wraps to 12, which is 2 up the second line from (10, 0). The flag adds the turn to the
    // line's direction, here a quarter turn.
    EXPECT_EQ(valuesOf(iterator.GetMatrix(false)), (std::vector<float>{1, 0, 0, 1, 10, 2}));
    EXPECT_EQ(valuesOf(iterator.GetMatrix(true)), (std::vector<float>{0, 1, -1, 0, 10, 2}));
}

TEST_F(BezierCurveIteratorTest, CurveLength) {
    EXPECT_EQ(BezierCurveIterator(curve, false).GetCurveLength(), 15);
    EXPECT_EQ(BezierCurveIterator(nullptr, true).GetCurveLength(), 0);
}

// Even position 0 is refused here, though a curve with length accepts it: there is no segment with
// length to stand on, and no lap to wrap by.
TEST_F(BezierCurveIteratorTest, CurvesWithoutLengthHoldNoPosition) {
    auto empty = BezierCurve::Create();
    auto points = BezierCurve::Create();
    points->AddSegment(LineBezierCurveSegment::Create(Point(1, 1), Point(1, 1)));
    points->AddSegment(LineBezierCurveSegment::Create(Point(2, 2), Point(2, 2)));
    for (bool wrap : {false, true}) {
        for (float position : {0.f, 1.f, -1.f}) {
            EXPECT_FALSE(BezierCurveIterator(empty, wrap).SetPosition(position));
            EXPECT_FALSE(BezierCurveIterator(points, wrap).SetPosition(position));
            EXPECT_FALSE(BezierCurveIterator(nullptr, wrap).SetPosition(position));
        }
    }
}

TEST_F(BezierCurveIteratorTest, SegmentsWithoutLengthAreSkipped) {
    auto withPoint = BezierCurve::Create();
    withPoint->AddSegment(first);
    withPoint->AddSegment(LineBezierCurveSegment::Create(Point(10, 0), Point(10, 0)));
    withPoint->AddSegment(second);
    BezierCurveIterator iterator(withPoint, false);
    // The first line ends at 10, the point sits at 10 and the second line starts there. Counting
    // forward must give the second line and counting back the first, never the point between them.
    ASSERT_TRUE(iterator.SetPosition(10));
    EXPECT_EQ(iterator.GetCurrentSegment(), second);
    ASSERT_TRUE(iterator.SetPosition(-5));
    EXPECT_EQ(iterator.GetCurrentSegment(), first);
    EXPECT_EQ(iterator.GetLocalPosition(), 10);
}

TEST_F(BezierCurveIteratorTest, ClonesAreIndependent) {
    auto source = std::make_shared<BezierCurveIterator>(curve, false);
    auto unset = source->Clone();
    EXPECT_EQ(unset->GetCurrentSegment(), nullptr);

    ASSERT_TRUE(source->SetPosition(12));
    auto copy = source->Clone();
    EXPECT_EQ(copy->GetPosition(), 12);
    EXPECT_EQ(copy->GetLocalPosition(), 2);
    // The same place on a copy of the curve.
    ASSERT_NE(copy->GetCurrentSegment(), nullptr);
    // The check above rules out null, so -1 here means a segment that is neither of the fixture's
    // own.
    EXPECT_EQ(segmentIndex(*copy), -1);
    EXPECT_EQ(valuesOf(copy->GetMatrix(true)), valuesOf(source->GetMatrix(true)));

    ASSERT_TRUE(copy->Move(-10));
    EXPECT_EQ(source->GetPosition(), 12);
    EXPECT_EQ(segmentIndex(*source), 1);

    // The source shares the fixture's curve and sees the added 20 at once, 15 + 20 = 35. The clone
    // has its own curve and stays at 15.
    curve->AddSegment(LineBezierCurveSegment::Create(Point(10, 5), Point(10, 25)));
    EXPECT_EQ(source->GetCurveLength(), 35);
    EXPECT_EQ(copy->GetCurveLength(), 15);
}

TEST(BezierCurveIterator, WrapFindsEveryPositionDespiteRounding) {
    // Summed from the start these lengths give 100000008 in float, summed
    // from the end 100000000: counting back must use the latter.
    auto curve = BezierCurve::Create();
    // Floats near 1e8 are 8 apart. From the start, 6 + 1e8 rounds up to 100000008; from the end,
    // adding 3 to 1e8 is lost both times.
    curve->AddSegment(LineBezierCurveSegment::Create(Point(0, 0), Point(3, 0)));
    curve->AddSegment(LineBezierCurveSegment::Create(Point(3, 0), Point(6, 0)));
    auto last = LineBezierCurveSegment::Create(Point(0, 1), Point(1e8f, 1));
    curve->AddSegment(last);
    BezierCurveIterator iterator(curve, true);
    for (float position : {-1e8f, 1e8f, -100000008.f, 100000008.f}) {
        EXPECT_TRUE(iterator.SetPosition(position)) << position;
        EXPECT_NE(iterator.GetCurrentSegment(), nullptr) << position;
    }
    // Summed from the end, -1e8 is one whole lap, so it lands on the end of the last segment, as
    // -15 does on the fixture's curve.
    ASSERT_TRUE(iterator.SetPosition(-1e8f));
    EXPECT_EQ(iterator.GetCurrentSegment(), last);
    EXPECT_EQ(iterator.GetLocalPosition(), 1e8f);
}
