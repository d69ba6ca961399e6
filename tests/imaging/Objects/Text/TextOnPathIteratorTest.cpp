/*
 * Checks how text is laid along a path: where the walk starts, how it moves and which matrix each
 * glyph gets. Every case builds a polyline with a known length, gives it to a plain or elliptic
 * iterator and calls Start, after which base and position can be read. GetCharMatrix is not a pure
 * query: it moves to the glyph's middle, and the next Offset takes that half advance into account.
 * Refused moves return false and unusable glyphs get the identity, so the cases check return
 * values as well as positions.
 */
#include "imaging/Objects/Path.h"
#include "imaging/Objects/PathSegment.h"
#include "imaging/Objects/Text/OLTextOnPathIterator.h"
#include "imaging/Objects/Text/TextOnPathIterator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZRN;

namespace {

// Only the first point becomes a move, so a single point yields a path without any length, which
// the bad-guide test relies on. Closing the figure is left to the caller.
std::shared_ptr<Path> polyline(const std::vector<std::pair<float, float>>& points) {
    auto path = Path::Create();
    for (size_t i = 0; i < points.size(); ++i)
        path->AddSegment(PathSegment(i == 0 ? PathSegmentMoveTo : PathSegmentLineTo, points[i].first,
                                     points[i].second));
    return path;
}

// 500 long along the x axis.
std::shared_ptr<Path> straightLine() {
    return polyline({{0, 0}, {500, 0}});
}

// A closed 100 x 100 square, 400 around: every side is drawn.
std::shared_ptr<Path> closedSquare() {
    auto path = polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
    // The outline is already back at (0, 0), so closing it adds no length and the total stays 400.
    path->AddSegment(PathSegment(PathSegmentClosePath));
    return path;
}

// Where a glyph of no width at the current position is put.
void pointAt(TextOnPathIterator& iterator, float& x, float& y) {
    // With no width there is no half advance, so the matrix origin is the curve point itself and
    // the call leaves the position alone.
    Matrix m = iterator.GetCharMatrix(0, 0);
    m.Transform(0, 0, x, y);
}

} // namespace

TEST(TextOnPath, PlainStartByAlignment) {
    struct Case {
        int alignment;
        float length;
        float begins;
    };
    // Code 2 takes half the text length off the offset (300 - 50 = 250) and code 3 all of it (300
    // - 100 = 200). A length of 0 shifts nothing, and the unknown code 7 behaves like 1.
    const Case cases[] = {{1, 100, 300}, {2, 100, 250}, {3, 100, 200}, {2, 0, 300}, {3, 0, 300}, {7, 100, 300}};
    for (const Case& c : cases) {
        auto iterator = TextOnPathIterator::Create();
        iterator->SetPath(*straightLine());
        iterator->SetOffset(300);
        iterator->SetTextLength(c.length);
        iterator->SetAlignment(c.alignment);
        ASSERT_TRUE(iterator->Start()) << c.alignment;
        EXPECT_FLOAT_EQ(iterator->GetBase(), c.begins) << c.alignment << " " << c.length;
        EXPECT_FLOAT_EQ(iterator->GetPosition(), c.begins);
    }
}

TEST(TextOnPath, EllipticStartOnAClosedSquare) {
    struct Case {
        int pathType;
        int alignment;
        float begins;
    };
    // Curve 400 long, text 100 long, start offset 0.
    const Case cases[] = {{3, 2, 50}, {3, 3, 100}, {3, 1, 0}, {0, 1, 0}, {0, 2, -50}, {0, 3, -100}};
    // Type 0 moves the start back by half or all of the text, to -50 and -100, while type 3 gives
    // 50 and 100 for the same text. Start accepts the negative values too, and GetBase reports
    // them without wrapping them to the curve.
    for (const Case& c : cases) {
        auto iterator = OLTextOnPathIterator::Create();
        iterator->SetPath(*closedSquare());
        iterator->SetPathType(c.pathType);
        iterator->SetAlignment(c.alignment);
        iterator->SetTextLength(100);
        EXPECT_TRUE(iterator->Start());
        EXPECT_FLOAT_EQ(iterator->GetBase(), c.begins) << c.pathType << "/" << c.alignment;

        // Type 0 places exactly as the plain iterator.
        if (c.pathType != 3) {
            auto plain = TextOnPathIterator::Create();
            plain->SetPath(*closedSquare());
            plain->SetAlignment(c.alignment);
            plain->SetTextLength(100);
            plain->Start();
            EXPECT_EQ(plain->GetBase(), iterator->GetBase());
        }
    }
}

