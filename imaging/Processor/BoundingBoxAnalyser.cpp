/*
 * Collects candidate boxes of a page from two sources: paths that draw a rectangle, and crop marks
 * that only imply one. Enter for a page empties the list of marks, Process for each path reduces
 * it to horizontal and vertical segments and takes boxes and marks from them, and Leave combines
 * the page's marks into crop boxes. Marks live for one page, while boxes and the counter behind
 * their ids carry on across pages. Segments pass between the helpers as CropMark values: direction
 * 1 is horizontal, 2 vertical and 0 a bare point or no mark.
 */
#include "imaging/Processor/BoundingBoxAnalyser.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/Design/BaseDesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/PathSegment.h"
#include "imaging/Objects/PathStyle.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ZRN {

namespace {

using CropMark = BoundingBoxAnalyser::CropMark;

// Coordinates and lengths closer than this are the same.
constexpr float kEqual = 0.005f;
// A mark joins a line of marks this close to it.
constexpr float kSameLine = 0.01f;
// First marks of two lines this close are aligned.
constexpr float kAligned = 1.0f;
// Both limits are inclusive and apply to the length after the path's matrix, so a mark drawn 10
// long and scaled by 0.5 is too short.
constexpr float kMinMark = 6.0f;
constexpr float kMaxMark = 72.0f;
// Widest stroke (exclusive) and thickest fill (inclusive) of a mark.
constexpr float kMarkThickness = 2.0f;
// Smallest side of a rectangle, span of a row of marks and crop box.
constexpr float kMinSide = 36.0f;

// The comparison is strict and not transitive: 0, 0.004 and 0.008 are equal pairwise only between
// neighbours.
bool equal(float a, float b) { return std::fabs(a - b) < kEqual; }

// The length may be negative until Normalize has run, and the end then lies before the start.
float endX(const CropMark& s) { return s.direction == 1 ? s.x + s.length : s.x; }
float endY(const CropMark& s) { return s.direction == 2 ? s.y + s.length : s.y; }

// Direction stays at its default, which has to be 0 for extend to choose an axis from the next
// point.
CropMark point(float x, float y) {
    CropMark s;
    s.x = x;
    s.y = y;
    return s;
}

// Moves the start along the line so that the far end stays.
bool extendAlong(float& start, float& length, float p) {
    const float s = start;
    const float l = length;
    // The point lies before the start. With start 10 and length 5, point 4 gives start 4 and
    // length 11, so the end stays at 15; with length -5, point 3 just stretches the length to -7.
    if (p < s) {
        if (l >= 0) {
            start = p;
            length = s - p + l;
        } else {
            length = std::min(l, p - s);
        }
    } else {
        // The point lies at or after the start. With start 10 and length 5, point 18 gives length
        // 8 and point 12 changes nothing; with length -5, point 12 gives start 12 and length -7,
        // so the end stays at 5.
        if (l >= 0) {
            length = std::max(l, p - s);
        } else {
            start = p;
            length = s - p + l;
        }
    }
    // The constant result lets extend chain this call after its check that the point is on the
    // line.
    return true;
}

// Stretches a segment to cover the point, or gives a bare point its direction. False means the
// point is off the segment's line, and the segment is then unchanged.
bool extend(CropMark& s, float px, float py) {
    switch (s.direction) {
    case 0:
        // The vertical test comes first, so a step to the same point yields a vertical segment of
        // length 0.
        if (equal(px, s.x)) {
            s.direction = 2;
            s.length = py - s.y;
            return true;
        }
        if (equal(py, s.y)) {
            s.direction = 1;
            s.length = px - s.x;
            return true;
        }
        return false;
    case 1:
        return equal(py, s.y) && extendAlong(s.x, s.length, px);
    case 2:
        return equal(px, s.x) && extendAlong(s.y, s.length, py);
    default:
        return false;
    }
}

// Adds one line of an outline. Move (0,0), lines to (100,0), (100,50) and (0,50), then a close
// give four segments, the third with length -100. A slanted line returns false, which makes the
// caller give up the whole path.
bool lineStep(std::vector<CropMark>& segments, float px, float py) {
    if (segments.empty())
        return false;
    if (extend(segments.back(), px, py))
        return true;
    const CropMark& last = segments.back();
    const float ex = endX(last);
    const float ey = endY(last);
    // A new segment has to leave the last one's end at a right angle: after a vertical one the y
    // must match, otherwise the x.
    if (last.direction == 2 ? !equal(py, ey) : !equal(px, ex))
        return false;
    CropMark next = point(ex, ey);
    if (!extend(next, px, py))
        return false;
    // May reallocate the vector, so the reference to the last segment must not be used after this.
    segments.push_back(next);
    return true;
}

CropMark normalized(CropMark s) {
    s.Normalize();
    return s;
}

// Joins the last segment to the first when an outline starts in the middle of a side. Starting at
// (50,0) and closing from (0,0) splits the lower side into 50..100 and 0..50; merged, it runs from
// 0 with length 100, leaving the four segments extractRect looks for. The list must not be empty.
void mergeIntoFirst(std::vector<CropMark>& segments, size_t first) {
    const size_t lastIndex = segments.size() - 1;
    if (first >= lastIndex)
        return;
    const CropMark a = normalized(segments[first]);
    const CropMark b = normalized(segments[lastIndex]);
    if (a.direction != b.direction || a.direction == 0)
        return;
    const bool horizontal = a.direction == 1;
    if (horizontal ? !equal(a.y, b.y) : !equal(a.x, b.x))
        return;
    const float aStart = horizontal ? a.x : a.y;
    const float bStart = horizontal ? b.x : b.y;
    // Lying on one line isn't enough: one segment must begin where the other ends, in either
    // order.
    if (!equal(bStart + b.length, aStart) && !equal(aStart + a.length, bStart))
        return;
    CropMark merged = a;
    if (horizontal)
        merged.x = std::min(a.x, b.x);
    else
        merged.y = std::min(a.y, b.y);
    merged.length = a.length + b.length;
    segments[first] = merged;
    segments.pop_back();
}

// Maps both ends and derives direction and length anew, so a quarter turn makes a horizontal
// segment vertical. False for a bare point, or when the result is parallel to neither axis.
bool transform(CropMark& s, const Matrix& matrix) {
    if (s.direction == 0)
        return false;
    float x0, y0, x1, y1;
    matrix.Transform(s.x, s.y, x0, y0);
    matrix.Transform(endX(s), endY(s), x1, y1);
    const bool vertical = equal(x0, x1);
    const bool horizontal = equal(y0, y1);
    s.x = x0;
    s.y = y0;
    // A very short segment can pass both tests; it then keeps the direction it had.
    if (s.direction == 2 ? vertical : !horizontal && vertical) {
        s.direction = 2;
        s.length = y1 - y0;
        return true;
    }
    if (horizontal) {
        s.direction = 1;
        s.length = x1 - x0;
        return true;
    }
    return false;
}

// Marks that share one line across the page. The position is the y of horizontal marks or the x of
// vertical ones. After reduceLines there are exactly two marks: the near one, and the far one
// starting at its outer end with a negative length.
struct CropMarkLine {
    float position = 0;
    std::vector<CropMark> marks;
};

// Along the line: x of horizontal marks, y of vertical ones.
float along(const CropMark& mark) { return mark.direction == 1 ? mark.x : mark.y; }

// The first mark fixes the position for good: with a line at 100, a mark at 100.008 joins it and
// one at 100.012 opens a new line.
void addToLines(std::vector<CropMarkLine>& lines, const CropMark& mark, float position) {
    for (CropMarkLine& line : lines)
        if (std::fabs(line.position - position) < kSameLine) {
            line.marks.push_back(mark);
            return;
        }
    lines.push_back({position, {mark}});
}

// Keeps of each line its two outermost marks, the far one expressed from its
// far end, and only the lines that reach the outermost marks of all. False
// when no line is left.
bool reduceLines(std::vector<CropMarkLine>& lines, bool horizontal) {
    // A single mark has no partner at the opposite edge, so its line can't bound a box.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const CropMarkLine& line) { return line.marks.size() == 1; }),
                lines.end());
    if (lines.empty() && !horizontal)
        return false;
    for (CropMarkLine& line : lines) {
        size_t low = 0;
        size_t high = 0;
        // On equal starts low keeps the earlier mark and high takes the later one.
        for (size_t i = 1; i < line.marks.size(); ++i) {
            if (along(line.marks[i]) < along(line.marks[low]))
                low = i;
            if (along(line.marks[i]) >= along(line.marks[high]))
                high = i;
        }
        CropMark first = normalized(line.marks[low]);
        CropMark last = line.marks[high];
        // A far mark at 590 with length 20 becomes 610 with length -20, so that its start is the
        // outer end.
        if (last.length > 0) {
            (horizontal ? last.x : last.y) += last.length;
            last.length = -last.length;
        }
        // Measured between the outer ends, and for rows only; columns are not filtered by their
        // span here.
        if (horizontal && last.x - first.x < kMinSide)
            line.marks.clear();
        else
            line.marks = {first, last};
    }
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const CropMarkLine& line) { return line.marks.empty(); }),
                lines.end());
    if (lines.empty())
        return false;

    // The lowest start and the highest end may come from different lines.
    size_t minLine = 0;
    size_t maxLine = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (along(lines[i].marks.front()) < along(lines[minLine].marks.front()))
            minLine = i;
        if (along(lines[i].marks.back()) > along(lines[maxLine].marks.back()))
            maxLine = i;
    }
    const float min = along(lines[minLine].marks.front());
    const float minLength = lines[minLine].marks.front().length;
    const float max = along(lines[maxLine].marks.back());
    const float maxLength = lines[maxLine].marks.back().length;
    LOG_TRACE(horizontal ? "minx=%f minl=%f maxx=%f maxl=%f" : "miny=%f minl=%f maxy=%f maxl=%f", min, minLength,
              max, maxLength);
    // A line stays if its first mark starts within the outermost first mark and its last mark ends
    // within the outermost last one. With 10 and length 20, and 610 and length -20, a line from 25
    // to 600 stays, since 25 <= 30 and 600 >= 590; one starting at 35 goes.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const CropMarkLine& line) {
                                   return along(line.marks.front()) > min + minLength ||
                                          max + maxLength > along(line.marks.back());
                               }),
                lines.end());
    // Even the line with the lowest start can fall out above because its far end is too short, so
    // the list has to be tested again.
    if (lines.empty())
        return false;
    // processCropMarks takes plain differences between later and earlier positions, which needs
    // ascending order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const CropMarkLine& a, const CropMarkLine& b) { return a.position < b.position; });
    return true;
}

