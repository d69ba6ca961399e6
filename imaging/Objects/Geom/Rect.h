#pragma once

#include <vector>

namespace ZRN {

// An axis-parallel rectangle. The corners are kept exactly as given (never
// normalised); width and height are absolute differences, and a rectangle
// without positive width and height counts as empty.
class Rect {
public:
    Rect() = default;
    Rect(float x0, float y0, float x1, float y1) : x0(x0), y0(y0), x1(x1), y1(y1) {}
    Rect(float width, float height) : x1(width), y1(height) {}
    // Exactly four values x0 y0 x1 y1, else "Bad rect array".
    explicit Rect(const std::vector<float>& values);

    void Clear();
    float Width() const;
    float Height() const;
    bool IsEmpty() const;
    bool Contains(const Rect& other) const;

    // Moves the lower-left corner, keeping width and height.
    void MoveTo(float x, float y);
    void Offset(float dx, float dy);
    void SetSize(float width, float height);
    void Grow(float left, float bottom, float right, float top);
    void Inflate(float dw, float dh);

    // An empty operand, or no overlap, collapses this rectangle to zero size
    // at its lower-left corner.
    void Intersect(const Rect& other);
    // Empty rectangles add nothing; an empty receiver takes the other.
    void Union(const Rect& other);

    void View() const;

    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
};

} // namespace ZRN
