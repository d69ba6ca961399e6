/*
 * Works with an endless line kept as y = m_k * x + m_intercept, or as x = m_intercept when
 * m_vertical is set, so m_intercept can only be read together with that flag. QDistTo combines the
 * other methods: GetNormal gives the perpendicular through the point, and Intersect finds its foot
 * on the line.
 */
#include "imaging/Objects/Geom/Line.h"

#include "common/Exception.h"

#include <cmath>

namespace ZRN {

namespace {

const float Epsilon = 1e-4f;

} // namespace

Line::Line(const Point& p1, const Point& p2) {
    VYT_TRY {
        if (std::fabs(p1.x - p2.x) < Epsilon) {
            m_vertical = true;
            m_k = 0;
            m_intercept = p1.x;
        } else {
            // Through (1, 3) and (3, 7) the slope is 2 and the intercept 1.
            m_k = (p1.y - p2.y) / (p1.x - p2.x);
            m_intercept = p1.y - p1.x * m_k;
        }
    }
    VYT_CATCH
}

float Line::Calculate(float x) const {
    VYT_TRY {
        if (m_vertical)
            VYT_THROW("Can't calculate vertical line");
        return m_k * x + m_intercept;
    }
    VYT_CATCH
}

// Leaves point untouched when it returns false. Lines that coincide within Epsilon count as
// intersecting, and one point on this line stands for all of them: y = 0 on a vertical line, x = 0
// otherwise.
bool Line::Intersect(const Line& other, Point& point) const {
    VYT_TRY {
        if (m_vertical && other.m_vertical) {
            if (std::fabs(m_intercept - other.m_intercept) >= Epsilon)
                return false;
            point = Point(m_intercept, 0);
            return true;
        }
        if (m_vertical) {
            point = Point(m_intercept, other.Calculate(m_intercept));
            return true;
        }
        if (other.m_vertical) {
            point = Point(other.m_intercept, Calculate(other.m_intercept));
            return true;
        }
        if (std::fabs(m_k - other.m_k) < Epsilon) {
            if (std::fabs(m_intercept - other.m_intercept) >= Epsilon)
                return false;
            point = Point(0, Calculate(0));
            return true;
        }
        float x = (other.m_intercept - m_intercept) / (m_k - other.m_k);
        point = Point(x, Calculate(x));
        return true;
    }
    VYT_CATCH
}

// A vertical line gets a horizontal normal, and a horizontal one gets a vertical normal built from
// two points with equal x, since -1 / m_k would divide by zero. For slope 2 and point (4, 1) the
// result is y = -0.5x + 3.
Line Line::GetNormal(const Point& point) const {
    VYT_TRY {
        if (m_vertical)
            return Line(false, 0, point.y);
        if (m_k == 0)
            return Line(point, Point(point.x, point.y + 10));
        float k = -1 / m_k;
        return Line(false, k, point.y - point.x * k);
    }
    VYT_CATCH
}

// The first difference is taken along one axis, not along the normal; it only serves to answer 0
// early for points on the line.
float Line::QDistTo(const Point& point) const {
    VYT_TRY {
        float d = m_vertical ? point.x - m_intercept : point.y - Calculate(point.x);
        if (std::fabs(d) < Epsilon)
            return 0;
        Point foot;
        if (!Intersect(GetNormal(point), foot))
            VYT_THROW("Normal doesn't itersect the line !!!");
        return point.QDistanceTo(foot);
    }
    VYT_CATCH
}

} // namespace ZRN
