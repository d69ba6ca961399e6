#pragma once

#include "imaging/Objects/BaseObject.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Geom/Point.h"

#include <vector>

namespace ZRN {

// One piece of a flattened path, measured by arc length: a straight line, a
// quadratic or a cubic Bezier curve. The control points start with the start
// point and never change once the segment is made; everything derived from
// them is computed at construction.
class BezierCurveSegment : public BaseObject {
public:
    // Curve lengths come from halving until chord and control polygon agree.
    // Far from the origin float rounding can keep them apart for ever, so the
    // halving stops at this depth, which ordinary page coordinates never reach.
    static constexpr int MaxLengthDepth = 24;

    ~BezierCurveSegment() override;

    // Copies the control points and the length.
    void copyContentFrom(const BaseObject* source, bool share) override;

    virtual float GetLength() const;
    // Places an object at the given distance from the segment's start:
    // a translation to that point, turned first to follow the segment's
    // direction when asked to.
    virtual Matrix GetMatrixAt(float distance, bool rotate) const = 0;

    const std::vector<Point>& GetControlPoints() const { return m_points; }

protected:
    // The kind's number of points, else "Invalid control points count %i".
    BezierCurveSegment(const std::vector<Point>& points, size_t count);

    // The translation to the point, preceded by the rotation of the x axis
    // onto the direction when that has a length.
    static Matrix placeAt(const Point& point, const Point* direction);

    // The curve parameter whose arc length from the start is the distance,
    // found by fixed-slope corrections until within the tolerance (at most
    // 12 measurements). A segment without length stays at its start.
    float findParameter(float distance, float tolerance) const;
    // The arc length of the part of the curve on [0, t]; proportional to t
    // for a straight segment.
    virtual float lengthUpTo(float t) const;

    std::vector<Point> m_points;
    float m_length = 0;
};

} // namespace ZRN