// Each line must hold at least one mark. Before the reduction a line with a single mark prints it
// as both ends.
void logLines(const char* prefix, const std::vector<CropMarkLine>& lines) {
    for (const CropMarkLine& line : lines) {
        const CropMark& first = line.marks.front();
        const CropMark& last = line.marks.back();
        LOG_TRACE("%s %f %f[%f] - %f[%f]", prefix, line.position, along(first), first.length, along(last),
                  last.length);
    }
}

// The first line after `from` whose first mark is aligned with its own.
size_t nextAligned(const std::vector<CropMarkLine>& lines, size_t from) {
    // Compares only the near ends. A result equal to the number of lines means that none was
    // found.
    const float start = along(lines[from].marks.front());
    for (size_t i = from + 1; i < lines.size(); ++i)
        if (std::fabs(along(lines[i].marks.front()) - start) < kAligned)
            return i;
    return lines.size();
}

} // namespace

// Turns a start of 12 with length -7 into a start of 5 with length 7; the stretch covered is the
// same.
void BoundingBoxAnalyser::CropMark::Normalize() {
    if (length < 0) {
        if (direction == 2)
            y += length;
        else
            x += length;
        length = -length;
    }
}

BoundingBoxAnalyser::BoundingBoxAnalyser(const std::shared_ptr<Design>& design)
    : BaseDesignObjectsProcessor(design) {}

