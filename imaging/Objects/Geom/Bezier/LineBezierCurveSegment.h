#pragma once

#include "imaging/Objects/Geom/Bezier/BezierCurveSegment.h"

#include <memory>

namespace ZRN {

// A straight segment between two points.
class LineBezierCurveSegment : public BezierCurveSegment {
public:
    // Exactly two points.
    explicit LineBezierCurveSegment(const std::vector<Point>& points);
    LineBezierCurveSegment(const Point& start, const Point& end);
    static std::shared_ptr<LineBezierCurveSegment> Create(const std::vector<Point>& points);
    static std::shared_ptr<LineBezierCurveSegment> Create(const Point& start, const Point& end);

    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    // The distance is not limited to the segment: beyond either end the
    // point lies on the line's extension. A segment without length answers
    // the identity.
    Matrix GetMatrixAt(float distance, bool rotate) const override;

private:
    void init();

    // Turns the x axis onto the segment's direction; the identity when the
    // segment has no length.
    Matrix m_direction;
};

} // namespace ZRN
