#pragma once

#include "imaging/Objects/Geom/Bezier/BezierCurveSegment.h"

#include <memory>

namespace ZRN {

// A cubic Bezier curve: start, two control points, end.
class CubicBezierCurveSegment : public BezierCurveSegment {
public:
    // Exactly four points.
    explicit CubicBezierCurveSegment(const std::vector<Point>& points);
    CubicBezierCurveSegment(const Point& start, const Point& control1, const Point& control2, const Point& end);
    static std::shared_ptr<CubicBezierCurveSegment> Create(const std::vector<Point>& points);
    static std::shared_ptr<CubicBezierCurveSegment> Create(const Point& start, const Point& control1,
                                                           const Point& control2, const Point& end);

    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    // The point at that arc length, turned along the tangent when asked to
    // and the tangent has a length.
    Matrix GetMatrixAt(float distance, bool rotate) const override;

protected:
    float lengthUpTo(float t) const override;

private:
    void init();
    Point pointAt(float t) const;
    Point tangentAt(float t) const;

    // B(t) = a t^3 + b t^2 + c t + d, for x and y.
    Point m_a;
    Point m_b;
    Point m_c;
    Point m_d;
    // B'(t) = 3a t^2 + 2b t + c.
    Point m_da;
    Point m_db;
    Point m_dc;
};

} // namespace ZRN