TEST(TextOnPath, NegativeOffsetCountsBackFromTheEnd) {
    auto iterator = TextOnPathIterator::Create();
    iterator->SetPath(*closedSquare());
    // On the 400 long outline, -50 means 400 - 50 = 350. The left side runs from (0, 100) at 300
    // to (0, 0) at 400, hence y = 50.
    iterator->SetOffset(-50);
    ASSERT_TRUE(iterator->Start());
    float x = 0, y = 0;
    pointAt(*iterator, x, y);
    // 350 along: halfway down the left side.
    EXPECT_NEAR(x, 0, 1e-3);
    EXPECT_NEAR(y, 50, 1e-3);
}

TEST(TextOnPath, PositionsOffTheCurveAreRefused) {
    auto iterator = TextOnPathIterator::Create();
    iterator->SetPath(*straightLine());
    iterator->SetOffset(600);
    EXPECT_FALSE(iterator->Start());
    // Counting back from the end gives 500 - 600 = -100, which is still off the curve, so a
    // negative offset is wrapped once at most.
    iterator->SetOffset(-600);
    EXPECT_FALSE(iterator->Start());
    // A refused Start does not spoil the iterator: a valid offset makes the same object usable
    // again.
    iterator->SetOffset(0);
    ASSERT_TRUE(iterator->Start());
    EXPECT_TRUE(iterator->MoveTo(450));
    // No wrap around the end: the iterator stays where it was.
    EXPECT_FALSE(iterator->Offset(100));
    EXPECT_FLOAT_EQ(iterator->GetPosition(), 450);
}

TEST(TextOnPath, GlyphMatrixCentresTheGlyphOnTheCurve) {
    auto iterator = TextOnPathIterator::Create();
    iterator->SetPath(*straightLine());
    ASSERT_TRUE(iterator->Start());
    ASSERT_TRUE(iterator->MoveTo(10));
    // The glyph is placed by its middle: from 10, half of the width 10 leads to 15, where the
    // tangent is taken, and the matrix steps back so that the glyph's origin lands on x = 10. The
    // second argument lifts it 2 off the curve.
    Matrix m = iterator->GetCharMatrix(10, 2);
    float x = 0, y = 0;
    m.Transform(0, 0, x, y);
    EXPECT_NEAR(x, 10, 1e-4);
    EXPECT_NEAR(y, 2, 1e-4);
    EXPECT_FLOAT_EQ(iterator->GetPosition(), 15);
    // The next glyph's start: the advance less the half already gone.
    ASSERT_TRUE(iterator->Offset(10));
    // The pending 5 is taken off the advance: 15 + (10 - 5) = 20.
    EXPECT_FLOAT_EQ(iterator->GetPosition(), 20);

    // Along a vertical side the glyph turns with the tangent.
    auto square = TextOnPathIterator::Create();
    square->SetPath(*closedSquare());
    // 150 along is (100, 50) on the right side, and half the width leads to (100, 55). The glyph's
    // own middle, (5, 0), must land there.
    square->SetOffset(150);
    ASSERT_TRUE(square->Start());
    Matrix turned = square->GetCharMatrix(10, 0);
    float cx = 0, cy = 0;
    turned.Transform(5, 0, cx, cy);
    EXPECT_NEAR(cx, 100, 1e-3);
    EXPECT_NEAR(cy, 55, 1e-3);
    float ex = 0, ey = 0;
    // One unit further along the glyph's baseline must be one unit in y, which proves the quarter
    // turn.
    turned.Transform(6, 0, ex, ey);
    EXPECT_NEAR(ex - cx, 0, 1e-3);
    EXPECT_NEAR(ey - cy, 1, 1e-3);
}

