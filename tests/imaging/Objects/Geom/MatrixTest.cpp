/*
 * Checks the 2D affine matrix with its six elements a to f, which maps x to a * x + c * y + e and
 * y to b * x + d * y + f. The tests cover the order of multiplication, inversion, access by index
 * and vector, setters that change only some elements, rotation angles, and the mapping of points
 * and rectangles. Most operations change the matrix in place and return it, so calls can be
 * chained and the tests copy a matrix first where they still need the old one.
 */
#include "imaging/Objects/Geom/Matrix.h"

#include "common/Exception.h"
#include "common/IHashProcessor.h"
#include "imaging/Objects/Geom/Point.h"
#include "imaging/Objects/Geom/Rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using ZRN::Matrix;
using ZRN::Point;
using ZRN::Rect;

namespace {

// The default tolerance of 0 asks for exact elements. Checking the size first keeps the loop
// inside the vector.
void expectMatrix(const Matrix& m, std::vector<float> values, float tolerance = 0) {
    std::vector<float> actual;
    m.ToVector(actual);
    ASSERT_EQ(actual.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(actual[i], values[i], tolerance) << "element " << i;
}

void expectRect(const Rect& r, float x0, float y0, float x1, float y1, float tolerance = 1e-5f) {
    EXPECT_NEAR(r.x0, x0, tolerance);
    EXPECT_NEAR(r.y0, y0, tolerance);
    EXPECT_NEAR(r.x1, x1, tolerance);
    EXPECT_NEAR(r.y1, y1, tolerance);
}

std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return "no exception";
}

} // namespace

// Multiply applies the operand after the receiver, PreMultiply before it. With a move by 10 and a
// scale by 2, x = 1 becomes (1 + 10) * 2 = 22 in the first case and 1 * 2 + 10 = 12 in the second.
TEST(Matrix, CompositionOrders) {
    const Matrix translateX(1, 0, 0, 1, 10, 0);
    const Matrix scale2(2, 0, 0, 2, 0, 0);
    const Matrix skewed(1, 0.5f, 0.25f, 1, 3, 4);
    struct Case {
        const char* name;
        Matrix receiver;
        bool pre;
        Matrix operand;
        Point in;
        Point out;
    } cases[] = {
        {"receiver first", translateX, false, scale2, {1, 1}, {22, 2}},
        {"operand first", translateX, true, scale2, {1, 1}, {12, 2}},
        // cm (1 0 0 1 10 20) then cm (2 0 0 2 0 0): the later operand applies first.
        {"cm sequence", Matrix(1, 0, 0, 1, 10, 20), true, scale2, {1, 1}, {12, 22}},
        {"identity times m", Matrix(), false, skewed, {2, 3}, {2 + 0.75f + 3, 1 + 3 + 4}},
        {"m times identity", skewed, false, Matrix(), {2, 3}, {2 + 0.75f + 3, 1 + 3 + 4}},
        {"identity pre m", Matrix(), true, skewed, {2, 3}, {2 + 0.75f + 3, 1 + 3 + 4}},
    };
    for (const Case& c : cases) {
        Matrix m = c.receiver;
        Matrix& result = c.pre ? m.PreMultiply(c.operand) : m.Multiply(c.operand);
        // The result must be the matrix itself and not a copy, or chained calls would work on a
        // temporary.
        EXPECT_EQ(&result, &m) << c.name;
        float x, y;
        m.Transform(c.in.x, c.in.y, x, y);
        EXPECT_FLOAT_EQ(x, c.out.x) << c.name;
        EXPECT_FLOAT_EQ(y, c.out.y) << c.name;
    }
}

TEST(Matrix, IdentityIsNeutralBothWays) {
    const Matrix m(1, 0.5f, 0.25f, 1, 3, 4);
    EXPECT_EQ(Matrix().Multiply(m), m);
    EXPECT_EQ(Matrix().PreMultiply(m), m);
    // Multiply changes its receiver, so the constant m is copied before each call.
    EXPECT_EQ(m.Copy().Multiply(Matrix()), m);
    EXPECT_EQ(m.Copy().PreMultiply(Matrix()), m);
}