BoundingBoxAnalyser::~BoundingBoxAnalyser() = default;

// Succeeds only if the whole path consists of lines parallel to the axes, both as drawn and after
// the matrix. After a failure the list may hold leftovers, so the caller must not use it.
bool BoundingBoxAnalyser::analysePathAndBuildSegments(const Path& path, std::vector<CropMark>& segments) const {
    VYT_TRY {
        segments.clear();
        const std::vector<PathSegment>& source = path.GetSegments();
        if (source.empty())
            return false;
        if (source.size() == 1 && source.front().type == PathSegmentRect)
            return true;
        // A path must start with a move: a line from nowhere is no outline.
        if (source.front().type != PathSegmentMoveTo)
            return false;
        float startX = 0;
        float startY = 0;
        bool hasFirst = false;
        size_t first = 0;
        for (const PathSegment& segment : source) {
            switch (segment.type) {
            case PathSegmentMoveTo:
                // Begins a subpath as a bare point and remembers where a later close has to return
                // to. If no line follows, the point has no direction and the transform step
                // rejects the path.
                segments.push_back(point(segment.x1, segment.y1));
                startX = segment.x1;
                startY = segment.y1;
                first = segments.size() - 1;
                hasFirst = true;
                break;
            case PathSegmentLineTo:
                if (!lineStep(segments, segment.x1, segment.y1))
                    return false;
                break;
            case PathSegmentClosePath:
                // If the outline was already drawn back to its start, this only re-extends the
                // last segment and adds nothing.
                if (!lineStep(segments, startX, startY))
                    return false;
                if (hasFirst)
                    mergeIntoFirst(segments, first);
                // A second close without a new move must not merge again.
                hasFirst = false;
                break;
            default:
                return false;
            }
        }
        const Matrix matrix = calcEffectiveMatrixForCurrentObject();
        for (CropMark& segment : segments)
            if (!transform(segment, matrix)) {
                LOG_TRACE("Not a line after transform");
                segments.clear();
                return false;
            }
        for (CropMark& segment : segments)
            segment.Normalize();
        return true;
    }
    VYT_CATCH
}

