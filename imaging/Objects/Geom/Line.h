#pragma once

#include "imaging/Objects/Geom/Point.h"

namespace ZRN {

// An infinite straight line, y = k*x + intercept. A vertical line keeps its
// x in the intercept and a slope of 0. Lines closer to vertical than 1e-4
// in x count as vertical, so that steep lines never get huge slopes.
class Line {
public:
    // The line through two points.
    Line(const Point& p1, const Point& p2);

    bool IsVertical() const { return m_vertical; }
    float GetSlope() const { return m_k; }
    // For a vertical line, its x.
    float GetIntercept() const { return m_intercept; }

    // The y at x; a vertical line has none: "Can't calculate vertical line".
    float Calculate(float x) const;
    // False when the lines are parallel and distinct. Coinciding lines meet
    // at x = 0 (or y = 0 when both are vertical).
    bool Intersect(const Line& other, Point& point) const;
    // The perpendicular through the point.
    Line GetNormal(const Point& point) const;
    // Squared perpendicular distance of the point; never negative.
    float QDistTo(const Point& point) const;

private:
    Line(bool vertical, float k, float intercept) : m_vertical(vertical), m_k(k), m_intercept(intercept) {}

    bool m_vertical = false;
    float m_k = 0;
    float m_intercept = 0;
};

} // namespace ZRN
