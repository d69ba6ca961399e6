#pragma once

#include <memory>

namespace ZRN {

class Path;
class Rect;

// Straight lines and rectangles as paths in the default style.
class CommonShape {
public:
    // MoveTo (x1, y1), LineTo (x2, y2).
    static std::shared_ptr<Path> CreateLine(float x1, float y1, float x2, float y2);
    // From the lower-left corner counter-clockwise, back to that corner with
    // a LineTo, then ClosePath.
    static std::shared_ptr<Path> CreateRectangle(float centerX, float centerY, float width, float height);
    // The rectangle between the two corners in whatever order they are given:
    // page boxes read from files can have them swapped.
    static std::shared_ptr<Path> CreateRectangle(const Rect& rect);
};

} // namespace ZRN
