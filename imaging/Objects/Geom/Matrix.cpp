/*
 * Does affine arithmetic in place on six floats. Setters either replace part of the matrix (scale,
 * translation) or all of it (identity, zero, pure rotation), and many return the matrix so that
 * calls chain. Products, inverse and rotation go through Set, whose arguments are all worked out
 * from the old values before the first field is written. The measuring methods map the origin and
 * the unit vectors with Transform and compare the results, so translation drops out of scale and
 * angle.
 */
#include "imaging/Objects/Geom/Matrix.h"

#include "common/Exception.h"
#include "imaging/Objects/Geom/Point.h"
#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Objects/ResourceHash.h"

#include <algorithm>
#include <cmath>

namespace ZRN {

namespace {

// The float constants the rotation code has always used; changing them would
// change the numbers written into output files.
constexpr float Pi = 3.141592f;
constexpr float HalfPi = 1.570796f;

// The sine is taken in double and rounded once to float; a single-precision sine could differ in
// the last digit and so change written numbers.
float sinOf(float radians) {
    return static_cast<float>(std::sin(static_cast<double>(radians)));
}

float cosOf(float radians) {
    return static_cast<float>(std::cos(static_cast<double>(radians)));
}

} // namespace

Matrix::Matrix(const std::vector<float>& values) {
    VYT_TRY {
        Assign(values);
    }
    VYT_CATCH
}

// The length is checked before any element is read, so a vector of the wrong length leaves the
// matrix as it was.
void Matrix::Assign(const std::vector<float>& values) {
    VYT_TRY {
        if (values.size() != 6)
            VYT_THROW("Bad vector for matrix");
        Set(values[0], values[1], values[2], values[3], values[4], values[5]);
    }
    VYT_CATCH
}

void Matrix::Set(float a_, float b_, float c_, float d_, float e_, float f_) {
    a = a_;
    b = b_;
    c = c_;
    d = d_;
    e = e_;
    f = f_;
}

void Matrix::SetIdentity() {
    Set(1, 0, 0, 1, 0, 0);
}

void Matrix::SetZero() {
    Set(0, 0, 0, 0, 0, 0);
}

// b and c keep their values, so the result is a plain scale only where they were 0.
Matrix& Matrix::SetScale(float sx, float sy) {
    a = sx;
    d = sy;
    return *this;
}

Matrix& Matrix::SetScaleY(float sy) {
    d = sy;
    return *this;
}

Matrix& Matrix::SetTranslation(float tx, float ty) {
    e = tx;
    f = ty;
    return *this;
}

// Unlike the scale and translation setters this replaces all six values: an earlier scale or
// translation is lost.
Matrix& Matrix::SetRotation(float radians) {
    float cosine = cosOf(radians);
    float sine = sinOf(radians);
    Set(cosine, sine, -sine, cosine, 0, 0);
    return *this;
}

// Pi is cut to six decimals, so 180 degrees gives a tiny non-zero sine; exact comparison with a
// half-turn matrix fails.
Matrix& Matrix::SetRotationDegrees(float degrees) {
    return SetRotation(degrees * Pi / 180.0f);
}

Matrix& Matrix::SetRotationDegreesKeepTranslation(float degrees) {
    float radians = degrees * Pi / 180.0f;
    // Only an angle of 0 leaves here. 360 degrees goes on and overwrites a scale of 2 with a
    // cosine close to 1.
    if (radians == 0)
        return *this;
    float cosine = cosOf(radians);
    float sine = sinOf(radians);
    a = cosine;
    b = sine;
    c = -sine;
    d = cosine;
    return *this;
}

float& Matrix::operator[](int index) {
    VYT_TRY {
        switch (index) {
        case 0: return a;
        case 1: return b;
        case 2: return c;
        case 3: return d;
        case 4: return e;
        case 5: return f;
        default: VYT_THROW("Bad matrix index");
        }
    }
    VYT_CATCH
}

float Matrix::GetValue(int index) const {
    switch (index) {
    case 0: return a;
    case 1: return b;
    case 2: return c;
    case 3: return d;
    case 4: return e;
    case 5: return f;
    default: return 0;
    }
}

void Matrix::ToVector(std::vector<float>& values) const {
    VYT_TRY {
        values.assign({a, b, c, d, e, f});
    }
    VYT_CATCH
}

// Exact comparison without tolerance: matrices that differ by rounding are unequal, and one
// holding a NaN is unequal even to itself.
bool Matrix::operator==(const Matrix& m) const {
    return a == m.a && b == m.b && c == m.c && d == m.d && e == m.e && f == m.f;
}

bool Matrix::IsIdentity() const {
    return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0;
}

bool Matrix::IsNull() const {
    return a == 0 && b == 0 && c == 0 && d == 0 && e == 0 && f == 0;
}

// Order matters. With this scaling by 2 and m moving x by 10, e becomes 0 * 1 + 0 * 0 + 10 = 10,
// so x = 3 maps to 16.
Matrix& Matrix::Multiply(const Matrix& m) {
    Set(a * m.a + b * m.c, a * m.b + b * m.d,
        c * m.a + d * m.c, c * m.b + d * m.d,
        e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f);
    return *this;
}

// With the same two matrices m now moves first: e becomes 10 * 2 + 0 * 0 + 0 = 20, so x = 3 maps
// to 26.
Matrix& Matrix::PreMultiply(const Matrix& m) {
    Set(m.a * a + m.b * c, m.a * b + m.b * d,
        m.c * a + m.d * c, m.c * b + m.d * d,
        m.e * a + m.f * c + e, m.e * b + m.f * d + f);
    return *this;
}

bool Matrix::IsInvertible() const {
    // Infinite or undefined numbers (reals beyond a float's range, or their
    // products) have no usable inverse either.
    const float det = a * d - b * c;
    // A det of 1e-40 is not 0, yet 1 / det exceeds a float's range, hence the last test.
    return det != 0 && std::isfinite(det) && std::isfinite(e) && std::isfinite(f) && std::isfinite(1 / det);
}

Matrix& Matrix::Invert() {
    VYT_TRY {
        if (!IsInvertible())
            VYT_THROW("Matrix can't be inverted");
        float det = a * d - b * c;
        Set(d / det, -b / det, -c / det, a / det, (f * c - e * d) / det, (e * b - f * a) / det);
        return *this;
    }
    VYT_CATCH
}

// x and y arrive by value, so the outputs may be the very variables passed in; TransformPoints and
// Path::Transform rely on this.
void Matrix::Transform(float x, float y, float& outX, float& outY) const {
    float mappedX = a * x + c * y + e;
    float mappedY = b * x + d * y + f;
    outX = mappedX;
    outY = mappedY;
}

void Matrix::TransformPoints(std::vector<Point>& points) const {
    for (Point& point : points)
        Transform(point.x, point.y, point.x, point.y);
}

// All four corners are mapped before rect is written, since each of its fields feeds two corners.
// A quarter turn (0, 1, -1, 0, 0, 0) takes (0, 0, 2, 1) to (-1, 0, 0, 2). The result has ordered
// corners even when the input had not.
void Matrix::TransformRect(Rect& rect) const {
    float xs[4];
    float ys[4];
    Transform(rect.x0, rect.y0, xs[0], ys[0]);
    Transform(rect.x1, rect.y0, xs[1], ys[1]);
    Transform(rect.x1, rect.y1, xs[2], ys[2]);
    Transform(rect.x0, rect.y1, xs[3], ys[3]);
    rect.x0 = *std::min_element(xs, xs + 4);
    rect.y0 = *std::min_element(ys, ys + 4);
    rect.x1 = *std::max_element(xs, xs + 4);
    rect.y1 = *std::max_element(ys, ys + 4);
}

void Matrix::GetTranslation(float& tx, float& ty) const {
    Transform(0, 0, tx, ty);
}

// Lengths carry no sign, so a mirroring scale of -2 is reported as 2.
void Matrix::GetScale(float& sx, float& sy) const {
    Point origin;
    Point unitX;
    Point unitY;
    Transform(0, 0, origin.x, origin.y);
    Transform(1, 0, unitX.x, unitX.y);
    Transform(0, 1, unitY.x, unitY.y);
    sx = origin.DistanceTo(unitX);
    sy = origin.DistanceTo(unitY);
}

// The arcsine gives only the size of the angle from the y axis; the side to which the axis leans
// gives the sign. A quarter turn with c = -1 maps (0, 1) to (-1, 0): ratio 0, angle HalfPi, kept
// positive. With c = 1 the image lies at x = 1 and the angle turns negative. A y axis of length 0
// or NaN gives 0.
float Matrix::GetRotationAngle() const {
    Point origin;
    Point unitY;
    Transform(0, 0, origin.x, origin.y);
    Transform(0, 1, unitY.x, unitY.y);
    float dy = unitY.y - origin.y;
    float length = origin.DistanceTo(unitY);
    if (!(length > 0))
        return 0;
    // Rounding can push the ratio a hair past 1, where asin has no value.
    float ratio = std::clamp(dy / length, -1.0f, 1.0f);
    float angle = HalfPi - static_cast<float>(std::asin(static_cast<double>(ratio)));
    if (unitY.x > origin.x)
        angle = -angle;
    return angle;
}

void Matrix::UpdateHash(CommonUtils::IHashProcessor& hash) const {
    VYT_TRY {
        ResourceHash(hash).Transform(*this);
    }
    VYT_CATCH
}

} // namespace ZRN
