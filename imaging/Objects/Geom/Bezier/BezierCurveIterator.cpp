#include "imaging/Objects/Geom/Bezier/BezierCurveIterator.h"

#include "common/Exception.h"
#include "imaging/Objects/Geom/Bezier/BezierCurve.h"
#include "imaging/Objects/Geom/Bezier/BezierCurveSegment.h"

#include <cmath>
#include <vector>

namespace ZRN {

using Segments = std::vector<std::shared_ptr<BezierCurveSegment>>;

namespace {

// Brings a position within one curve length of the end it counts from,
// keeping its sign; false when the curve has no length. The length is summed
// in the order of the walk that follows, so that the walk's own running sum
// reaches exactly this total and every reduced position is found. fmod is
// exact: whole multiples of the length land on the start (or, counting back,
// on the end) however far out they are, where summing lengths round and
// round would stall.
template <class Iterator>
bool wrapAround(Iterator begin, Iterator end, float& position) {
    float total = 0;
    for (Iterator it = begin; it != end; ++it)
        total += (*it)->GetLength();
    if (!(total > 0))
        return false;
    position = std::fmod(position, total);
    return true;
}

} // namespace

BezierCurveIterator::BezierCurveIterator(const std::shared_ptr<BezierCurve>& curve, bool wrap)
    : m_curve(curve), m_wrap(wrap) {}

BezierCurveIterator::~BezierCurveIterator() = default;

bool BezierCurveIterator::SetPosition(float position) {
    VYT_TRY {
        float local = 0;
        std::shared_ptr<BezierCurveSegment> segment = position >= 0
                                                          ? getSegmentForPositivePosition(position, local)
                                                          : getSegmentForNegativePosition(position, local);
        if (!segment)
            return false;
        m_position = position;
        m_localPosition = local;
        m_segment = segment;
        return true;
    }
    VYT_CATCH
}

bool BezierCurveIterator::Move(float delta) {
    VYT_TRY {
        return SetPosition(m_position + delta);
    }
    VYT_CATCH
}

Matrix BezierCurveIterator::GetMatrix(bool rotate) const {
    VYT_TRY {
        if (!m_segment)
            VYT_THROW("Invalid iterator state");
        return m_segment->GetMatrixAt(m_localPosition, rotate);
    }
    VYT_CATCH
}

std::shared_ptr<BezierCurveIterator> BezierCurveIterator::Clone() const {
    VYT_TRY {
        std::shared_ptr<BezierCurve> curve;
        if (m_curve)
            curve = BaseObject::CloneAs<BezierCurve>(*m_curve, false);
        auto copy = std::make_shared<BezierCurveIterator>(curve, m_wrap);
        copy->m_position = m_position;
        copy->m_localPosition = m_localPosition;
        if (m_segment && m_curve) {
            const Segments& segments = m_curve->GetSegments();
            for (size_t i = 0; i < segments.size(); ++i) {
                if (segments[i] == m_segment) {
                    copy->m_segment = curve->GetSegments()[i];
                    break;
                }
            }
        }
        return copy;
    }
    VYT_CATCH
}

float BezierCurveIterator::GetCurveLength() const {
    VYT_TRY {
        return m_curve ? m_curve->GetLength() : 0;
    }
    VYT_CATCH
}

std::shared_ptr<BezierCurveSegment> BezierCurveIterator::getSegmentForPositivePosition(float position,
                                                                                      float& local) const {
    VYT_TRY {
        if (!m_curve)
            return nullptr;
        // A copy, so that the walk does not depend on the curve's list.
        const Segments segments = m_curve->GetSegments();
        if (m_wrap && !wrapAround(segments.begin(), segments.end(), position))
            return nullptr;
        float sum = 0;
        for (const std::shared_ptr<BezierCurveSegment>& segment : segments) {
            float length = segment->GetLength();
            if (position < sum + length) {
                local = position - sum;
                return segment;
            }
            sum += length;
        }
        return nullptr;
    }
    VYT_CATCH
}

std::shared_ptr<BezierCurveSegment> BezierCurveIterator::getSegmentForNegativePosition(float position,
                                                                                      float& local) const {
    VYT_TRY {
        if (!m_curve)
            return nullptr;
        const Segments segments = m_curve->GetSegments();
        // Reduced, a whole multiple of the length becomes -0: the curve's end.
        if (m_wrap && !wrapAround(segments.rbegin(), segments.rend(), position))
            return nullptr;
        float sum = 0;
        for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
            float length = (*it)->GetLength();
            if (position > sum - length) {
                local = length - sum + position;
                return *it;
            }
            sum -= length;
        }
        return nullptr;
    }
    VYT_CATCH
}

} // namespace ZRN
