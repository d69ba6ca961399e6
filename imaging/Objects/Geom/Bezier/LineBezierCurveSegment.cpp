/*
 * Handles a straight piece, where position is proportional to distance, so GetMatrixAt
 * interpolates directly and needs no parameter search. Both constructors run init, which stores
 * the length and the rotation that GetMatrixAt applies on request.
 */
#include "imaging/Objects/Geom/Bezier/LineBezierCurveSegment.h"

#include "common/Exception.h"

namespace ZRN {

LineBezierCurveSegment::LineBezierCurveSegment(const std::vector<Point>& points)
    : BezierCurveSegment(points, 2) {
    VYT_TRY {
        init();
    }
    VYT_CATCH
}

LineBezierCurveSegment::LineBezierCurveSegment(const Point& start, const Point& end)
    : BezierCurveSegment({start, end}, 2) {
    VYT_TRY {
        init();
    }
    VYT_CATCH
}

std::shared_ptr<LineBezierCurveSegment> LineBezierCurveSegment::Create(const std::vector<Point>& points) {
    VYT_TRY {
        return std::make_shared<LineBezierCurveSegment>(points);
    }
    VYT_CATCH
}

std::shared_ptr<LineBezierCurveSegment> LineBezierCurveSegment::Create(const Point& start, const Point& end) {
    VYT_TRY {
        return std::make_shared<LineBezierCurveSegment>(start, end);
    }
    VYT_CATCH
}

void LineBezierCurveSegment::init() {
    const Point& start = m_points[0];
    const Point& end = m_points[1];
    m_length = start.DistanceTo(end);
    // Equal end points would mean dividing by zero, so m_direction then keeps its default value.
    if (m_length > 0) {
        float dx = end.x - start.x;
        float dy = end.y - start.y;
        // From (1, 1) to (1, 5) the length is 4 and the matrix is (0, 1, -1, 0, 0, 0), which turns
        // the x axis onto the y axis.
        m_direction = Matrix(dx / m_length, dy / m_length, -dy / m_length, dx / m_length, 0, 0);
    }
}

std::shared_ptr<BaseObject> LineBezierCurveSegment::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<LineBezierCurveSegment> copy = Create(m_points);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// m_direction is derived from the control points, so it must be copied together with them.
void LineBezierCurveSegment::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        BezierCurveSegment::copyContentFrom(source, share);
        if (const auto* segment = dynamic_cast<const LineBezierCurveSegment*>(source))
            m_direction = segment->m_direction;
    }
    VYT_CATCH
}

// On a line from (0, 0) to (10, 0), distance 4 gives t = 0.4 and the point (4, 0); distance 12
// gives t = 1.2 and (12, 0). The rotation goes in front of the translation so that the object
// turns about its own origin and the point on the line stays put.
Matrix LineBezierCurveSegment::GetMatrixAt(float distance, bool rotate) const {
    VYT_TRY {
        if (!(m_length > 0))
            return Matrix();
        float t = distance / m_length;
        const Point& start = m_points[0];
        const Point& end = m_points[1];
        Matrix matrix(1, 0, 0, 1, start.x * (1 - t) + end.x * t, start.y * (1 - t) + end.y * t);
        if (rotate)
            matrix.PreMultiply(m_direction);
        return matrix;
    }
    VYT_CATCH
}

} // namespace ZRN
