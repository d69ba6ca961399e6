/*
 * Measures a cubic curve and places matrices along it by arc length. Both constructors run init,
 * which derives the polynomial coefficients from the control points and measures the whole curve
 * by recursive halving. GetMatrixAt goes the other way: the inherited findParameter tries
 * parameters, measuring each through lengthUpTo, and pointAt and tangentAt are evaluated at the
 * one it settles on.
 */
#include "imaging/Objects/Geom/Bezier/CubicBezierCurveSegment.h"

#include "common/Exception.h"

#include <cmath>

namespace ZRN {

namespace {

// Serves two purposes: the gap between chord and polygon at which halving stops, and the accuracy
// in distance asked of findParameter.
const float Tolerance = 0.001f;

// The curve is never shorter than its chord nor longer than its control polygon, so the two
// bracket the true length and their difference shows how flat the piece is.
float measure(const Point& p0, const Point& p1, const Point& p2, const Point& p3, int depth) {
    float chord = p0.DistanceTo(p3);
    float polygon = p0.DistanceTo(p1) + p1.DistanceTo(p2) + p2.DistanceTo(p3);
    // For (0, 0), (0, 1), (1, 1), (1, 0) the chord is 1 and the polygon 3, so the curve is split
    // at m = (0.5, 0.75). The left half gets the inner points (0, 0.5) and (0.25, 0.75).
    if (std::fabs(chord - polygon) > Tolerance && depth < BezierCurveSegment::MaxLengthDepth) {
        // De Casteljau at t = 0.5.
        Point m((p0.x + 3 * p1.x + 3 * p2.x + p3.x) / 8, (p0.y + 3 * p1.y + 3 * p2.y + p3.y) / 8);
        Point left1((p0.x + p1.x) / 2, (p0.y + p1.y) / 2);
        Point left2((p0.x + 2 * p1.x + p2.x) / 4, (p0.y + 2 * p1.y + p2.y) / 4);
        Point right1((p1.x + 2 * p2.x + p3.x) / 4, (p1.y + 2 * p2.y + p3.y) / 4);
        Point right2((p2.x + p3.x) / 2, (p2.y + p3.y) / 2);
        // Both halves share m, so no part of the curve is skipped or counted twice.
        return measure(p0, left1, left2, m, depth + 1) + measure(m, right1, right2, p3, depth + 1);
    }
    return (polygon + chord) / 2;
}

} // namespace

CubicBezierCurveSegment::CubicBezierCurveSegment(const std::vector<Point>& points)
    : BezierCurveSegment(points, 4) {
    VYT_TRY {
        init();
    }
    VYT_CATCH
}

CubicBezierCurveSegment::CubicBezierCurveSegment(const Point& start, const Point& control1, const Point& control2,
                                                 const Point& end)
    : BezierCurveSegment({start, control1, control2, end}, 4) {
    VYT_TRY {
        init();
    }
    VYT_CATCH
}

std::shared_ptr<CubicBezierCurveSegment> CubicBezierCurveSegment::Create(const std::vector<Point>& points) {
    VYT_TRY {
        return std::make_shared<CubicBezierCurveSegment>(points);
    }
    VYT_CATCH
}

std::shared_ptr<CubicBezierCurveSegment> CubicBezierCurveSegment::Create(const Point& start, const Point& control1,
                                                                         const Point& control2, const Point& end) {
    VYT_TRY {
        return std::make_shared<CubicBezierCurveSegment>(start, control1, control2, end);
    }
    VYT_CATCH
}

// Expands the control points into powers of t. For (0, 0), (0, 1), (1, 1), (1, 0) this gives a =
// (-2, 0), b = (3, -3), c = (0, 3) and d = (0, 0); their sum is the end point (1, 0), as it must
// be at t = 1.
void CubicBezierCurveSegment::init() {
    const Point& p0 = m_points[0];
    const Point& p1 = m_points[1];
    const Point& p2 = m_points[2];
    const Point& p3 = m_points[3];
    m_a = Point(p3.x - 3 * p2.x + 3 * p1.x - p0.x, p3.y - 3 * p2.y + 3 * p1.y - p0.y);
    m_b = Point(3 * p0.x - 6 * p1.x + 3 * p2.x, 3 * p0.y - 6 * p1.y + 3 * p2.y);
    m_c = Point(3 * p1.x - 3 * p0.x, 3 * p1.y - 3 * p0.y);
    m_d = p0;
    m_da = Point(3 * m_a.x, 3 * m_a.y);
    m_db = Point(2 * m_b.x, 2 * m_b.y);
    m_dc = m_c;
    m_length = measure(p0, p1, p2, p3, 0);
}

std::shared_ptr<BaseObject> CubicBezierCurveSegment::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<CubicBezierCurveSegment> copy = Create(m_points);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// The coefficients have to travel with the control points and length copied by the base, or
// pointAt and tangentAt would still describe the former curve.
void CubicBezierCurveSegment::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        BezierCurveSegment::copyContentFrom(source, share);
        const auto* segment = dynamic_cast<const CubicBezierCurveSegment*>(source);
        if (!segment)
            return;
        m_a = segment->m_a;
        m_b = segment->m_b;
        m_c = segment->m_c;
        m_d = segment->m_d;
        m_da = segment->m_da;
        m_db = segment->m_db;
        m_dc = segment->m_dc;
    }
    VYT_CATCH
}

Point CubicBezierCurveSegment::pointAt(float t) const {
    float t2 = t * t;
    float t3 = t2 * t;
    return Point(m_a.x * t3 + m_b.x * t2 + m_c.x * t + m_d.x, m_a.y * t3 + m_b.y * t2 + m_c.y * t + m_d.y);
}

// The result is not normalised. It is zero at t = 0 when the first control point equals the start,
// and placeAt then leaves out the rotation.
Point CubicBezierCurveSegment::tangentAt(float t) const {
    float t2 = t * t;
    return Point(m_da.x * t2 + m_db.x * t + m_dc.x, m_da.y * t2 + m_db.y * t + m_dc.y);
}

// Builds the control points of the part on [0, t] from the coefficients and measures it like a
// whole curve. At t = 1, q1 and q2 become the original control points, so the result agrees with
// m_length up to rounding.
float CubicBezierCurveSegment::lengthUpTo(float t) const {
    VYT_TRY {
        float t2 = t * t;
        Point q1(m_d.x + m_c.x * t / 3, m_d.y + m_c.y * t / 3);
        Point q2(m_d.x + (2 * m_c.x * t + m_b.x * t2) / 3, m_d.y + (2 * m_c.y * t + m_b.y * t2) / 3);
        return measure(m_d, q1, q2, pointAt(t), 0);
    }
    VYT_CATCH
}

Matrix CubicBezierCurveSegment::GetMatrixAt(float distance, bool rotate) const {
    VYT_TRY {
        float t = findParameter(distance, Tolerance);
        Point tangent = tangentAt(t);
        return placeAt(pointAt(t), rotate ? &tangent : nullptr);
    }
    VYT_CATCH
}

} // namespace ZRN
