/*
 * Builds path segments from operand values and reads them back as plain numbers. Each constructor
 * given a type checks its range and then refuses a type that does not fit its arguments, so a
 * finished segment has its values in the places that type uses. GetPoints and the comparison rely
 * on that layout and check nothing again. The fields are public, so code that changes them has to
 * keep the layout itself.
 */
#include "imaging/Objects/PathSegment.h"

#include "common/Exception.h"

namespace ZRN {

namespace {

// A range check only: 0 (none) and 6 (close) pass here, and the constructors that take values
// refuse them afterwards.
void checkType(int type) {
    if (type < PathSegmentNone || type > PathSegmentQuadTo)
        throw CommonUtils::Exception("Invalid segment type");
}

} // namespace

PathSegment::PathSegment(int type) : type(type) {
    checkType(type);
}

// Each case checks the count before it indexes the list. A close has no case here and is refused
// even with an empty list, so it is built from the type alone.
PathSegment::PathSegment(int type, const std::vector<float>& values) : type(type) {
    checkType(type);
    const size_t count = values.size();
    switch (type) {
    case PathSegmentMoveTo:
    case PathSegmentLineTo:
        if (count != 2)
            throw CommonUtils::Exception(type == PathSegmentMoveTo ? "Invalid parameters for MoveTo"
                                                                    : "Invalid parameters for LineTo");
        x1 = values[0];
        y1 = values[1];
        break;
    case PathSegmentCurveTo:
        if (count != 6)
            throw CommonUtils::Exception("Invalid parameters for CurveTo");
        x1 = values[0];
        y1 = values[1];
        x2 = values[2];
        y2 = values[3];
        x3 = values[4];
        y3 = values[5];
        break;
    // Values 3 4 5 6 give x2 y2 = 3 4 and x3 y3 = 5 6. x1 y1 stay 0, since the current point is
    // not known here.
    case PathSegmentLCurveTo:
        if (count != 4)
            throw CommonUtils::Exception("Invalid parameters for LCurveTo");
        x2 = values[0];
        y2 = values[1];
        x3 = values[2];
        y3 = values[3];
        break;
    case PathSegmentRCurveTo:
        if (count != 4)
            throw CommonUtils::Exception("Invalid parameters for RCurveTo");
        // The parameter hides the member, so this-> is needed to change the segment itself. Values
        // 1 2 3 4 become the cubic 1 2 3 4 3 4.
        this->type = PathSegmentCurveTo;
        x1 = values[0];
        y1 = values[1];
        x2 = x3 = values[2];
        y2 = y3 = values[3];
        break;
    case PathSegmentRect:
    case PathSegmentQuadTo:
        if (count != 4)
            throw CommonUtils::Exception(type == PathSegmentRect ? "Invalid parameters for Rect"
                                                                  : "Invalid parameters for QuadTo");
        x1 = values[0];
        y1 = values[1];
        x2 = values[2];
        y2 = values[3];
        break;
    default:
        throw CommonUtils::Exception("Invalid segment type");
    }
}

PathSegment::PathSegment(int type, float x, float y) : type(type) {
    checkType(type);
    if (type != PathSegmentMoveTo && type != PathSegmentLineTo)
        throw CommonUtils::Exception("Invalid parameters for MoveTo or LineTo");
    x1 = x;
    y1 = y;
}

PathSegment::PathSegment(int type, float a, float b, float c, float d) : type(type) {
    checkType(type);
    switch (type) {
    case PathSegmentLCurveTo:
        // The first control point is filled in from the current point when
        // the segment is added to a path.
        x1 = x2 = a;
        y1 = y2 = b;
        x3 = c;
        y3 = d;
        break;
    // Unlike the list form, this one keeps the type RCurveTo. The end point is stored twice, so x3
    // y3 can be read as in a CurveTo.
    case PathSegmentRCurveTo:
        x1 = a;
        y1 = b;
        x2 = x3 = c;
        y2 = y3 = d;
        break;
    case PathSegmentRect:
    case PathSegmentQuadTo:
        x1 = a;
        y1 = b;
        x2 = c;
        y2 = d;
        break;
    default:
        throw CommonUtils::Exception("Invalid parameters for LCurveTo, RCurveTo, QuadTo or Rect");
    }
}

PathSegment::PathSegment(int type, float x1, float y1, float x2, float y2, float x3, float y3)
    : type(type), x1(x1), y1(y1), x2(x2), y2(y2), x3(x3), y3(y3) {
    checkType(type);
    if (type != PathSegmentCurveTo)
        throw CommonUtils::Exception("Invalid parameters for CurveTo");
}

void PathSegment::GetPoints(std::vector<float>& points) const {
    VYT_TRY {
        points.clear();
        switch (type) {
        case PathSegmentMoveTo:
        case PathSegmentLineTo:
            points = {x1, y1};
            break;
        case PathSegmentCurveTo:
            points = {x1, y1, x2, y2, x3, y3};
            break;
        // For a Rect the second pair is its width and height, not a point.
        case PathSegmentLCurveTo:
        case PathSegmentRCurveTo:
        case PathSegmentRect:
            points = {x1, y1, x2, y2};
            break;
        default:
            break;
        }
    }
    VYT_CATCH
}

// Unused fields count too, and so does the type: an RCurveTo built from four floats differs from
// one built from the same four values in a list, which has become a CurveTo.
bool PathSegment::operator==(const PathSegment& other) const {
    return type == other.type && x1 == other.x1 && y1 == other.y1 && x2 == other.x2 && y2 == other.y2 &&
           x3 == other.x3 && y3 == other.y3;
}

} // namespace ZRN
