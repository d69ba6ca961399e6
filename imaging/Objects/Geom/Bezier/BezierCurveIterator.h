#pragma once

#include "imaging/Objects/Geom/Matrix.h"

#include <memory>

namespace ZRN {

class BezierCurve;
class BezierCurveSegment;

// Walks a curve by arc length. Negative positions count back from the end.
// With wrap, positions beyond either end run around the curve again, which
// text on a path relies on.
class BezierCurveIterator {
public:
    BezierCurveIterator(const std::shared_ptr<BezierCurve>& curve, bool wrap);
    virtual ~BezierCurveIterator();

    // False when no segment holds the position; the iterator then stays
    // where it was. Without wrap, 0 <= x < length and -length < x < 0 are
    // held; with wrap every finite position on a curve of some length.
    virtual bool SetPosition(float position);
    virtual bool Move(float delta);
    // The placing matrix at the current point; "Invalid iterator state"
    // before a position has been set.
    virtual Matrix GetMatrix(bool rotate) const;
    // An independent iterator at the same place on a copy of the curve.
    virtual std::shared_ptr<BezierCurveIterator> Clone() const;

    // 0 without a curve.
    float GetCurveLength() const;
    float GetPosition() const { return m_position; }
    float GetLocalPosition() const { return m_localPosition; }
    const std::shared_ptr<BezierCurveSegment>& GetCurrentSegment() const { return m_segment; }

private:
    // Each finds the segment and the distance from its start, or nothing.
    std::shared_ptr<BezierCurveSegment> getSegmentForPositivePosition(float position, float& local) const;
    std::shared_ptr<BezierCurveSegment> getSegmentForNegativePosition(float position, float& local) const;

    std::shared_ptr<BezierCurve> m_curve;
    bool m_wrap = false;
    float m_position = 0;
    float m_localPosition = 0;
    std::shared_ptr<BezierCurveSegment> m_segment;
};

} // namespace ZRN
