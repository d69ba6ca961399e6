/*
 * Keeps a list of segments and a style, and derives from them an identifier, a bounding box and a
 * normalised outline. AddSegment breaks rectangles, L curves and quadratic curves down into moves,
 * lines and cubics as they arrive, while SetSegments stores a list as given. Copies can share a
 * segment list, so code that only reads goes through segments() and code that edits in place
 * through ownSegments().
 */
#include "imaging/Objects/Path.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/Patterns/Pattern.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>
#include <cstdint>

namespace ZRN {

namespace {

// The identifier's input is made unambiguous: texts and lists preceded by
// their length, flags as whole numbers and absent parts by a marker, so that
// different paths never feed the same bytes.
void addFlag(ResourceHash& input, bool value) {
    input.Integer(value ? 1 : 0);
}

// An absent object counts as an empty identifier; a present one is never
// empty ("_" at least).
void addIdentifier(ResourceHash& input, Object* object) {
    input.SizedText(object ? object->GetGlobalResourceID() : std::string());
}

void addColor(ResourceHash& input, const ColorInstance& color) {
    // The local pointers keep the colour space and the pattern alive while their raw pointers are
    // in use.
    std::shared_ptr<ColorSpace> space = color.GetColorSpace();
    std::shared_ptr<Pattern> pattern = color.GetPattern();
    addIdentifier(input, space.get());
    input.SizedFloats(color.GetValue().components);
    addIdentifier(input, pattern.get());
}

void addSegment(ResourceHash& input, const PathSegment& segment) {
    input.Integer(segment.type);
    // All six numbers are written whatever the type, so each segment has a fixed length and needs
    // no count. Coordinates that the type does not use therefore count towards the identifier too.
    for (float value : {segment.x1, segment.y1, segment.x2, segment.y2, segment.x3, segment.y3})
        input.Float(value);
}

// The order of the fields is part of the identifier: moving one, or adding one for every style,
// changes the identifier of every path.
void addStyle(ResourceHash& input, const PathStyle& style) {
    input.Integer(style.clipRule).Integer(style.fillRule);
    addColor(input, style.fillColor);
    addColor(input, style.strokeColor);
    addFlag(input, style.clip);
    input.Float(style.lineWidth)
        .Float(style.miterLimit)
        .Float(style.dashPhase)
        .Integer(style.lineCap)
        .Integer(style.lineJoin)
        .SizedFloats(style.dashArray)
        .Integer(style.overprintMode);
    addFlag(input, style.fillOverprint);
    addFlag(input, style.strokeOverprint);
    input.Float(style.strokeAlpha).Float(style.fillAlpha);
    addFlag(input, style.alphaIsShape);
    input.SizedText(style.blendMode).Float(style.flatness).SizedText(style.renderingIntent);
    addFlag(input, style.transferFunction);
    addFlag(input, style.halftone);
    input.Integer(style.softMaskKind);
    // "_GR" and the group's serial number.
    addIdentifier(input, style.softMask.get());
    // Only away from the defaults, so that identifiers of styles without
    // them stay.
    if (style.strokeAdjustment || !style.textKnockout || style.smoothness >= 0) {
        // One value away from its default brings in all three, so each keeps its place. With no
        // stroke adjustment, text knockout on and a smoothness of -1 nothing is written.
        addFlag(input, style.strokeAdjustment);
        addFlag(input, style.textKnockout);
        input.Float(style.smoothness);
    }
}

void widen(Rect& box, float x, float y) {
    box.x0 = std::min(box.x0, x);
    box.y0 = std::min(box.y0, y);
    box.x1 = std::max(box.x1, x);
    box.y1 = std::max(box.y1, y);
}

} // namespace

std::shared_ptr<Path> Path::Create() {
    VYT_TRY {
        return std::make_shared<Path>();
    }
    VYT_CATCH
}

// Only segments and style are taken over. The cached identifier stays behind, so the new path
// computes its own.
std::shared_ptr<Path> Path::Create(const Path& source) {
    VYT_TRY {
        std::shared_ptr<Path> path = Create();
        path->m_segments = source.m_segments;
        path->m_style = source.m_style;
        return path;
    }
    VYT_CATCH
}

void Path::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

// The sharing flag has no influence here: either way the copy is made by Create.
std::shared_ptr<BaseObject> Path::Clone(bool) const {
    VYT_TRY {
        return Create(*this);
    }
    VYT_CATCH
}

// The cached identifier is dropped first, so each request hashes the segments and style as they
// are now. Asking twice costs two full hashes, and the second request also records a reset even if
// nothing changed; keep the result where it is needed repeatedly.
const std::string& Path::GetGlobalResourceID() {
    VYT_TRY {
        ResetGlobalResourceID();
        return Object::GetGlobalResourceID();
    }
    VYT_CATCH
}

// The type tag and the segment count come first, so the hash input shows where the segments end
// and the style begins. The hash is stored bare, as Object::GetGlobalResourceID puts the "_" in
// front.
void Path::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        md5.reset();
        ResourceHash input(md5);
        const std::vector<PathSegment>& all = segments();
        input.Text("Path").Integer(static_cast<int32_t>(all.size()));
        for (const PathSegment& segment : all)
            addSegment(input, segment);
        addStyle(input, m_style.Get());
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

// Gives the point from which the next segment would start: the last pair of coordinates of the
// last segment, or the subpath's start after a close. Returns false and leaves x and y untouched
// when the path is empty, when a close has no MoveTo before it, or when the last segment yields no
// pair.
bool Path::currentPoint(float& x, float& y) const {
    VYT_TRY {
        const std::vector<PathSegment>& all = segments();
        if (all.empty())
            return false;
        const PathSegment& last = all.back();
        if (last.type == PathSegmentClosePath) {
            // Closing returns to the start of the subpath.
            for (auto it = all.rbegin(); it != all.rend(); ++it) {
                // Searching from the back finds the MoveTo of the subpath just closed, not that of
                // an earlier one. After a move to (1, 1), a line to (5, 1) and a close, the result
                // is (1, 1).
                if (it->type == PathSegmentMoveTo) {
                    x = it->x1;
                    y = it->y1;
                    return true;
                }
            }
            return false;
        }
        std::vector<float> points;
        last.GetPoints(points);
        if (points.size() < 2)
            return false;
        x = points[points.size() - 2];
        y = points[points.size() - 1];
        return true;
    }
    VYT_CATCH
}

void Path::AddSegment(const PathSegment& segment) {
    VYT_TRY {
        std::vector<PathSegment>& target = ownSegments();
        switch (segment.type) {
        // x2 and y2 hold width and height here, not a point. (10, 20, 30, 40) becomes a move to
        // (10, 20), lines to (40, 20), (40, 60) and (10, 60), and a close, which draws the fourth
        // side.
        case PathSegmentRect: {
            const float x = segment.x1, y = segment.y1, w = segment.x2, h = segment.y2;
            target.push_back(PathSegment(PathSegmentMoveTo, x, y));
            target.push_back(PathSegment(PathSegmentLineTo, x + w, y));
            target.push_back(PathSegment(PathSegmentLineTo, x + w, y + h));
            target.push_back(PathSegment(PathSegmentLineTo, x, y + h));
            target.push_back(PathSegment(PathSegmentClosePath));
            break;
        }
        case PathSegmentLCurveTo: {
            float px = 0, py = 0;
            // The curve depends on where the path stands, so without a current point this throws
            // before anything is appended.
            if (!currentPoint(px, py))
                VYT_THROW("Bad segment type to add");
            PathSegment curve = segment;
            curve.type = PathSegmentCurveTo;
            curve.x1 = px;
            curve.y1 = py;
            target.push_back(curve);
            break;
        }
        case PathSegmentQuadTo: {
            float px = 0, py = 0;
            if (!currentPoint(px, py))
                VYT_THROW("Bad segment type to add");
            // Raises the quadratic curve to a cubic of the same shape: the first control point
            // lies two thirds of the way from the start to the old control point, the second one
            // third of the way from there to the end. From (0, 0) with control (3, 3) and end (6,
            // 0) the control points are (2, 2) and (4, 2).
            const float cx = segment.x1, cy = segment.y1, ex = segment.x2, ey = segment.y2;
            target.push_back(PathSegment(PathSegmentCurveTo,
                                         (cx - px) * 2 / 3 + px, (cy - py) * 2 / 3 + py,
                                         (ex - cx) / 3 + cx, (ey - cy) / 3 + cy,
                                         ex, ey));
            break;
        }
        // Moves, lines, cubics, closes and R curves are stored unchanged; the R curve becomes a
        // cubic only in RebuildOutline.
        default:
            target.push_back(segment);
            break;
        }
    }
    VYT_CATCH
}

// Passing the path's own list does nothing, which avoids replacing a list with itself as the
// source.
void Path::SetSegments(const std::vector<PathSegment>& segments) {
    VYT_TRY {
        if (&segments != &this->segments())
            m_segments.Set(segments);
    }
    VYT_CATCH
}

// Gives back memory left over from growing the list; the segments themselves do not change.
void Path::TrimSegments() {
    VYT_TRY {
        // A list a copy shares stays as it is: trimming would copy it.
        const std::vector<PathSegment>& all = segments();
        if (all.capacity() > all.size() && !m_segments.IsShared())
            ownSegments().shrink_to_fit();
    }
    VYT_CATCH
}

// Maps the coordinates only: line width and dashes in the style keep their values, whatever the
// matrix scales. The test for an empty list comes before ownSegments(), so no list of its own is
// requested when there is nothing to map.
void Path::Transform(const Matrix& matrix) {
    VYT_TRY {
        if (segments().empty())
            return;
        for (PathSegment& s : ownSegments()) {
            // The cases run from three points down to one, and each falls through to the next: a
            // cubic maps its points 3, 2 and 1, an R curve 2 and 1, a line just 1. A new type must
            // enter at the level of its last point.
            switch (s.type) {
            case PathSegmentCurveTo:
                matrix.Transform(s.x3, s.y3, s.x3, s.y3);
                [[fallthrough]];
            case PathSegmentLCurveTo:
            case PathSegmentRCurveTo:
                matrix.Transform(s.x2, s.y2, s.x2, s.y2);
                [[fallthrough]];
            case PathSegmentMoveTo:
            case PathSegmentLineTo:
                matrix.Transform(s.x1, s.y1, s.x1, s.y1);
                break;
            default:
                break;
            }
        }
    }
    VYT_CATCH
}

// The box starts on the first segment's point, because starting from zeros would draw the origin
// into it. A stroked path is then enlarged by the line width, or for lineJoin 0 by miterLimit
// times that width. Inflate splits the amount over both sides: width 2 adds 1 to each side, or 10
// with a miter limit of 10.
Rect Path::CalcBoundingBox() {
    VYT_TRY {
        const std::vector<PathSegment>& all = segments();
        if (all.empty())
            return Rect();
        const PathSegment& first = all.front();
        Rect box(first.x1, first.y1, first.x1, first.y1);
        for (const PathSegment& s : all) {
            // Control points count like end points, so the box encloses a curve but may be larger.
            // A cubic from (0, 0) to (10, 0) with controls (0, 10) and (10, 10) rises to 7.5,
            // while the box reaches 10.
            switch (s.type) {
            case PathSegmentCurveTo:
                widen(box, s.x3, s.y3);
                [[fallthrough]];
            case PathSegmentLCurveTo:
            case PathSegmentRCurveTo:
                widen(box, s.x2, s.y2);
                [[fallthrough]];
            case PathSegmentMoveTo:
            case PathSegmentLineTo:
                widen(box, s.x1, s.y1);
                break;
            default:
                break;
            }
        }
        const PathStyle& style = m_style.Get();
        if (box.IsEmpty() || style.strokeColor.IsEmpty())
            return box;
        float grow = style.lineWidth;
        if (style.lineJoin == 0)
            grow = style.miterLimit * style.lineWidth;
        box.Inflate(grow, grow);
        return box;
    }
    VYT_CATCH
}

// Rewrites the list so that each subpath opens with one MoveTo and has something drawn or closed
// after it. Moves to (0, 0) and (5, 5), a line to (9, 5) and two closes become a move to (5, 5),
// the line and one close. The outline grows in a list of its own, since the loop is still reading
// the old one.
void Path::RebuildOutline() {
    VYT_TRY {
        if (segments().empty())
            return;
        std::vector<PathSegment> outline;
        // Whether the current subpath has been written, and where it starts.
        bool started = false;
        bool moved = false;
        float startX = 0, startY = 0;
        // Opens the subpath before its first line or curve: at its MoveTo,
        // or, in a path that lacks one, at the end point of that first
        // segment, which is then used up.
        auto openAt = [&](float endX, float endY) {
            if (started)
                return false;
            outline.push_back(moved ? PathSegment(PathSegmentMoveTo, startX, startY)
                                    : PathSegment(PathSegmentMoveTo, endX, endY));
            started = true;
            // The borrowed start also serves after a close. Lines to (3, 4) and (6, 4), a close
            // and a line to (8, 8) become a move to (3, 4), a line to (6, 4), a close, a second
            // move to (3, 4) and the line to (8, 8).
            if (!moved) {
                moved = true;
                startX = endX;
                startY = endY;
                return true;
            }
            return false;
        };
        for (const PathSegment& s : segments()) {
            switch (s.type) {
            // The move is only remembered; openAt writes it once something is drawn. A move
            // followed by another move, or by the end of the path, thus disappears.
            case PathSegmentMoveTo:
                started = false;
                moved = true;
                startX = s.x1;
                startY = s.y1;
                break;
            case PathSegmentLineTo:
                if (!openAt(s.x1, s.y1))
                    outline.push_back(PathSegment(PathSegmentLineTo, s.x1, s.y1));
                break;
            case PathSegmentCurveTo:
                // The end point is passed, not a control point, because it becomes the start of
                // the subpath if there was no MoveTo.
                if (!openAt(s.x3, s.y3))
                    outline.push_back(s);
                break;
            case PathSegmentRCurveTo:
                // The cubic it stands for: the end point is also the second
                // control point.
                if (!openAt(s.x2, s.y2))
                    outline.push_back(PathSegment(PathSegmentCurveTo, s.x1, s.y1, s.x2, s.y2, s.x2, s.y2));
                break;
            case PathSegmentClosePath:
                // Closed once; what follows starts again at the subpath's start.
                if (started)
                    outline.push_back(PathSegment(PathSegmentClosePath));
                // startX, startY and moved stay set, so a line that follows without a MoveTo opens
                // a new subpath at the old start.
                started = false;
                break;
            default:
                break;
            }
        }
        m_segments.Set(std::move(outline));
    }
    VYT_CATCH
}

} // namespace ZRN