TEST(TextOnPath, GlyphPastTheEndGetsTheIdentity) {
    auto iterator = TextOnPathIterator::Create();
    iterator->SetPath(*polyline({{0, 0}, {100, 0}}));
    ASSERT_TRUE(iterator->Start());
    ASSERT_TRUE(iterator->MoveTo(90));
    // The middle would be at 90 + 15 = 105, past the end at 100.
    EXPECT_TRUE(iterator->GetCharMatrix(30, 1).IsIdentity());
    // Nothing pending: the next offset moves by its whole argument.
    ASSERT_TRUE(iterator->Offset(-20));
    EXPECT_FLOAT_EQ(iterator->GetPosition(), 70);
}

TEST(TextOnPath, BadGuidesAndOffsetsGiveFalseAndTheIdentity) {
    auto noPath = TextOnPathIterator::Create();
    EXPECT_FALSE(noPath->Start());
    EXPECT_FALSE(noPath->MoveTo(1));
    EXPECT_FALSE(noPath->Offset(1));
    EXPECT_TRUE(noPath->GetCharMatrix(10, 0).IsIdentity());

    auto zero = OLTextOnPathIterator::Create();
    // One point gives a curve of length 0, so even type 3 with centring has nowhere to start.
    zero->SetPath(*polyline({{5, 5}}));
    zero->SetPathType(3);
    zero->SetAlignment(2);
    EXPECT_FALSE(zero->Start());
    EXPECT_TRUE(zero->GetCharMatrix(10, 0).IsIdentity());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto iterator = TextOnPathIterator::Create();
    iterator->SetPath(*straightLine());
    iterator->SetOffset(nan);
    EXPECT_FALSE(iterator->Start());
    iterator->SetOffset(0);
    iterator->SetTextLength(inf);
    // Alignment 2 brings half of the length into the start, so an infinite length leaves no finite
    // position.
    iterator->SetAlignment(2);
    EXPECT_FALSE(iterator->Start());
    iterator->SetTextLength(0);
    ASSERT_TRUE(iterator->Start());
    EXPECT_FALSE(iterator->Offset(nan));
    EXPECT_FALSE(iterator->MoveTo(inf));
    for (float bad : {nan, inf}) {
        Matrix m = iterator->GetCharMatrix(bad, 0);
        EXPECT_TRUE(m.IsIdentity());
        // A bad shift, unlike a bad width, need not give the identity; the matrix only has to stay
        // finite.
        Matrix shifted = iterator->GetCharMatrix(2, bad);
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(std::isfinite(shifted.GetValue(i)));
    }
}

TEST(TextOnPath, ClonesWalkOnTheirOwn) {
    auto iterator = OLTextOnPathIterator::Create();
    iterator->SetPath(*closedSquare());
    iterator->SetPathType(3);
    iterator->SetAlignment(2);
    iterator->SetTextLength(100);
    ASSERT_TRUE(iterator->Start());
    // Clone hands back a base pointer, so the cast proves that the derived type survived.
    std::shared_ptr<TextOnPathIterator> copy = iterator->Clone();
    ASSERT_TRUE(std::dynamic_pointer_cast<OLTextOnPathIterator>(copy));
    EXPECT_EQ(std::static_pointer_cast<OLTextOnPathIterator>(copy)->GetPathType(), 3);
    ASSERT_TRUE(copy->Offset(30));
    EXPECT_FLOAT_EQ(copy->GetPosition(), 80);
    EXPECT_FLOAT_EQ(iterator->GetPosition(), 50);
    // Restarting through the base pointer must still follow type 3; type 0 would begin at -50 for
    // this text.
    EXPECT_TRUE(copy->Start());
    EXPECT_FLOAT_EQ(copy->GetPosition(), 50);
}
