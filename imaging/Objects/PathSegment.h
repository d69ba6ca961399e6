#pragma once

#include <vector>

namespace ZRN {

// Segment kinds. Rect and QuadTo (and LCurveTo) never stay in a path: adding
// them turns them into moves, lines and cubics.
enum PathSegmentType {
    PathSegmentNone = 0,
    PathSegmentMoveTo = 1,
    PathSegmentLineTo = 2,
    PathSegmentCurveTo = 3,
    // PDF "v": the first control point is the current point.
    PathSegmentLCurveTo = 4,
    // PDF "y": the end point is also the second control point.
    PathSegmentRCurveTo = 5,
    PathSegmentClosePath = 6,
    // x1 y1 a corner, x2 the width, y2 the height.
    PathSegmentRect = 7,
    // x1 y1 the control point, x2 y2 the end point.
    PathSegmentQuadTo = 8,
};

// One segment of a path: a type and up to three points. Values a
// constructor does not set are 0. Constructors refuse types above 8 and
// wrong value counts with plain messages that carry no source location.
class PathSegment {
public:
    PathSegment() = default;
    explicit PathSegment(int type);
    // The values a PDF operator of the type takes, in operand order; an
    // RCurveTo given this way becomes the CurveTo it stands for.
    PathSegment(int type, const std::vector<float>& values);
    // MoveTo and LineTo.
    PathSegment(int type, float x, float y);
    // LCurveTo (second control point, end point), RCurveTo (first control
    // point, end point), Rect and QuadTo.
    PathSegment(int type, float a, float b, float c, float d);
    // CurveTo.
    PathSegment(int type, float x1, float y1, float x2, float y2, float x3, float y3);

    // Empties the list and fills it by type: MoveTo and LineTo x1 y1; CurveTo
    // all six values; LCurveTo, RCurveTo and Rect x1 y1 x2 y2; the others
    // nothing. The last two values are the end point of MoveTo, LineTo,
    // CurveTo and RCurveTo.
    void GetPoints(std::vector<float>& points) const;

    bool operator==(const PathSegment& other) const;
    bool operator!=(const PathSegment& other) const { return !(*this == other); }

    int type = PathSegmentNone;
    float x1 = 0;
    float y1 = 0;
    float x2 = 0;
    float y2 = 0;
    float x3 = 0;
    float y3 = 0;
};

} // namespace ZRN
