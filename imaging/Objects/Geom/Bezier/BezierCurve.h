#pragma once

#include "imaging/Objects/BaseObject.h"
#include "imaging/Objects/Geom/Point.h"

#include <memory>
#include <vector>

namespace ZRN {

class BezierCurveSegment;
class Path;
class PathSegment;

// A path flattened into arc-length-measured segments, for placing objects
// along it. Moves only shift the current point and closes add nothing, so
// the curve is the drawn strokes one after another.
class BezierCurve : public BaseObject {
public:
    BezierCurve() = default;
    static std::shared_ptr<BezierCurve> Create();

    // Clones of the segments; the new curve's current point is (0, 0).
    std::shared_ptr<BaseObject> Clone(bool share) const override;

    // The current point carries over from one path to the next: a path that
    // does not begin with a move continues where the last one ended.
    void AddPath(const Path& path);
    void AddSegment(const std::shared_ptr<BezierCurveSegment>& segment);
    const std::vector<std::shared_ptr<BezierCurveSegment>>& GetSegments() const { return m_segments; }

    float GetLength() const;

private:
    // Four coordinates make a quadratic whatever the segment's type, so a
    // "y" curve is measured with its first control point as the only one.
    // Empty for moves and closes.
    std::shared_ptr<BezierCurveSegment> convertPathSegment(const PathSegment& segment);

    std::vector<std::shared_ptr<BezierCurveSegment>> m_segments;
    Point m_currentPoint;
};

} // namespace ZRN