TEST(Matrix, Inversion) {
    Matrix m(2, 0, 0, 4, 10, 20);
    EXPECT_TRUE(m.IsInvertible());
    m.Invert();
    // Undoing x * 2 + 10 gives x * 0.5 - 5, and undoing y * 4 + 20 gives y * 0.25 - 5.
    expectMatrix(m, {0.5f, 0, 0, 0.25f, -5, -5});

    Matrix rotated;
    rotated.SetRotationDegrees(30).SetTranslation(7, -3);
    Matrix roundTrip = rotated;
    roundTrip.Invert().Multiply(rotated);
    expectMatrix(roundTrip, {1, 0, 0, 1, 0, 0}, 1e-5f);

    // Both determinants are 0: 1 * 4 - 2 * 2 in the first matrix, and nothing but zeros in the
    // second.
    for (Matrix singular : {Matrix(1, 2, 2, 4, 0, 0), Matrix(0, 0, 0, 0, 0, 0)}) {
        Matrix before = singular;
        EXPECT_FALSE(singular.IsInvertible());
        EXPECT_EQ(failureOf([&] { singular.Invert(); }), "Matrix can't be inverted");
        // A failed inversion must leave all the elements as they were.
        EXPECT_EQ(singular, before);
    }
}

TEST(Matrix, ElementsAndVectors) {
    Matrix m(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(m.GetValue(0), 1);
    EXPECT_EQ(m.GetValue(5), 6);
    // Reading through GetValue gives 0 outside 0 to 5, while the index operator below throws, as
    // it hands out a reference and has no element to refer to.
    EXPECT_EQ(m.GetValue(6), 0);
    EXPECT_EQ(m.GetValue(-1), 0);
    m[4] = 50;
    EXPECT_EQ(m.e, 50);
    EXPECT_EQ(failureOf([&] { m[6] = 1; }), "Bad matrix index");
    EXPECT_EQ(failureOf([&] { m[-1] = 1; }), "Bad matrix index");

    expectMatrix(Matrix(std::vector<float>{1, 2, 3, 4, 5, 6}), {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(failureOf([] { Matrix(std::vector<float>{1, 2, 3, 4, 5}); }), "Bad vector for matrix");
    Matrix kept(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(failureOf([&] { kept.Assign({1, 2, 3, 4, 5, 6, 7}); }), "Bad vector for matrix");
    // The seven values are refused before any is stored, so the old elements survive.
    EXPECT_EQ(kept, Matrix(1, 2, 3, 4, 5, 6));

    // Starts with eight values to show that ToVector replaces the content and doesn't append or
    // leave a tail.
    std::vector<float> out = {9, 9, 9, 9, 9, 9, 9, 9};
    kept.ToVector(out);
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4, 5, 6}));

    EXPECT_TRUE(Matrix().IsIdentity());
    // The test for identity is exact: even 1e-7 in the translation counts.
    EXPECT_FALSE(Matrix(1, 0, 0, 1, 0, 1e-7f).IsIdentity());
    Matrix zero;
    zero.SetZero();
    EXPECT_TRUE(zero.IsNull());
    EXPECT_FALSE(Matrix().IsNull());
}

TEST(Matrix, PartialSetters) {
    Matrix m(1, 2, 3, 4, 5, 6);
    m.SetScale(7, 8).SetTranslation(9, 10);
    // Scale means only a and d here, so b and c keep their 2 and 3.
    expectMatrix(m, {7, 2, 3, 8, 9, 10});
    m.SetScaleY(11);
    expectMatrix(m, {7, 2, 3, 11, 9, 10});

    Matrix scaled(2, 0, 0, 2, 5, 5);
    // An angle of 0 leaves the matrix alone, scale included. The 90 degrees below replace the four
    // linear elements, so the scale of 2 is lost and only the translation stays.
    scaled.SetRotationDegreesKeepTranslation(0);
    expectMatrix(scaled, {2, 0, 0, 2, 5, 5});
    scaled.SetRotationDegreesKeepTranslation(90);
    expectMatrix(scaled, {0, 1, -1, 0, 5, 5}, 1e-6f);
}

TEST(Matrix, RotationsUseTheFloatConstants) {
    Matrix quarter;
    quarter.SetRotationDegrees(90);
    // 3.141592 is a little short of pi: the cosine stays slightly above 0.
    EXPECT_GT(quarter.a, 0);
    EXPECT_LT(quarter.a, 1e-6f);
    EXPECT_FLOAT_EQ(quarter.b, 1);
    // Sine and negated sine come from one value, so they must match exactly and not just closely.
    EXPECT_EQ(quarter.c, -quarter.b);
    EXPECT_EQ(quarter.e, 0);

    EXPECT_NEAR(quarter.GetRotationAngle(), 1.570796f, 1e-6f);
    Matrix clockwise;
    clockwise.SetRotationDegrees(-90);
    EXPECT_NEAR(clockwise.GetRotationAngle(), -1.570796f, 1e-6f);
    Matrix thirty;
    thirty.SetRotation(0.5f);
    EXPECT_NEAR(thirty.GetRotationAngle(), 0.5f, 1e-5f);
    EXPECT_NEAR(Matrix().GetRotationAngle(), 0, 1e-6f);
    // With c and d both 0 this matrix is singular, and the angle must still come out as exactly 0.
    EXPECT_EQ(Matrix(1, 0, 0, 0, 0, 0).GetRotationAngle(), 0);
}

TEST(Matrix, ScaleAndTranslation) {
    Matrix m;
    m.SetRotationDegrees(30);
    m.Multiply(Matrix(2, 0, 0, 3, 4, 5));
    float sx, sy, tx, ty;
    // The unit vector along x turns to (cos, sin) and is then stretched to (2 * 0.866, 3 * 0.5),
    // whose length is about 2.29. The translation of the later operand is not rotated, so it stays
    // (4, 5).
    m.GetScale(sx, sy);
    m.GetTranslation(tx, ty);
    // Rotation first, then a non-uniform scale: the unit vectors stretch unevenly.
    EXPECT_NEAR(sx, std::hypot(2 * std::cos(0.5235987f), 3 * std::sin(0.5235987f)), 1e-5f);
    EXPECT_EQ(tx, 4);
    EXPECT_EQ(ty, 5);

    Matrix plain(2, 0, 0, 3, 4, 5);
    plain.GetScale(sx, sy);
    EXPECT_EQ(sx, 2);
    EXPECT_EQ(sy, 3);
}

TEST(Matrix, TransformRectBoundsAllFourCorners) {
    struct Case {
        const char* name;
        float degrees;
        // The box must enclose all the mapped corners. At 45 degrees, (0, 1) goes to x = -0.707,
        // (2, 0) to x = 1.414 and (2, 1) to y = 2.121.
        Rect expected;
    } cases[] = {
        {"none", 0, Rect(0, 0, 2, 1)},
        {"quarter turn", 90, Rect(-1, 0, 0, 2)},
        // Corners (0,0) (1.732,1) (1.232,1.866) (-0.5,0.866): the lower-right
        // and upper-left corners set the box, not the mapped diagonal.
        {"30 degrees", 30, Rect(-0.5f, 0, 2 * 0.8660254f, 1 + 0.8660254f)},
        {"45 degrees", 45, Rect(-0.7071068f, 0, 1.4142136f, 2.1213203f)},
        {"half turn", 180, Rect(-2, -1, 0, 0)},
    };
    for (const Case& c : cases) {
        Matrix m;
        m.SetRotationDegrees(c.degrees);
        Rect r(0, 0, 2, 1);
        m.TransformRect(r);
        SCOPED_TRACE(c.name);
        expectRect(r, c.expected.x0, c.expected.y0, c.expected.x1, c.expected.y1);
    }

    Rect flipped(0, 0, 2, 1);
    // Here y becomes 10 - y, which maps 0 to 10 and 1 to 9. The result has to be put back in
    // order, with the smaller value in y0.
    Matrix(1, 0, 0, -1, 0, 10).TransformRect(flipped);
    expectRect(flipped, 0, 9, 2, 10);
}

TEST(Matrix, TransformPointsInPlace) {
    std::vector<Point> points = {{0, 0}, {1, 2}};
    Matrix(2, 0, 0, 3, 1, 1).TransformPoints(points);
    EXPECT_EQ(points[0].x, 1);
    EXPECT_EQ(points[0].y, 1);
    EXPECT_EQ(points[1].x, 3);
    EXPECT_EQ(points[1].y, 7);
}

TEST(Matrix, HashesSixFloatsInOrder) {
    // Keeps every update as a separate piece, so the test sees the order and the size of the calls
    // and not just the joined bytes.
    struct Recorder : CommonUtils::IHashProcessor {
        void reset() override { pieces.clear(); }
        void update(const void* data, int length) override {
            // Copies the bytes, because the matrix hashed below is a temporary that is gone before
            // the comparison.
            pieces.emplace_back(static_cast<const char*>(data), static_cast<size_t>(length));
        }
        std::string getHash() override { return std::string(); }
        std::vector<std::string> pieces;
    } recorder;
    Matrix(1, 2, 3, 4, 5.5f, -6).UpdateHash(recorder);
    ASSERT_EQ(recorder.pieces.size(), 6u);
    const float expected[6] = {1, 2, 3, 4, 5.5f, -6};
    for (int i = 0; i < 6; ++i) {
        // The size is asserted first, so memcmp never reads past a shorter piece.
        ASSERT_EQ(recorder.pieces[i].size(), 4u);
        EXPECT_EQ(std::memcmp(recorder.pieces[i].data(), &expected[i], 4), 0) << i;
    }
}
