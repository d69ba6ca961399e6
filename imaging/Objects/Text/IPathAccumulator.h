#pragma once

namespace ZRN {

// Receives the outline of one glyph, element by element, in the font's glyph
// space at its current size (points, y up). Fonts call only MoveTo, LineTo,
// QuadraticTo and CubicTo, in outline order; the caller calls Begin before
// each glyph and decides whether contours are closed.
class IPathAccumulator {
public:
    virtual ~IPathAccumulator() = default;
    virtual void Begin() = 0;
    virtual void MoveTo(float x, float y) = 0;
    virtual void LineTo(float x, float y) = 0;
    virtual void QuadraticTo(float cx, float cy, float x, float y) = 0;
    virtual void CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) = 0;
    virtual void Close() = 0;
};

} // namespace ZRN
