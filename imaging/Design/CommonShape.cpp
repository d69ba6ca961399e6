/*
 * Builds lines and rectangles as new paths, segment by segment. The corner form of the rectangle
 * only works out centre and size and leaves the drawing to the centre form.
 */
#include "imaging/Design/CommonShape.h"

#include "common/Exception.h"
#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Objects/Path.h"

namespace ZRN {

std::shared_ptr<Path> CommonShape::CreateLine(float x1, float y1, float x2, float y2) {
    VYT_TRY {
        std::shared_ptr<Path> path = Path::Create();
        path->AddSegment(PathSegment(PathSegmentMoveTo, x1, y1));
        path->AddSegment(PathSegment(PathSegmentLineTo, x2, y2));
        return path;
    }
    VYT_CATCH
}

// Centre (50, 40) with size 20 by 10 starts at (40, 35) and runs through (60, 35), (60, 45) and
// (40, 45). One negative size would start at the opposite side and turn the direction round.
std::shared_ptr<Path> CommonShape::CreateRectangle(float centerX, float centerY, float width, float height) {
    VYT_TRY {
        float x0 = centerX - width * 0.5f;
        float y0 = centerY - height * 0.5f;
        std::shared_ptr<Path> path = Path::Create();
        path->AddSegment(PathSegment(PathSegmentMoveTo, x0, y0));
        path->AddSegment(PathSegment(PathSegmentLineTo, x0 + width, y0));
        path->AddSegment(PathSegment(PathSegmentLineTo, x0 + width, y0 + height));
        path->AddSegment(PathSegment(PathSegmentLineTo, x0, y0 + height));
        path->AddSegment(PathSegment(PathSegmentLineTo, x0, y0));
        path->AddSegment(PathSegment(PathSegmentClosePath));
        return path;
    }
    VYT_CATCH
}

// Corners (60, 45) and (40, 35) give centre (50, 40) and size 20 by 10.
std::shared_ptr<Path> CommonShape::CreateRectangle(const Rect& rect) {
    VYT_TRY {
        // Width and height are absolute, so the midpoint of the corners
        // places the rectangle right however the corners are ordered.
        return CreateRectangle((rect.x0 + rect.x1) * 0.5f, (rect.y0 + rect.y1) * 0.5f, rect.Width(), rect.Height());
    }
    VYT_CATCH
}

} // namespace ZRN
