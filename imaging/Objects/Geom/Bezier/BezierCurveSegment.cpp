/*
 * Holds what the segment kinds share: the control points, the length, and the search that turns a
 * distance into a curve parameter. A derived constructor sets m_length once this base has stored
 * the points. For curved kinds, findParameter then compares distances through the virtual
 * lengthUpTo, and placeAt turns the resulting point and tangent into a matrix.
 */
#include "imaging/Objects/Geom/Bezier/BezierCurveSegment.h"

#include "common/Exception.h"

#include <cmath>

namespace ZRN {

// The count is checked here so that the derived init methods can index m_points directly.
BezierCurveSegment::BezierCurveSegment(const std::vector<Point>& points, size_t count) {
    VYT_TRY {
        if (points.size() != count)
            VYT_THROW("Invalid control points count %i", static_cast<int>(points.size()));
        m_points = points;
    }
    VYT_CATCH
}

BezierCurveSegment::~BezierCurveSegment() = default;

void BezierCurveSegment::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        BaseObject::copyContentFrom(source, share);
        const BezierCurveSegment* segment = dynamic_cast<const BezierCurveSegment*>(source);
        if (!segment)
            return;
        m_points = segment->m_points;
        m_length = segment->m_length;
    }
    VYT_CATCH
}

float BezierCurveSegment::GetLength() const {
    return m_length;
}

Matrix BezierCurveSegment::placeAt(const Point& point, const Point* direction) {
    VYT_TRY {
        Matrix matrix(1, 0, 0, 1, point.x, point.y);
        if (direction) {
            float length = Point(0, 0).DistanceTo(*direction);
            // A zero direction cannot be normalised, so the matrix stays a plain translation. A
            // direction of (3, 4) has length 5 and gives cos 0.6 and sin 0.8.
            if (length > 0) {
                float cos = direction->x / length;
                float sin = direction->y / length;
                matrix.PreMultiply(Matrix(cos, sin, -sin, cos, 0, 0));
            }
        }
        return matrix;
    }
    VYT_CATCH
}

// The first guess treats length as proportional to t. With m_length 100 and distance 50 it is 0.5;
// if only 40 is reached there, the missing 10 moves t to 0.6.
float BezierCurveSegment::findParameter(float distance, float tolerance) const {
    VYT_TRY {
        // Dividing by a zero length would give no usable parameter.
        if (!(m_length > 0))
            return 0;
        const int maxCorrections = 11;
        float t = distance / m_length;
        for (int corrections = 0;; ++corrections) {
            float reached = lengthUpTo(t);
            // After the last correction t is returned even if it is still outside the tolerance,
            // which bounds the work.
            if (std::fabs(distance - reached) < tolerance || corrections == maxCorrections)
                return t;
            t += (distance - reached) / m_length;
            // Only corrected values are clamped to the curve's range, not the first guess.
            if (t < 0)
                t = 0;
            else if (t > 1)
                t = 1;
        }
    }
    VYT_CATCH
}

float BezierCurveSegment::lengthUpTo(float t) const {
    return m_length * t;
}

} // namespace ZRN
