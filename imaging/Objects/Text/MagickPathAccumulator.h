#pragma once

#include "imaging/Objects/Text/IPathAccumulator.h"

#include <list>

namespace Magick {
class VPath;
}

namespace ZRN {

// Collects a glyph outline as path elements of the image library, for a
// canvas to fill. The list is reused: Begin empties it.
class MagickPathAccumulator : public IPathAccumulator {
public:
    MagickPathAccumulator();
    ~MagickPathAccumulator() override;

    void Begin() override;
    void MoveTo(float x, float y) override;
    void LineTo(float x, float y) override;
    void QuadraticTo(float cx, float cy, float x, float y) override;
    void CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) override;
    // A line back to the contour's start.
    void Close() override;

    const std::list<Magick::VPath>& GetDrawingList() const { return drawingList; }

private:
    std::list<Magick::VPath> drawingList;
    float startX = 0;
    float startY = 0;
};

} // namespace ZRN
