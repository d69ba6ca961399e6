/*
 * Measures a quadratic curve and places matrices along it by arc length. Both constructors run
 * init, which fills the coefficients used by pointAt and tangentAt and measures the whole curve.
 * To place something, GetMatrixAt asks the inherited findParameter for the parameter at a
 * distance; that search calls back into lengthUpTo, which measures the leading part of the curve
 * with the same recursive function as init.
 */
#include "imaging/Objects/Geom/Bezier/QuadraticBezierCurveSegment.h"

#include "common/Exception.h"

#include <cmath>

namespace ZRN {

namespace {

// Limits both the gap at which halving stops and the error findParameter accepts; it is ten times
// coarser than the cubic segment's value.
const float Tolerance = 0.01f;

// Halves the curve until the chord, which is never longer than the curve, and the control polygon,
// which is never shorter, nearly agree.
float measure(const Point& p0, const Point& p1, const Point& p2, int depth) {
    float chord = p0.DistanceTo(p2);
    float polygon = p0.DistanceTo(p1) + p1.DistanceTo(p2);
    // For (0, 0), (1, 1), (2, 0) the chord is 2 and the polygon about 2.83, so the curve is split
    // at m = (1, 0.5), with (0.5, 0.5) and (1.5, 0.5) as the control points of the halves.
    if (std::fabs(chord - polygon) > Tolerance && depth < BezierCurveSegment::MaxLengthDepth) {
        // De Casteljau at t = 0.5.
        Point m((p2.x - 2 * p1.x + p0.x) * 0.25f + (p1.x - p0.x) + p0.x,
                (p2.y - 2 * p1.y + p0.y) * 0.25f + (p1.y - p0.y) + p0.y);
        Point left((p0.x + p1.x) / 2, (p0.y + p1.y) / 2);
        Point right((p1.x + p2.x) / 2, (p1.y + p2.y) / 2);
        return measure(p0, left, m, depth + 1) + measure(m, right, p2, depth + 1);
    }
    // The chord counts double because, for a nearly flat quadratic, its error is about half the
    // polygon's and of opposite sign, so the two largely cancel. The cubic case uses equal
    // weights.
    return (polygon + 2 * chord) / 3;
}

} // namespace

QuadraticBezierCurveSegment::QuadraticBezierCurveSegment(const std::vector<Point>& points)
    : BezierCurveSegment(points, 3) {
    VYT_TRY {
        init();
    }
    VYT_CATCH
}

QuadraticBezierCurveSegment::QuadraticBezierCurveSegment(const Point& start, const Point& control, const Point& end)
    : BezierCurveSegment({start, control, end}, 3) {
    VYT_TRY {
        init();
    }
    VYT_CATCH
}

std::shared_ptr<QuadraticBezierCurveSegment> QuadraticBezierCurveSegment::Create(const std::vector<Point>& points) {
    VYT_TRY {
        return std::make_shared<QuadraticBezierCurveSegment>(points);
    }
    VYT_CATCH
}

std::shared_ptr<QuadraticBezierCurveSegment> QuadraticBezierCurveSegment::Create(const Point& start,
                                                                                 const Point& control,
                                                                                 const Point& end) {
    VYT_TRY {
        return std::make_shared<QuadraticBezierCurveSegment>(start, control, end);
    }
    VYT_CATCH
}

// For (0, 0), (1, 1), (2, 0) this gives a = (0, -2), b = (2, 2) and c = (0, 0), so t = 0.5 yields
// (1, 0.5), the same point at which measure splits.
void QuadraticBezierCurveSegment::init() {
    const Point& p0 = m_points[0];
    const Point& p1 = m_points[1];
    const Point& p2 = m_points[2];
    m_a = Point(p2.x - 2 * p1.x + p0.x, p2.y - 2 * p1.y + p0.y);
    m_b = Point(2 * (p1.x - p0.x), 2 * (p1.y - p0.y));
    m_c = p0;
    m_da = Point(2 * m_a.x, 2 * m_a.y);
    m_db = m_b;
    m_length = measure(p0, p1, p2, 0);
}

// Create already derives the coefficients and length from the points; copyContentFrom then sets
// the same values again and also runs the BaseObject part of the copy.
std::shared_ptr<BaseObject> QuadraticBezierCurveSegment::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<QuadraticBezierCurveSegment> copy = Create(m_points);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// The coefficients must follow the control points, since pointAt and tangentAt read only the
// coefficients.
void QuadraticBezierCurveSegment::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        BezierCurveSegment::copyContentFrom(source, share);
        const auto* segment = dynamic_cast<const QuadraticBezierCurveSegment*>(source);
        if (!segment)
            return;
        m_a = segment->m_a;
        m_b = segment->m_b;
        m_c = segment->m_c;
        m_da = segment->m_da;
        m_db = segment->m_db;
    }
    VYT_CATCH
}

Point QuadraticBezierCurveSegment::pointAt(float t) const {
    float t2 = t * t;
    return Point(m_a.x * t2 + m_b.x * t + m_c.x, m_a.y * t2 + m_b.y * t + m_c.y);
}

// Not normalised, and zero at the start when the control point coincides with it; placeAt then
// only translates.
Point QuadraticBezierCurveSegment::tangentAt(float t) const {
    return Point(m_da.x * t + m_db.x, m_da.y * t + m_db.y);
}

// The part on [0, t] is itself a quadratic: same start, a control point t of the way from start to
// control, and pointAt(t) as its end. For (0, 0), (1, 1), (2, 0) and t = 0.5 that is (0, 0), (0.5,
// 0.5), (1, 0.5).
float QuadraticBezierCurveSegment::lengthUpTo(float t) const {
    VYT_TRY {
        const Point& p0 = m_points[0];
        const Point& p1 = m_points[1];
        Point control(p0.x * (1 - t) + p1.x * t, p0.y * (1 - t) + p1.y * t);
        return measure(p0, control, pointAt(t), 0);
    }
    VYT_CATCH
}

Matrix QuadraticBezierCurveSegment::GetMatrixAt(float distance, bool rotate) const {
    VYT_TRY {
        float t = findParameter(distance, Tolerance);
        Point tangent = tangentAt(t);
        return placeAt(pointAt(t), rotate ? &tangent : nullptr);
    }
    VYT_CATCH
}

} // namespace ZRN
