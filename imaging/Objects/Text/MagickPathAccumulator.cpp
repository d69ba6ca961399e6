/*
 * Turns outline calls into absolute path elements, appended to one list in call order. MoveTo also
 * remembers its point, which Close needs for its line, so a contour has to open with MoveTo.
 */
#include "imaging/Objects/Text/MagickPathAccumulator.h"

#include "common/Exception.h"

#include <Magick++.h>

namespace ZRN {

// Defined here because the header only declares VPath, while the list needs the whole type to be
// built and destroyed.
MagickPathAccumulator::MagickPathAccumulator() = default;
MagickPathAccumulator::~MagickPathAccumulator() = default;

// Only the list is reset; the start point keeps its old value until the next MoveTo.
void MagickPathAccumulator::Begin() {
    drawingList.clear();
}

void MagickPathAccumulator::MoveTo(float x, float y) {
    VYT_TRY {
        drawingList.push_back(Magick::PathMovetoAbs(Magick::Coordinate(x, y)));
        startX = x;
        startY = y;
    }
    VYT_CATCH
}

void MagickPathAccumulator::LineTo(float x, float y) {
    VYT_TRY {
        drawingList.push_back(Magick::PathLinetoAbs(Magick::Coordinate(x, y)));
    }
    VYT_CATCH
}

void MagickPathAccumulator::QuadraticTo(float cx, float cy, float x, float y) {
    VYT_TRY {
        drawingList.push_back(Magick::PathQuadraticCurvetoAbs(Magick::PathQuadraticCurvetoArgs(cx, cy, x, y)));
    }
    VYT_CATCH
}

void MagickPathAccumulator::CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    VYT_TRY {
        drawingList.push_back(Magick::PathCurvetoAbs(Magick::PathCurvetoArgs(c1x, c1y, c2x, c2y, x, y)));
    }
    VYT_CATCH
}

void MagickPathAccumulator::Close() {
    VYT_TRY {
        static_cast<IPathAccumulator*>(this)->LineTo(startX, startY);
    }
    VYT_CATCH
}

} // namespace ZRN