// Tries to read the first four segments as a rectangle. Success removes them, so that the next
// call sees the following subpath; failure returns an empty Rect and keeps them, though perhaps
// reordered.
Rect BoundingBoxAnalyser::extractRect(std::vector<CropMark>& segments) {
    if (segments.size() < 4)
        return Rect();
    // Outlines may begin with either direction. Putting the vertical ones first gives the sides
    // fixed places: 0 and 1 vertical, 2 and 3 horizontal.
    std::stable_partition(segments.begin(), segments.begin() + 4,
                          [](const CropMark& s) { return s.direction == 2; });
    if (segments[0].direction != 2 || segments[1].direction != 2 || segments[2].direction == 2 ||
        segments[3].direction == 2)
        return Rect();
    for (int i = 0; i < 4; ++i)
        segments[i].Normalize();
    CropMark left = segments[0], right = segments[1], lower = segments[2], upper = segments[3];
    // Opposite sides must start level and be equally long. This comes after Normalize because
    // opposite sides are usually drawn in opposite directions.
    if (!equal(left.y, right.y) || !equal(left.length, right.length) || !equal(lower.x, upper.x) ||
        !equal(lower.length, upper.length))
        return Rect();
    if (right.x < left.x)
        std::swap(left, right);
    if (upper.y < lower.y)
        std::swap(lower, upper);
    // The left and lower sides must share their starting corner.
    if (!equal(left.x, lower.x) || !equal(left.y, lower.y))
        return Rect();
    segments.erase(segments.begin(), segments.begin() + 4);
    return Rect(left.x, left.y, right.x, right.y + right.length);
}

