#pragma once

#include <vector>

namespace CommonUtils {
class IHashProcessor;
}

namespace ZRN {

class Point;
class Rect;

// A two-dimensional affine transform in PDF order a b c d e f: (x, y) maps to
// (a*x + c*y + e, b*x + d*y + f). Arithmetic is single precision throughout.
class Matrix {
public:
    Matrix() = default;
    Matrix(float a, float b, float c, float d, float e, float f) : a(a), b(b), c(c), d(d), e(e), f(f) {}
    // Exactly six values, else "Bad vector for matrix".
    explicit Matrix(const std::vector<float>& values);

    void Assign(const std::vector<float>& values);
    void Set(float a, float b, float c, float d, float e, float f);
    void SetIdentity();
    void SetZero();
    // Only a and d change; b, c, e and f stay.
    Matrix& SetScale(float sx, float sy);
    Matrix& SetScaleY(float sy);
    // Only e and f change.
    Matrix& SetTranslation(float tx, float ty);
    // Pure rotations, counter-clockwise in a y-up system.
    Matrix& SetRotation(float radians);
    Matrix& SetRotationDegrees(float degrees);
    // a b c d become the rotation, e f stay; an angle of exactly 0 changes
    // nothing, so a scaled matrix keeps its scale.
    Matrix& SetRotationDegreesKeepTranslation(float degrees);

    // Elements 0 to 5 are a to f; any other index throws "Bad matrix index".
    float& operator[](int index);
    // 0 for an index outside 0 to 5.
    float GetValue(int index) const;
    Matrix Copy() const { return *this; }
    void ToVector(std::vector<float>& values) const;

    bool operator==(const Matrix& other) const;
    bool operator!=(const Matrix& other) const { return !(*this == other); }
    bool IsIdentity() const;
    bool IsNull() const;
    // False exactly when Invert would throw: a*d - b*c is 0, or it, its
    // inverse or the translation is not a finite number.
    bool IsInvertible() const;

    // this = this x m: the receiver applies first, then m.
    Matrix& Multiply(const Matrix& m);
    // this = m x this: m applies first. The PDF operator cm is this one.
    Matrix& PreMultiply(const Matrix& m);
    // Throws "Matrix can't be inverted" when IsInvertible is false.
    Matrix& Invert();

    void Transform(float x, float y, float& outX, float& outY) const;
    void TransformPoints(std::vector<Point>& points) const;
    // The rectangle becomes the bounding box of its four mapped corners, so
    // rotated and skewed boxes keep all of their area.
    void TransformRect(Rect& rect) const;

    void GetTranslation(float& tx, float& ty) const;
    // Lengths of the images of the two unit vectors.
    void GetScale(float& sx, float& sy) const;
    // Angle of the image of the y axis, counter-clockwise positive.
    float GetRotationAngle() const;

    // The six floats a to f, each as its four bytes in memory order.
    void UpdateHash(CommonUtils::IHashProcessor& hash) const;

    float a = 1;
    float b = 0;
    float c = 0;
    float d = 1;
    float e = 0;
    float f = 0;
};

} // namespace ZRN
