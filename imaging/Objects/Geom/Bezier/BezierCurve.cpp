/*
 * Builds a curve as an ordered list of measured segments. AddPath hands each path segment to
 * convertPathSegment, which chooses a line, quadratic or cubic by the number of coordinates, and
 * AddSegment appends the result. Converted segments start at m_currentPoint, so path segments have
 * to arrive in drawing order; a segment passed straight to AddSegment neither uses nor moves that
 * point.
 */
#include "imaging/Objects/Geom/Bezier/BezierCurve.h"

#include "common/Exception.h"
#include "imaging/Objects/Geom/Bezier/CubicBezierCurveSegment.h"
#include "imaging/Objects/Geom/Bezier/LineBezierCurveSegment.h"
#include "imaging/Objects/Geom/Bezier/QuadraticBezierCurveSegment.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/PathSegment.h"

namespace ZRN {

std::shared_ptr<BezierCurve> BezierCurve::Create() {
    VYT_TRY {
        return std::make_shared<BezierCurve>();
    }
    VYT_CATCH
}

// BezierCurve has no copyContentFrom of its own, so the segments are cloned here one by one. Their
// order must be kept: BezierCurveIterator::Clone finds its current segment in the copy by index.
std::shared_ptr<BaseObject> BezierCurve::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<BezierCurve> copy = Create();
        copy->copyContentFrom(this, share);
        for (const std::shared_ptr<BezierCurveSegment>& segment : m_segments)
            copy->AddSegment(BaseObject::CloneAs<BezierCurveSegment>(*segment, share));
        return copy;
    }
    VYT_CATCH
}

void BezierCurve::AddPath(const Path& path) {
    VYT_TRY {
        for (const PathSegment& pathSegment : path.GetSegments()) {
            // Empty results must not reach the list, because GetLength and Clone dereference each
            // entry without a check.
            std::shared_ptr<BezierCurveSegment> segment = convertPathSegment(pathSegment);
            if (segment)
                AddSegment(segment);
        }
    }
    VYT_CATCH
}

void BezierCurve::AddSegment(const std::shared_ptr<BezierCurveSegment>& segment) {
    VYT_TRY {
        m_segments.push_back(segment);
    }
    VYT_CATCH
}

// Adds up the stored lengths on each call; a curve without segments gives 0.
float BezierCurve::GetLength() const {
    VYT_TRY {
        float length = 0;
        for (const std::shared_ptr<BezierCurveSegment>& segment : m_segments)
            length += segment->GetLength();
        return length;
    }
    VYT_CATCH
}

// The last control point of each new segment becomes the current point. After a move to (10, 0), a
// line to (10, 5) runs from (10, 0), and a following curve starts at (10, 5).
std::shared_ptr<BezierCurveSegment> BezierCurve::convertPathSegment(const PathSegment& pathSegment) {
    VYT_TRY {
        std::vector<float> values;
        pathSegment.GetPoints(values);
        std::shared_ptr<BezierCurveSegment> segment;
        switch (values.size()) {
        case 0:
            return segment;
        case 2:
            // Moves and lines both carry two coordinates, so this is the one count where the type
            // has to decide.
            if (pathSegment.type == PathSegmentMoveTo) {
                m_currentPoint = Point(values[0], values[1]);
                return segment;
            }
            segment = LineBezierCurveSegment::Create(m_currentPoint, Point(values[0], values[1]));
            break;
        case 4:
            segment = QuadraticBezierCurveSegment::Create(m_currentPoint, Point(values[0], values[1]),
                                                          Point(values[2], values[3]));
            break;
        case 6:
            segment = CubicBezierCurveSegment::Create(m_currentPoint, Point(values[0], values[1]),
                                                      Point(values[2], values[3]), Point(values[4], values[5]));
            break;
        default:
            // Thrown before m_currentPoint is changed.
            VYT_THROW("Invalid path segment (incorrect points count %i) type=%i", static_cast<int>(values.size()),
                      pathSegment.type);
        }
        m_currentPoint = segment->GetControlPoints().back();
        return segment;
    }
    VYT_CATCH
}

} // namespace ZRN
