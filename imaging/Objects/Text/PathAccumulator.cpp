/*
 * Builds a path object from outline calls, one segment for each drawing call, and tracks the
 * current point on the way. QuadraticTo alone reads that point, yet each of the others must keep
 * it up to date.
 */
#include "imaging/Objects/Text/PathAccumulator.h"

#include "common/Exception.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/PathSegment.h"

namespace ZRN {

PathAccumulator::~PathAccumulator() = default;

Path& PathAccumulator::current() {
    if (!path)
        path = Path::Create();
    return *path;
}

void PathAccumulator::Begin() {
    VYT_TRY {
        path = Path::Create();
        currentX = 0;
        currentY = 0;
    }
    VYT_CATCH
}

void PathAccumulator::MoveTo(float x, float y) {
    VYT_TRY {
        current().AddSegment(PathSegment(PathSegmentMoveTo, x, y));
        currentX = x;
        currentY = y;
    }
    VYT_CATCH
}

void PathAccumulator::LineTo(float x, float y) {
    VYT_TRY {
        current().AddSegment(PathSegment(PathSegmentLineTo, x, y));
        currentX = x;
        currentY = y;
    }
    VYT_CATCH
}

// From (0, 0) with control (3, 3) and end (6, 0) the cubic's controls are (2, 2) and (4, 2), each
// two thirds of the way from its end to the old control. The current point must still be the
// curve's start here, so it moves only after the segment is added.
void PathAccumulator::QuadraticTo(float cx, float cy, float x, float y) {
    VYT_TRY {
        const float c1x = currentX + 2.0f / 3.0f * (cx - currentX);
        const float c1y = currentY + 2.0f / 3.0f * (cy - currentY);
        const float c2x = c1x + (x - currentX) / 3.0f;
        const float c2y = c1y + (y - currentY) / 3.0f;
        current().AddSegment(PathSegment(PathSegmentCurveTo, c1x, c1y, c2x, c2y, x, y));
        currentX = x;
        currentY = y;
    }
    VYT_CATCH
}

void PathAccumulator::CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    VYT_TRY {
        current().AddSegment(PathSegment(PathSegmentCurveTo, c1x, c1y, c2x, c2y, x, y));
        currentX = x;
        currentY = y;
    }
    VYT_CATCH
}

void PathAccumulator::Close() {}

} // namespace ZRN
