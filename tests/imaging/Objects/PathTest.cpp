/*
 * Follows path data from single segments through Path to CompositePath. Segments are checked by
 * their constructors, AddSegment turns them into a normal form using the current point, and
 * SetSegments stores them untouched, so a test picks its entry point by whether it needs raw
 * input. Later tests cover transforms, bounding boxes, outline rebuilding, styles shared between
 * copies until one is changed, and identifiers computed from the content.
 */
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Objects/CompositePath.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Path.h"

#include "common/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace ZRN;

namespace {

using Segments = std::vector<PathSegment>;

PathSegment M(float x, float y) { return PathSegment(PathSegmentMoveTo, x, y); }
PathSegment L(float x, float y) { return PathSegment(PathSegmentLineTo, x, y); }
PathSegment C(float x1, float y1, float x2, float y2, float x3, float y3) {
    return PathSegment(PathSegmentCurveTo, x1, y1, x2, y2, x3, y3);
}
PathSegment Z() { return PathSegment(PathSegmentClosePath); }

// Returns the text of a CommonUtils::Exception, or a fixed phrase when the action completes, so
// one string comparison covers both a wrong message and a missing exception. Exceptions of
// unrelated types pass through and fail the test.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return "no exception";
}

// Builds through AddSegment, so the stored segments can differ from the ones given: a single Rect
// segment ends up as five. Use SetSegments where the raw form matters.
std::shared_ptr<Path> pathOf(const Segments& segments) {
    auto path = Path::Create();
    for (const PathSegment& segment : segments)
        path->AddSegment(segment);
    return path;
}

// Compares with the few units of rounding that EXPECT_FLOAT_EQ allows, because transformed and
// stroke-grown edges are computed values.
void expectBox(const Rect& box, float x0, float y0, float x1, float y1) {
    EXPECT_FLOAT_EQ(box.x0, x0);
    EXPECT_FLOAT_EQ(box.y0, y0);
    EXPECT_FLOAT_EQ(box.x1, x1);
    EXPECT_FLOAT_EQ(box.y1, y1);
}

} // namespace

TEST(PathSegment, ConstructorsCheckTypesAndCounts) {
    struct Case {
        std::function<PathSegment()> make;
        std::string message;
    };
    // Three ways to construct are covered: type alone, type with a vector, and type with two, four
    // or six floats. The vector form checks the type before the count, so ClosePath with an empty
    // vector fails on its type. The fixed forms know their count already, so their message names
    // the types that would have fitted.
    const std::vector<Case> cases = {
        {[] { return PathSegment(9); }, "Invalid segment type"},
        {[] { return PathSegment(-1); }, "Invalid segment type"},
        {[] { return PathSegment(PathSegmentClosePath, std::vector<float>{}); }, "Invalid segment type"},
        {[] { return PathSegment(PathSegmentNone, std::vector<float>{1, 2}); }, "Invalid segment type"},
        {[] { return PathSegment(9, std::vector<float>{1, 2}); }, "Invalid segment type"},
        {[] { return PathSegment(PathSegmentMoveTo, std::vector<float>{1}); }, "Invalid parameters for MoveTo"},
        {[] { return PathSegment(PathSegmentLineTo, std::vector<float>{1, 2, 3}); }, "Invalid parameters for LineTo"},
        {[] { return PathSegment(PathSegmentCurveTo, std::vector<float>{1, 2, 3, 4}); },
         "Invalid parameters for CurveTo"},
        {[] { return PathSegment(PathSegmentLCurveTo, std::vector<float>{1, 2}); },
         "Invalid parameters for LCurveTo"},
        {[] { return PathSegment(PathSegmentRCurveTo, std::vector<float>{1, 2, 3, 4, 5, 6}); },
         "Invalid parameters for RCurveTo"},
        {[] { return PathSegment(PathSegmentRect, std::vector<float>{1, 2, 3}); }, "Invalid parameters for Rect"},
        {[] { return PathSegment(PathSegmentQuadTo, std::vector<float>{}); }, "Invalid parameters for QuadTo"},
        {[] { return PathSegment(PathSegmentCurveTo, 1, 2); }, "Invalid parameters for MoveTo or LineTo"},
        {[] { return PathSegment(PathSegmentLineTo, 1, 2, 3, 4); },
         "Invalid parameters for LCurveTo, RCurveTo, QuadTo or Rect"},
        {[] { return PathSegment(PathSegmentLineTo, 1, 2, 3, 4, 5, 6); }, "Invalid parameters for CurveTo"},
    };
    for (const Case& c : cases) {
        try {
            c.make();
            // A non-fatal failure, so the remaining cases still run.
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const CommonUtils::Exception& e) {
            EXPECT_EQ(e.getMessageUtf8(), c.message);
            // Plain messages: the segment adds no frame of its own.
            EXPECT_TRUE(e.getFrames().empty()) << c.message;
        }
    }
}

