// Rectangles, clipping rectangles, crop marks and crop boxes found on pages
// drawn in the test.

#include "imaging/Processor/ColorProcessorTestSupport.h"

#include "imaging/Design/DesignObject.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/PathSegment.h"
#include "imaging/Processor/BoundingBoxAnalyser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace ProcessorTest;

namespace {

using Box = BoundingBoxAnalyser::BoundingBox;
using Mark = BoundingBoxAnalyser::CropMark;

// Draws paths on a fixture's page and runs the analyser over them. outline, rect and line append
// one page child per call, so the order of drawing gives the index used with GetChildren();
// addRect only extends a path that exists. The page shares the returned path, so a test can still
// change its style until analyse() is called.
struct Scene {
    Fixture f;

    ColorInstance black() const { return colorOf(f.gray(), {0}); }
    ColorInstance white() const { return colorOf(f.gray(), {1}); }

    // A closed outline through the points, as "re" leaves it: a move, lines
    // and a close.
    std::shared_ptr<Path> outline(const std::vector<std::pair<float, float>>& points, const ColorInstance& fill,
                                  const ColorInstance& stroke) {
        // The path goes on the page while still empty and gets its segments afterwards. points
        // must hold at least one entry, since the first is read without a check.
        std::shared_ptr<Path> path = f.addPath(fill, stroke);
        path->AddSegment(PathSegment(PathSegmentMoveTo, points[0].first, points[0].second));
        for (size_t i = 1; i < points.size(); ++i)
            path->AddSegment(PathSegment(PathSegmentLineTo, points[i].first, points[i].second));
        path->AddSegment(PathSegment(PathSegmentClosePath));
        return path;
    }
    std::shared_ptr<Path> rect(float x, float y, float w, float h, const ColorInstance& fill,
                               const ColorInstance& stroke) {
        // Runs right, up, left and lets the close draw the last side: rect(10, 20, 100, 50) visits
        // (10 20), (110 20), (110 70) and (10 70).
        return outline({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, fill, stroke);
    }
    void addRect(const std::shared_ptr<Path>& path, float x, float y, float w, float h) {
        // Goes up before it goes right, the opposite direction to rect(). Calling it twice on one
        // path gives two subpaths, which is how the frames with a hole are made.
        path->AddSegment(PathSegment(PathSegmentMoveTo, x, y));
        path->AddSegment(PathSegment(PathSegmentLineTo, x, y + h));
        path->AddSegment(PathSegment(PathSegmentLineTo, x + w, y + h));
        path->AddSegment(PathSegment(PathSegmentLineTo, x + w, y));
        path->AddSegment(PathSegment(PathSegmentClosePath));
    }
    std::shared_ptr<Path> line(float x0, float y0, float x1, float y1, float width = 0.5f) {
        // A default ColorInstance as the fill leaves the line stroked only.
        std::shared_ptr<Path> path = f.addPath(ColorInstance(), black());
        path->GetPathStyle().lineWidth = width;
        path->AddSegment(PathSegment(PathSegmentMoveTo, x0, y0));
        path->AddSegment(PathSegment(PathSegmentLineTo, x1, y1));
        return path;
    }

    BoundingBoxAnalyser analyse() {
        BoundingBoxAnalyser analyser(f.design);
        // Visits the page directly rather than through the design, which
        // SegmentsOfARectangleDrawnInPieces does instead.
        f.page->Apply(analyser);
        return analyser;
    }
};

std::string text(const Rect& r) {
    char buffer[96];
    // %g drops trailing zeros and keeps six significant digits, so 110.0f prints as "110" and tiny
    // float errors do not break the string comparisons.
    std::snprintf(buffer, sizeof buffer, "%g %g %g %g", r.x0, r.y0, r.x1, r.y1);
    return buffer;
}

// Gives "id type x0 y0 x1 y1" for a box, with " | " between boxes, so one comparison checks
// number, order and content together. No boxes give an empty string. The tests expect type 0 for
// Rect, 1 for Clip and 2 for Crop.
std::string boxesOf(const BoundingBoxAnalyser& analyser) {
    std::string out;
    for (const Box& box : analyser.boxes)
        out += (out.empty() ? "" : " | ") + box.id + " " + std::to_string(box.type) + " " + text(box.rect);
    return out;
}

// Gives "direction x y length" for a mark, in the order found. Direction 1 is horizontal and 2 is
// vertical.
std::string marksOf(const BoundingBoxAnalyser& analyser) {
    std::string out;
    for (const Mark& mark : analyser.cropMarks) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%d %g %g %g", mark.direction, mark.x, mark.y, mark.length);
        out += (out.empty() ? "" : " | ") + std::string(buffer);
    }
    return out;
}

TEST(BoundingBoxAnalyser, OutlinesBecomeTaggedBoxes) {
    Scene s;
    s.f.page->SetId(3);
    std::shared_ptr<Path> stroked = s.rect(10, 20, 100, 50, ColorInstance(), s.black());
    std::shared_ptr<Path> clip = s.rect(200, 200, 100, 50, ColorInstance(), s.black());
    clip->GetPathStyle().clip = true;
    s.rect(10, 300, 100, 50, s.black(), s.black()); // filled and stroked
    s.rect(10, 400, 100, 30, ColorInstance(), s.black()); // a side below 36
    BoundingBoxAnalyser analyser = s.analyse();
    // The first number in a tag is the page id and the second runs on across kinds, hence Clip_3_1
    // after Rect_3_0. The last two paths use up no number: one is filled as well as stroked, the
    // other is only 30 high.
    EXPECT_EQ(boxesOf(analyser), "Rect_3_0 0 10 20 110 70 | Clip_3_1 1 200 200 300 250");
    EXPECT_EQ(s.f.page->GetGroup()->GetChildren()[0]->GetTag(), "Rect_3_0");
    EXPECT_EQ(s.f.page->GetGroup()->GetChildren()[1]->GetTag(), "Clip_3_1");
    EXPECT_EQ(s.f.page->GetGroup()->GetChildren()[2]->GetTag(), "");
    EXPECT_EQ(marksOf(analyser), "");
}

TEST(BoundingBoxAnalyser, FilledFramesAtMostTwoThick) {
    const struct {
        float inset;
        bool found;
    } cases[] = {{2, true}, {5, false}};
    for (const auto& c : cases) {
        Scene s;
        std::shared_ptr<Path> frame = s.f.addPath(s.black());
        s.addRect(frame, 0, 0, 100, 100);
        // The inner rectangle leaves a band as thick as the inset on all four sides: inset 2 gives
        // 2..98 inside 0..100. When the frame is accepted, the box is the outer rectangle.
        s.addRect(frame, c.inset, c.inset, 100 - 2 * c.inset, 100 - 2 * c.inset);
        EXPECT_EQ(boxesOf(s.analyse()), c.found ? "Rect_0_0 0 0 0 100 100" : "") << c.inset;
    }
}

TEST(BoundingBoxAnalyser, PlacedOutlinesAreFoundInPageCoordinates) {
    Scene s;
    s.rect(0, 0, 100, 50, ColorInstance(), s.black());
    // Maps (x, y) to (300 - y, 100 + x), so 0..100 by 0..50 becomes 250..300 by 100..200, the box
    // expected below.
    s.f.page->GetGroup()->GetChildren()[0]->SetMatrix(Matrix(0, 1, -1, 0, 300, 100)); // turned a quarter
    s.rect(0, 0, 100, 50, ColorInstance(), s.black());
    // After this rotation the sides are no longer parallel to the axes, so the second outline
    // gives no box.
    s.f.page->GetGroup()->GetChildren()[1]->SetMatrix(Matrix(0.8f, 0.6f, -0.6f, 0.8f, 0, 0)); // at an angle
    EXPECT_EQ(boxesOf(s.analyse()), "Rect_0_0 0 250 100 300 200");
}

TEST(BoundingBoxAnalyser, PathsOfOtherShapesGiveNothing) {
    Scene s;
    std::shared_ptr<Path> curve = s.f.addPath(ColorInstance(), s.black());
    curve->AddSegment(PathSegment(PathSegmentMoveTo, 0, 0));
    curve->AddSegment(PathSegment(PathSegmentCurveTo, 10, 10, 20, 10, 30, 0));
    s.line(0, 0, 20, 20); // diagonal
    std::shared_ptr<Path> noMove = s.f.addPath(ColorInstance(), s.black());
    // Vertical and 20 long, but the path starts with a line instead of a move, so there is no
    // start point to measure from.
    noMove->AddSegment(PathSegment(PathSegmentLineTo, 0, 20));
    noMove->AddSegment(PathSegment(PathSegmentLineTo, 0, 40));
    BoundingBoxAnalyser analyser = s.analyse();
    EXPECT_EQ(boxesOf(analyser), "");
    EXPECT_EQ(marksOf(analyser), "");
}

TEST(BoundingBoxAnalyser, CropMarksByLengthWidthAndColour) {
    // The cases change one property at a time from an accepted mark. They place the length limits
    // between 5 and 20 and between 72 and 73, and the width limit between 0.5 and 2.
    const struct {
        float length;
        float width;
        bool white;
        bool mark;
    } cases[] = {{20, 0.5f, false, true}, {20, 2, false, false}, {20, 0.5f, true, false},
                 {5, 0.5f, false, false}, {73, 0.5f, false, false}, {72, 0.5f, false, true}};
    for (const auto& c : cases) {
        Scene s;
        std::shared_ptr<Path> path = s.line(100, 100, 100 + c.length, 100, c.width);
        if (c.white)
            path->GetPathStyle().strokeColor = s.white();
        // The cast prints whole lengths without decimals, matching %g in marksOf; a fractional
        // length in the table would break the comparison.
        EXPECT_EQ(marksOf(s.analyse()), c.mark ? "1 100 100 " + std::to_string(int(c.length)) : "")
            << c.length << " " << c.width;
    }
}

TEST(BoundingBoxAnalyser, FilledCropMarks) {
    Scene s;
    // A thin filled rectangle counts as a mark along its long side. It is reported at its lower
    // left corner, x 50 and not the middle 50.25. The one 2.5 wide is too thick.
    s.rect(50, 50, 0.5f, 20, s.black(), ColorInstance());
    s.rect(80, 50, 2.5f, 20, s.black(), ColorInstance());
    EXPECT_EQ(marksOf(s.analyse()), "2 50 50 20");
}

// Eight marks around a trimmed page, drawn from either end.
void cornerMarks(Scene& s, float l, float b, float r, float t, bool reversed) {
    // Swapping the ends makes the line run towards lower coordinates, while the expected marks
    // stay the same.
    auto draw = [&](float x0, float y0, float x1, float y1) {
        if (reversed)
            s.line(x1, y1, x0, y0);
        else
            s.line(x0, y0, x1, y1);
    };
    // Marks are 20 long and stop 10 short of the trim edge. With l = 50 and b = 60 this one runs
    // from (20 60) to (40 60).
    draw(l - 30, b, l - 10, b);
    draw(r + 10, b, r + 30, b);
    draw(l - 30, t, l - 10, t);
    draw(r + 10, t, r + 30, t);
    draw(l, b - 30, l, b - 10);
    draw(r, b - 30, r, b - 10);
    draw(l, t + 10, l, t + 30);
    draw(r, t + 10, r, t + 30);
}

TEST(BoundingBoxAnalyser, CropMarksOfATrimmedPageGiveItsCropBox) {
    for (bool reversed : {false, true}) {
        Scene s;
        cornerMarks(s, 50, 60, 350, 460, reversed);
        BoundingBoxAnalyser analyser = s.analyse();
        EXPECT_EQ(boxesOf(analyser), "Crop_0_0 2 50 60 350 460") << reversed;
        ASSERT_EQ(analyser.cropMarks.size(), 8u);
        // The first 18 characters cover one whole mark and the start of the next, at r + 10 = 360.
        // They are the same in both drawing directions, so the starts must have been moved to the
        // lower end.
        EXPECT_EQ(marksOf(analyser).substr(0, 18), "1 20 60 20 | 1 360") << reversed;
        // A crop box is derived from several paths, so its id is not put on the first of them as a
        // tag.
        EXPECT_EQ(s.f.page->GetGroup()->GetChildren()[0]->GetTag(), "");
    }
}

TEST(BoundingBoxAnalyser, RowsOfMarksSpanningLessThan36AreIgnored) {
    Scene s;
    // Two horizontal rows, each 30 wide end to end; vertical columns fine.
    s.line(0, 60, 10, 60);
    s.line(20, 60, 30, 60);
    s.line(0, 200, 10, 200);
    s.line(20, 200, 30, 200);
    // Both columns reach from 0 to 320, so it is the horizontal rows that prevent a crop box.
    s.line(50, 0, 50, 20);
    s.line(50, 300, 50, 320);
    s.line(150, 0, 150, 20);
    s.line(150, 300, 150, 320);
    EXPECT_EQ(boxesOf(s.analyse()), "");
}

TEST(BoundingBoxAnalyser, SegmentsOfARectangleDrawnInPieces) {
    Scene s;
    // One side drawn in two strokes joined at the close.
    s.outline({{50, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}, ColorInstance(), s.black());
    BoundingBoxAnalyser analyser(s.f.design);
    // Goes through the whole design, and the page's box still comes out as Rect_0_0. The bottom
    // side is the first line, 50 to 100, plus the closing one, 0 to 50.
    s.f.design->Apply(analyser);
    EXPECT_EQ(boxesOf(analyser), "Rect_0_0 0 0 0 100 50");
}

TEST(BoundingBoxAnalyser, NormalizeMovesTheStartToTheLowerEnd) {
    Mark horizontal;
    horizontal.direction = 1;
    horizontal.x = 30;
    horizontal.y = 5;
    // A negative length means the mark was drawn towards lower coordinates: starting at 30 with
    // -20 it ends at 10, which becomes the new start with length 20.
    horizontal.length = -20;
    horizontal.Normalize();
    EXPECT_EQ(horizontal.x, 10);
    EXPECT_EQ(horizontal.length, 20);
    Mark vertical;
    vertical.direction = 2;
    vertical.x = 5;
    vertical.y = 30;
    vertical.length = -20;
    vertical.Normalize();
    EXPECT_EQ(vertical.y, 10);
    // Only the coordinate along the mark moves; the one across it stays.
    EXPECT_EQ(vertical.x, 5);
}

} // namespace
