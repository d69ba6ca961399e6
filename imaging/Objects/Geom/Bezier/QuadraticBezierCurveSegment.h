#pragma once

#include "imaging/Objects/Geom/Bezier/BezierCurveSegment.h"

#include <memory>

namespace ZRN {

// A quadratic Bezier curve: start, one control point, end.
class QuadraticBezierCurveSegment : public BezierCurveSegment {
public:
    // Exactly three points.
    explicit QuadraticBezierCurveSegment(const std::vector<Point>& points);
    QuadraticBezierCurveSegment(const Point& start, const Point& control, const Point& end);
    static std::shared_ptr<QuadraticBezierCurveSegment> Create(const std::vector<Point>& points);
    static std::shared_ptr<QuadraticBezierCurveSegment> Create(const Point& start, const Point& control,
                                                               const Point& end);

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

    // B(t) = a t^2 + b t + c, for x and y.
    Point m_a;
    Point m_b;
    Point m_c;
    // B'(t) = 2a t + b.
    Point m_da;
    Point m_db;
};

} // namespace ZRN
