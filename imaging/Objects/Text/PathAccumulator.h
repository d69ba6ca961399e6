#pragma once

#include "imaging/Objects/Text/IPathAccumulator.h"

#include <memory>

namespace ZRN {

class Path;

// Collects a glyph outline into a design path. Every Begin starts a new path
// object, so paths handed out earlier keep their segments. Contours stay
// open: the fill closes them.
class PathAccumulator : public IPathAccumulator {
public:
    PathAccumulator() = default;
    ~PathAccumulator() override;

    void Begin() override;
    void MoveTo(float x, float y) override;
    void LineTo(float x, float y) override;
    // Raised to a cubic from the current point.
    void QuadraticTo(float cx, float cy, float x, float y) override;
    void CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) override;
    void Close() override;

    // Null before the first Begin.
    const std::shared_ptr<Path>& GetPath() const { return path; }

private:
    // Elements before any Begin start a path of their own.
    Path& current();

    std::shared_ptr<Path> path;
    float currentX = 0;
    float currentY = 0;
};

} // namespace ZRN
