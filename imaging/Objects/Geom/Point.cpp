/*
 * Measures distances between points: QDistanceTo forms the sum in float, and DistanceTo takes its
 * root in double.
 */
#include "imaging/Objects/Geom/Point.h"

#include <cmath>

namespace ZRN {

float Point::DistanceTo(const Point& other) const {
    return static_cast<float>(std::sqrt(static_cast<double>(QDistanceTo(other))));
}

float Point::QDistanceTo(const Point& other) const {
    float dx = other.x - x;
    float dy = other.y - y;
    return dx * dx + dy * dy;
}

} // namespace ZRN