// Answers a rectangle only if the path consists of rectangles and nothing else. It uses up the
// segments, which is why Process copies them beforehand.
Rect BoundingBoxAnalyser::extractBoundingBox(const PathStyle& style, std::vector<CropMark>& segments) {
    std::vector<Rect> rects;
    while (!segments.empty()) {
        const Rect rect = extractRect(segments);
        if (rect.IsEmpty())
            break;
        // Smaller rectangles are dropped without disqualifying the path.
        if (std::min(rect.Width(), rect.Height()) >= kMinSide)
            rects.push_back(rect);
    }
    if (rects.empty() || !segments.empty())
        return Rect();
    const bool filled = !style.fillColor.IsEmpty();
    const bool stroked = !style.strokeColor.IsEmpty();
    // A single rectangle counts as a box when it is outlined, not when it is a filled area.
    if (rects.size() == 1)
        return !filled && stroked ? rects[0] : Rect();
    // The outer rectangle has to come first in the path. The area limit is that of a frame 2
    // thick: for 100 by 200 it is 2 * (600 - 8) = 1184, just what an inner 96 by 196 leaves (20000
    // - 18816), while an inner 94 by 194 leaves 1764 and is refused.
    if (rects.size() == 2) {
        const Rect& outer = rects[0];
        const Rect& inner = rects[1];
        // A filled frame at most 2 thick.
        if (filled && !stroked && outer.Contains(inner) &&
            2 * (2 * (outer.Width() + outer.Height()) - 8) >=
                outer.Width() * outer.Height() - inner.Width() * inner.Height())
            return outer;
    }
    return Rect();
}

// Takes one mark per call from the front of the list. Direction 0 in the result means there is
// none, and the caller then stops, so later segments of the path are not tried.
BoundingBoxAnalyser::CropMark BoundingBoxAnalyser::extractCropMark(const PathStyle& style,
                                                                   std::vector<CropMark>& segments) {
    const ColorInstance& fill = style.fillColor;
    const ColorInstance& stroke = style.strokeColor;
    if (segments.empty())
        return CropMark();
    if (fill.IsEmpty() && !stroke.IsEmpty() && !stroke.IsWhite() && style.lineWidth < kMarkThickness) {
        CropMark mark = normalized(segments.front());
        if (mark.length >= kMinMark && mark.length <= kMaxMark) {
            // The removal is what moves the caller's loop on to the next segment.
            segments.erase(segments.begin());
            return mark;
        }
        return CropMark();
    }
    // A mark can also be drawn as a thin filled bar: one 0.5 wide and 18 high at x 100 becomes a
    // vertical mark at x 100 with length 18. The position is the bar's left or lower edge, not its
    // middle.
    if (!fill.IsEmpty() && !fill.IsWhite() && stroke.IsEmpty()) {
        const Rect rect = extractRect(segments);
        if (rect.IsEmpty())
            return CropMark();
        const bool tall = rect.Height() >= rect.Width();
        const float longSide = tall ? rect.Height() : rect.Width();
        const float shortSide = tall ? rect.Width() : rect.Height();
        if (longSide >= kMinMark && longSide <= kMaxMark && shortSide <= kMarkThickness) {
            CropMark mark;
            mark.x = rect.x0;
            mark.y = rect.y0;
            mark.length = longSide;
            mark.direction = rect.Height() > rect.Width() ? 2 : 1;
            return mark;
        }
    }
    return CropMark();
}

void BoundingBoxAnalyser::Process(Path& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        std::vector<CropMark> segments;
        if (!analysePathAndBuildSegments(object, segments))
            return;
        std::vector<CropMark> copy = segments;
        const PathStyle& style = std::as_const(object).GetPathStyle();
        const Rect rect = extractBoundingBox(style, segments);
        if (!rect.IsEmpty())
            addBoundingBox(style.clip ? 1 : 0, rect);
        while (!copy.empty()) {
            const CropMark mark = extractCropMark(style, copy);
            if (mark.direction == 0)
                break;
            // A mark says nothing alone, so it waits here until the page is left.
            cropMarks.push_back(mark);
        }
    }
    VYT_CATCH
}

