#pragma once

namespace ZRN {

// A position in single precision.
class Point {
public:
    Point() = default;
    Point(float x, float y) : x(x), y(y) {}

    float DistanceTo(const Point& other) const;
    // Squared distance: enough for comparisons and saves the root.
    float QDistanceTo(const Point& other) const;

    float x = 0;
    float y = 0;
};

} // namespace ZRN