TEST(PathSegment, ValuesAndPoints) {
    struct Case {
        PathSegment segment;
        int type;
        std::vector<float> values;  // x1 y1 x2 y2 x3 y3
        std::vector<float> points;
    };
    // The same type can store different values depending on the constructor. An LCurveTo from a
    // vector leaves x1 y1 at zero, while the one from four floats repeats its control point there.
    // An RCurveTo from a vector turns into type 3 at once, with the end point doubling as second
    // control point; from four floats it keeps type 5.
    const std::vector<Case> cases = {
        {PathSegment(PathSegmentClosePath), 6, {0, 0, 0, 0, 0, 0}, {}},
        {PathSegment(PathSegmentMoveTo, {1, 2}), 1, {1, 2, 0, 0, 0, 0}, {1, 2}},
        {PathSegment(PathSegmentLineTo, 3, 4), 2, {3, 4, 0, 0, 0, 0}, {3, 4}},
        {PathSegment(PathSegmentCurveTo, {1, 2, 3, 4, 5, 6}), 3, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        // "v" from operands: the first control point comes from the path.
        {PathSegment(PathSegmentLCurveTo, {2, 3, 4, 5}), 4, {0, 0, 2, 3, 4, 5}, {0, 0, 2, 3}},
        {PathSegment(PathSegmentLCurveTo, 2, 3, 4, 5), 4, {2, 3, 2, 3, 4, 5}, {2, 3, 2, 3}},
        // "y" from operands is the cubic it stands for; from four values it stays a "y".
        {PathSegment(PathSegmentRCurveTo, {1, 2, 3, 4}), 3, {1, 2, 3, 4, 3, 4}, {1, 2, 3, 4, 3, 4}},
        {PathSegment(PathSegmentRCurveTo, 1, 2, 3, 4), 5, {1, 2, 3, 4, 3, 4}, {1, 2, 3, 4}},
        {PathSegment(PathSegmentRect, {10, 20, 30, 40}), 7, {10, 20, 30, 40, 0, 0}, {10, 20, 30, 40}},
        {PathSegment(PathSegmentQuadTo, 3, 3, 6, 0), 8, {3, 3, 6, 0, 0, 0}, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const PathSegment& s = cases[i].segment;
        EXPECT_EQ(s.type, cases[i].type) << i;
        EXPECT_EQ((std::vector<float>{s.x1, s.y1, s.x2, s.y2, s.x3, s.y3}), cases[i].values) << i;
        // The leftover 99 shows that GetPoints replaces what the vector held and does not append,
        // even when a segment has no points to give.
        std::vector<float> points = {99};
        s.GetPoints(points);
        EXPECT_EQ(points, cases[i].points) << i;
    }
}

TEST(Path, AddSegmentKeepsTheNormalForm) {
    struct Case {
        Segments added;
        Segments stored;
    };
    // A Rect is x, y, width, height, so 10 20 30 40 has its far corner at (40, 60). A quadratic
    // becomes a cubic whose control points lie two thirds of the way from each end to the
    // quadratic's control point: from (0, 0) over (3, 3) to (6, 0) gives (2, 2) and (4, 2). An
    // LCurveTo gets the current point as its first control point, replacing whatever the
    // constructor stored there.
    const std::vector<Case> cases = {
        {{PathSegment(PathSegmentRect, 10, 20, 30, 40)}, {M(10, 20), L(40, 20), L(40, 60), L(10, 60), Z()}},
        {{M(0, 0), PathSegment(PathSegmentQuadTo, 3, 3, 6, 0)}, {M(0, 0), C(2, 2, 4, 2, 6, 0)}},
        {{M(1, 1), PathSegment(PathSegmentLCurveTo, {2, 3, 4, 5})}, {M(1, 1), C(1, 1, 2, 3, 4, 5)}},
        // The current point after a curve is its end point.
        {{M(0, 0), C(1, 1, 2, 2, 3, 0), PathSegment(PathSegmentQuadTo, 6, 3, 9, 0)},
         {M(0, 0), C(1, 1, 2, 2, 3, 0), C(5, 2, 7, 2, 9, 0)}},
        // After a close the current point is the start of the subpath.
        {{M(5, 5), L(9, 5), Z(), PathSegment(PathSegmentLCurveTo, 1, 1, 2, 2)},
         {M(5, 5), L(9, 5), Z(), C(5, 5, 1, 1, 2, 2)}},
        // A "y" from four values is kept as it is.
        {{M(0, 0), PathSegment(PathSegmentRCurveTo, 1, 2, 3, 4)}, {M(0, 0), PathSegment(PathSegmentRCurveTo, 1, 2, 3, 4)}},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(pathOf(cases[i].added)->GetSegments(), cases[i].stored) << i;
}

// LCurveTo and QuadTo can only be converted relative to a current point, so AddSegment throws when
// the path cannot supply one.
TEST(Path, CurvesWithoutCurrentPointAreRefused) {
    const std::vector<std::function<void()>> actions = {
        [] { pathOf({PathSegment(PathSegmentLCurveTo, 1, 2, 3, 4)}); },
        [] { pathOf({PathSegment(PathSegmentQuadTo, 1, 2, 3, 4)}); },
        // Segments set directly can leave no current point behind.
        [] {
            auto path = Path::Create();
            // SetSegments keeps the raw QuadTo, and a path ending in one offers no current point,
            // although a MoveTo comes before it.
            path->SetSegments({M(0, 0), PathSegment(PathSegmentQuadTo, 1, 1, 2, 2)});
            path->AddSegment(PathSegment(PathSegmentQuadTo, 3, 3, 4, 4));
        },
        [] {
            auto path = Path::Create();
            // A close returns to the start of its subpath, but here no subpath was ever begun.
            path->SetSegments({Z()});
            path->AddSegment(PathSegment(PathSegmentLCurveTo, 3, 3, 4, 4));
        },
    };
    for (size_t i = 0; i < actions.size(); ++i)
        EXPECT_EQ(messageOf(actions[i]), "Bad segment type to add") << i;
}

TEST(Path, TransformMapsEveryPointButTheRepeatedEndOfAYCurve) {
    auto path = Path::Create();
    // AddSegment would turn the LCurveTo into a cubic before Transform could see it, so the
    // segments are set directly.
    path->SetSegments({M(1, 1), L(2, 1), C(1, 2, 3, 4, 5, 6), PathSegment(PathSegmentRCurveTo, 1, 2, 3, 4),
                       PathSegment(PathSegmentLCurveTo, {1, 2, 3, 4}), Z()});
    // Maps x to 2x + 10 and y to 2y: M(1, 1) goes to (12, 2), and the end (5, 6) of the cubic to
    // (20, 12).
    path->Transform(Matrix(2, 0, 0, 2, 10, 0));
    // The lambdas patch fields after construction because the constructors cannot produce these
    // combinations; the four-float RCurveTo, for example, would set x3 y3 to 16 8.
    const Segments expected = {
        M(12, 2), L(14, 2), C(12, 4, 16, 8, 20, 12),
        [] { PathSegment s(PathSegmentRCurveTo, 12, 4, 16, 8); s.x3 = 3; s.y3 = 4; return s; }(),
        [] { PathSegment s(PathSegmentLCurveTo, {12, 4, 3, 4}); s.x1 = 10; s.y1 = 0; return s; }(),
        Z()};
    EXPECT_EQ(path->GetSegments(), expected);
}

TEST(Path, BoundingBoxesCountControlPointsAndStrokes) {
    auto space = DeviceColorSpace::Create(DeviceColorSpace::Kind::Gray);
    const ColorInstance black(space);

    EXPECT_TRUE(Path::Create()->CalcBoundingBox().IsEmpty());

    // The box encloses the control points, not the drawn curve: y runs from -5 to 20, though the
    // curve itself reaches neither. The result is a bound that may be larger than the visible
    // shape.
    auto curve = pathOf({M(0, 0), C(5, 20, 10, -5, 15, 0)});
    expectBox(curve->CalcBoundingBox(), 0, -5, 15, 20);
    expectBox(curve->GetBoundingBox(), 0, -5, 15, 20);

    // A zero-height box is not grown for the stroke.
    auto line = pathOf({M(0, 0), L(10, 0)});
    line->GetPathStyle().strokeColor = black;
    expectBox(line->CalcBoundingBox(), 0, 0, 10, 0);

    struct Case {
        bool stroked;
        int join;
        // Growth on each side of the box, not the total.
        float grow;
    };
    // Miter joins grow by miter limit x line width in all (40 for width 2).
    for (const Case& c : {Case{false, 0, 0}, Case{true, 0, 40}, Case{true, 1, 1}, Case{true, 2, 1}}) {
        // With join 0 the default miter limit of 40 times width 2 adds 80 across, so the square
        // spans -40 to 50. Joins 1 and 2 add only half the line width, 1 per side. Without a
        // stroke colour the width has no effect.
        auto square = pathOf({PathSegment(PathSegmentRect, 0, 0, 10, 10)});
        square->GetPathStyle().lineWidth = 2;
        square->GetPathStyle().lineJoin = c.join;
        if (c.stroked)
            square->GetPathStyle().strokeColor = black;
        expectBox(square->CalcBoundingBox(), -c.grow, -c.grow, 10 + c.grow, 10 + c.grow);
    }
}

// RebuildOutline rewrites a path so that every subpath starts with a MoveTo and drawing after a
// close gets an explicit one. Start points and direction must stay as they were.
TEST(Path, RebuildOutlineKeepsOutlinesFromTheirMoveTo) {
    struct Case {
        Segments original;
        Segments rebuilt;
    };
    const std::vector<Case> cases = {
        // The closed rectangle of the shape helpers: the same outline, same start.
        {{M(0, 0), L(10, 0), L(10, 5), L(0, 5), L(0, 0), Z()},
         {M(0, 0), L(10, 0), L(10, 5), L(0, 5), L(0, 0), Z()}},
        // An open path keeps its first point.
        {{M(1, 1), L(2, 2), L(3, 1)}, {M(1, 1), L(2, 2), L(3, 1)}},
        // Two subpaths, each closed once; lone moves and extra closes vanish.
        {{M(0, 0), L(1, 0), L(1, 1), Z(), Z(), M(7, 7), M(5, 5), L(6, 5), L(6, 6), Z(), M(9, 9)},
         {M(0, 0), L(1, 0), L(1, 1), Z(), M(5, 5), L(6, 5), L(6, 6), Z()}},
        // After a close, drawing goes on from the start of the closed subpath.
        {{M(0, 0), L(4, 0), L(4, 4), Z(), L(0, 4)}, {M(0, 0), L(4, 0), L(4, 4), Z(), M(0, 0), L(0, 4)}},
        // Curves stay, a "y" curve is written out as its cubic.
        {{M(0, 0), C(1, 1, 2, 2, 3, 0), PathSegment(PathSegmentRCurveTo, 4, 1, 6, 0)},
         {M(0, 0), C(1, 1, 2, 2, 3, 0), C(4, 1, 6, 0, 6, 0)}},
        // Without a MoveTo the first point drawn to is the start.
        {{L(1, 1), L(2, 1)}, {M(1, 1), L(2, 1)}},
        {{}, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        auto path = Path::Create();
        // Set directly so that RebuildOutline meets the sequences exactly as listed, including
        // repeated closes and a LineTo with nothing before it.
        path->SetSegments(cases[i].original);
        path->RebuildOutline();
        EXPECT_EQ(path->GetSegments(), cases[i].rebuilt) << i;
    }
}

TEST(Path, CopiesTakeSegmentsAndStyleAndShareTheSoftMask) {
    auto path = pathOf({PathSegment(PathSegmentRect, 0, 0, 1, 1)});
    path->GetPathStyle().lineWidth = 3;
    path->GetPathStyle().softMask = DesignSoftMaskGroup::Create();
    // The soft mask is the same object in the clone for either value of the flag.
    for (bool share : {false, true}) {
        auto copy = BaseObject::CloneAs<Path>(*path, share);
        ASSERT_NE(copy, path);
        EXPECT_EQ(copy->GetSegments(), path->GetSegments());
        EXPECT_EQ(copy->GetPathStyle().lineWidth, 3);
        EXPECT_EQ(copy->GetPathStyle().softMask, path->GetPathStyle().softMask);
    }
    auto direct = Path::Create(*path);
    // The rectangle was expanded to a MoveTo, three LineTos and a close when it was added, hence
    // five segments. The identifiers agree although the objects differ, since they depend on
    // content.
    EXPECT_EQ(direct->GetSegments().size(), 5u);
    EXPECT_EQ(direct->GetGlobalResourceID(), path->GetGlobalResourceID());
}

// Styles are copied on write: clones point to one PathStyle until one of them is opened for
// change.
TEST(Path, CopiesShareTheStyleUntilOneChangesIt) {
    auto gray = DeviceColorSpace::Create(DeviceColorSpace::Kind::Gray);
    auto path = pathOf({M(0, 0), L(1, 0)});
    path->GetPathStyle().lineWidth = 3;
    // Reads go through const references on purpose. The non-const GetPathStyle hands out a style
    // for writing and can detach it from the shared one, which would spoil the address comparisons
    // below.
    const Path& source = *path;
    auto copy = BaseObject::CloneAs<Path>(*path, false);
    const Path& copied = *copy;
    EXPECT_EQ(&copied.GetPathStyle(), &source.GetPathStyle());
    // The non-const call gives the clone its own style before the width is written, so the source
    // keeps 3.
    copy->GetPathStyle().lineWidth = 5;
    EXPECT_NE(&copied.GetPathStyle(), &source.GetPathStyle());
    EXPECT_EQ(source.GetPathStyle().lineWidth, 3.0f);
    EXPECT_EQ(copied.GetPathStyle().lineWidth, 5.0f);

    // A style handed to another path, as import does for paths painted
    // alike: changing one leaves the other as it was.
    auto other = pathOf({M(5, 5), L(6, 5)});
    other->SetSharedPathStyle(path->GetSharedPathStyle());
    const Path& sharing = *other;
    EXPECT_EQ(&sharing.GetPathStyle(), &source.GetPathStyle());
    // Detaching copies the whole shared style first, which is why the width of 3 is still there
    // after only the fill was changed.
    other->GetPathStyle().fillColor = ColorInstance(gray);
    EXPECT_FALSE(sharing.GetPathStyle().fillColor.IsEmpty());
    EXPECT_TRUE(source.GetPathStyle().fillColor.IsEmpty());
    EXPECT_EQ(sharing.GetPathStyle().lineWidth, 3.0f);
}

// Equals compares values and leaves colours to the comparison passed in, while Identical asks for
// the same bits and the same colour space object. Identical therefore implies Equals here, but not
// the reverse.
TEST(PathStyle, IdenticalOnlyWhenEverythingAgreesToTheBit) {
    auto gray = DeviceColorSpace::Create(DeviceColorSpace::Kind::Gray);
    // Another object of the same space: equal, yet not the same object.
    auto grayAgain = DeviceColorSpace::Create(DeviceColorSpace::Kind::Gray);
    PathStyle base;
    // Zeros in the width and the dash array make the negative zero cases possible: -0 compares
    // equal to 0 as a float, yet its sign bit differs.
    base.lineWidth = 0;
    base.dashArray = {0, 2};
    base.fillColor = ColorInstance(gray);
    struct Case {
        const char* what;
        std::function<void(PathStyle&)> change;
        bool equal;
        bool identical;
    };
    const std::vector<Case> cases = {
        {"copy", [](PathStyle&) {}, true, true},
        {"-0 line width", [](PathStyle& s) { s.lineWidth = -0.0f; }, true, false},
        {"-0 in the dash array", [](PathStyle& s) { s.dashArray = {-0.0f, 2}; }, true, false},
        {"-0 component", [](PathStyle& s) { s.fillColor.SetComponents({-0.0f}); }, true, false},
        {"another space object", [&](PathStyle& s) { s.fillColor = ColorInstance(grayAgain); }, true, false},
        {"component within the colour tolerance",
         [](PathStyle& s) { s.fillColor.SetComponents({0.00001f}); }, true, false},
        {"line width", [](PathStyle& s) { s.lineWidth = 1; }, false, false},
    };
    for (const Case& c : cases) {
        PathStyle changed = base;
        c.change(changed);
        // The colour operator used here accepts another object of the same space and a component
        // off by 0.00001, so those cases are equal without being identical.
        EXPECT_EQ(c.equal, changed.Equals(base, [](const ColorInstance& a, const ColorInstance& b) { return a == b; }))
            << c.what;
        EXPECT_EQ(c.identical, changed.Identical(base)) << c.what;
        // Asked in both directions, because the answer must not depend on which style is the
        // receiver.
        EXPECT_EQ(c.identical, base.Identical(changed)) << c.what;
    }
}

TEST(PathIdentifier, EqualPathsAgreeAndAnyDifferenceShows) {
    auto gray = DeviceColorSpace::Create(DeviceColorSpace::Kind::Gray);
    auto cmyk = DeviceColorSpace::Create(DeviceColorSpace::Kind::CMYK);
    auto mask = DesignSoftMaskGroup::Create();
    // Both groups are created alike, yet exchanging one for the other has to change the
    // identifier. Equal mask content is not enough for equal paths.
    auto otherMask = DesignSoftMaskGroup::Create();
    // Each call builds a separate path with the same content and the same mask object, so a
    // difference in identifier can come only from the change applied afterwards.
    auto make = [&] {
        auto path = pathOf({M(0, 0), L(10, 0), C(1, 2, 3, 4, 5, 6), Z()});
        path->GetPathStyle().fillColor = ColorInstance(gray);
        path->GetPathStyle().softMask = mask;
        return path;
    };
    const std::string base = make()->GetGlobalResourceID();
    EXPECT_EQ(make()->GetGlobalResourceID(), base);

    using Change = std::function<void(Path&)>;
    // Each entry alters one thing. Even a value the segment type does not use counts, such as y3
    // of the closing segment, so leftovers in unused fields make otherwise equal paths differ. A
    // new field in PathStyle that affects painting needs an entry here.
    const std::vector<std::pair<std::string, Change>> changes = {
        {"point", [](Path& p) { p.GetSegments()[1].x1 = 10.5f; }},
        {"unused value", [](Path& p) { p.GetSegments()[3].y3 = 1; }},
        {"type", [](Path& p) { p.GetSegments()[1].type = PathSegmentMoveTo; }},
        {"one more segment", [](Path& p) { p.AddSegment(Z()); }},
        {"clip rule", [](Path& p) { p.GetPathStyle().clipRule = 1; }},
        {"fill rule", [](Path& p) { p.GetPathStyle().fillRule = 1; }},
        {"fill components", [](Path& p) { p.GetPathStyle().fillColor.SetComponents({0.5f}); }},
        {"fill space", [&](Path& p) { p.GetPathStyle().fillColor = ColorInstance(cmyk); }},
        {"no fill", [](Path& p) { p.GetPathStyle().fillColor = ColorInstance(); }},
        {"stroke", [&](Path& p) { p.GetPathStyle().strokeColor = ColorInstance(gray); }},
        {"clip", [](Path& p) { p.GetPathStyle().clip = true; }},
        {"line width", [](Path& p) { p.GetPathStyle().lineWidth = 2; }},
        {"miter limit", [](Path& p) { p.GetPathStyle().miterLimit = 10; }},
        {"dash phase", [](Path& p) { p.GetPathStyle().dashPhase = 1; }},
        {"dash array", [](Path& p) { p.GetPathStyle().dashArray = {3}; }},
        {"line cap", [](Path& p) { p.GetPathStyle().lineCap = 1; }},
        {"line join", [](Path& p) { p.GetPathStyle().lineJoin = 2; }},
        {"overprint mode", [](Path& p) { p.GetPathStyle().overprintMode = 1; }},
        {"fill overprint", [](Path& p) { p.GetPathStyle().fillOverprint = true; }},
        {"stroke overprint", [](Path& p) { p.GetPathStyle().strokeOverprint = true; }},
        {"stroke alpha", [](Path& p) { p.GetPathStyle().strokeAlpha = 0.5f; }},
        {"fill alpha", [](Path& p) { p.GetPathStyle().fillAlpha = 0.5f; }},
        {"alpha is shape", [](Path& p) { p.GetPathStyle().alphaIsShape = true; }},
        {"blend mode", [](Path& p) { p.GetPathStyle().blendMode = "Multiply"; }},
        {"flatness", [](Path& p) { p.GetPathStyle().flatness = 1; }},
        {"intent", [](Path& p) { p.GetPathStyle().renderingIntent = "Perceptual"; }},
        {"transfer", [](Path& p) { p.GetPathStyle().transferFunction = true; }},
        {"halftone", [](Path& p) { p.GetPathStyle().halftone = true; }},
        {"soft-mask kind", [](Path& p) { p.GetPathStyle().softMaskKind = 1; }},
        {"soft mask", [&](Path& p) { p.GetPathStyle().softMask = otherMask; }},
        {"no soft mask", [](Path& p) { p.GetPathStyle().softMask.reset(); }},
    };
    // Starts with the unchanged identifier and collects the others, so every change must differ
    // from the base and also from all changes before it.
    std::set<std::string> seen = {base};
    for (const auto& change : changes) {
        // Built anew for each change, so the differences do not add up.
        auto path = make();
        change.second(*path);
        // Computed at each request: the change made in place shows at once.
        const std::string id = path->GetGlobalResourceID();
        EXPECT_TRUE(seen.insert(id).second) << change.first;
    }
}

TEST(CompositePath, BoxIsTheUnionOfMappedPathBoxes) {
    auto composite = CompositePath::Create();
    EXPECT_TRUE(composite->GetBoundingBox().IsEmpty());
    composite->AddPath(pathOf({PathSegment(PathSegmentRect, 0, 0, 10, 10)}), Matrix());
    // The matrix shifts this square to 20..30 by 5..15; united with the first one at 0..10 the box
    // becomes 0, 0, 30, 15.
    composite->AddPath(pathOf({PathSegment(PathSegmentRect, 0, 0, 10, 10)}), Matrix(1, 0, 0, 1, 20, 5));
    // An empty path adds nothing.
    composite->AddPath(Path::Create(), Matrix(1, 0, 0, 1, -100, -100));
    expectBox(composite->GetBoundingBox(), 0, 0, 30, 15);
    expectBox(composite->CalcBoundingBox(), 0, 0, 30, 15);

    // Paths with other shapes give the composite another identifier.
    auto other = CompositePath::Create();
    // Only the height of this path differs, 11 for 10. The overall box would still be 0, 0, 30,
    // 15, so the identifier has to reflect the paths themselves and not just their extent.
    other->AddPath(pathOf({PathSegment(PathSegmentRect, 0, 0, 10, 11)}), Matrix());
    other->AddPath(pathOf({PathSegment(PathSegmentRect, 0, 0, 10, 10)}), Matrix(1, 0, 0, 1, 20, 5));
    other->AddPath(Path::Create(), Matrix(1, 0, 0, 1, -100, -100));
    EXPECT_NE(other->GetGlobalResourceID(), composite->GetGlobalResourceID());
}