// Clearing the marks keeps those of one page from pairing with another's. The answer is true
// whatever the base class returned, so the page's content is visited.
bool BoundingBoxAnalyser::Enter(DesignPage& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Enter(object);
        LOG_TRACE("Begin analyzing page");
        cropMarks.clear();
        m_currentPage = std::static_pointer_cast<DesignPage>(object.shared_from_this());
        return true;
    }
    VYT_CATCH
}

void BoundingBoxAnalyser::Leave(DesignPage& object) {
    VYT_TRY {
        LOG_TRACE("%i crop marks found", static_cast<int>(cropMarks.size()));
        if (!cropMarks.empty()) {
            // Runs while m_currentPage still refers to this page, since the new boxes take their
            // page id from it.
            processCropMarks();
            LOG_TRACE("%i cropped boxes found", static_cast<int>(boxes.size()));
        }
        BaseDesignObjectsProcessor::Leave(object);
    }
    VYT_CATCH
}

// The type, which must be 0, 1 or 2, selects the prefix: type 1 on page 7 with the counter at 3
// gives "Clip_7_3". The counter is never reset here, which keeps the ids distinct. Rectangle and
// clip boxes also tag the current object with the id; a crop box comes from many marks and has no
// such object.
void BoundingBoxAnalyser::addBoundingBox(int type, const Rect& rect) {
    VYT_TRY {
        static const char* const prefixes[3] = {"Rect_", "Clip_", "Crop_"};
        const int pageId = m_currentPage ? m_currentPage->GetId() : 0;
        BoundingBox box;
        box.type = type;
        box.pageId = pageId;
        box.id = std::string(prefixes[type]) + std::to_string(pageId) + "_" + std::to_string(m_boxCounter++);
        box.rect = rect;
        if (type != 2)
            if (BaseDesignObject* holder = currentObject())
                holder->SetTag(box.id);
        boxes.push_back(box);
    }
    VYT_CATCH
}

// Vertical marks supply the left and right edges of the boxes, horizontal ones the lower and upper
// edges.
void BoundingBoxAnalyser::processCropMarks() {
    std::vector<CropMarkLine> horizontal;
    std::vector<CropMarkLine> vertical;
    int verticalMarks = 0;
    for (const CropMark& mark : cropMarks) {
        if (mark.direction == 1) {
            addToLines(horizontal, mark, mark.y);
        } else {
            addToLines(vertical, mark, mark.x);
            ++verticalMarks;
        }
    }
    LOG_TRACE("Verts %i (%i)", static_cast<int>(vertical.size()), verticalMarks);
    logLines("vm", vertical);

    // Both directions are needed for a box, and the pairing below relies on the order and the two
    // marks per line that this step leaves.
    if (!reduceLines(horizontal, true) || !reduceLines(vertical, false))
        return;
    LOG_TRACE("%i vertical and %i horizontal cromp marks found", static_cast<int>(vertical.size() * 2),
              static_cast<int>(horizontal.size() * 2));
    logLines("hm", horizontal);
    logLines("vm", vertical);

    // Pairs each column with the next aligned one, and the right column then serves as the left
    // one of the next pair: columns at 0, 200 and 400 give boxes 0..200 and 200..400, each
    // combined with every accepted pair of rows.
    for (size_t i = 0; i < vertical.size();) {
        const size_t j = nextAligned(vertical, i);
        if (j == vertical.size())
            break;
        // A narrow gap is skipped but still walked over: columns at 0, 10 and 200 give only
        // 10..200.
        if (vertical[j].position - vertical[i].position >= kMinSide) {
            for (size_t k = 0; k < horizontal.size();) {
                const size_t m = nextAligned(horizontal, k);
                if (m == horizontal.size())
                    break;
                if (horizontal[m].position - horizontal[k].position >= kMinSide)
                    addBoundingBox(2, Rect(vertical[i].position, horizontal[k].position, vertical[j].position,
                                           horizontal[m].position));
                // Rows advance in the same way, so stacked boxes share their edge.
                k = m;
            }
        }
        i = j;
    }
}

} // namespace ZRN
