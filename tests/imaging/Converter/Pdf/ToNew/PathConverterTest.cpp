/*
 * Checks the path operators that PathConverter writes into the current target: the segments, then
 * the clip operator, then one painting operator chosen from the fill, the stroke and the fill
 * rule. A case fills a new Path, which is converted inside a TargetScope, and the target's content
 * is compared as text. A separate test covers a clip whose fill is a shading.
 */
#include "ExportTestSupport.h"

#include "imaging/ColorManagement/ColorSpaces/ShadingColorSpace.h"
#include "imaging/Converter/Pdf/ToNew/PathConverter.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ExportTest;

namespace {

// The expected text holds no colour operators although many cases set colours: PathConverter uses
// a colour only to choose the painting operator.
struct PathCase {
    const char* name;
    std::function<void(Fixture&, Path&)> build;
    const char* expected;
};

// AddSegment takes the rectangle apart into a move, three lines and a close, so the cases that use
// this expect m, l, l, l, h and no re.
void rectangle(Path& path) {
    path.AddSegment(PathSegment(PathSegmentRect, 0, 0, 10, 5));
}

const PathCase pathCases[] = {
    {"a rectangle added through the model is lines, closed, even-odd fill",
     [](Fixture& f, Path& path) {
         rectangle(path);
         path.GetPathStyle().fillColor = f.black();
         path.GetPathStyle().fillRule = 1;
     },
     "m 0 0\nl 10 0\nl 10 5\nl 0 5\nh\nf*\n"},
    {"a stored rectangle segment is one re",
     [](Fixture& f, Path& path) {
         // SetSegments stores the segment as it is given, which is why it comes out as one re.
         path.SetSegments({PathSegment(PathSegmentRect, 1, 2, 3, 4)});
         path.GetPathStyle().fillColor = f.black();
     },
     "re 1 2 3 4\nf\n"},
    {"stroke only", [](Fixture& f, Path& path) {
         rectangle(path);
         path.GetPathStyle().strokeColor = f.black();
     },
     "m 0 0\nl 10 0\nl 10 5\nl 0 5\nh\nS\n"},
    {"fill and stroke, both rules",
     [](Fixture& f, Path& path) {
         // The fill rule stays at its default here and gives B; the next case sets it to 1 and
         // gets B*.
         path.AddSegment(PathSegment(PathSegmentMoveTo, 1, 1));
         path.AddSegment(PathSegment(PathSegmentCurveTo, 1, 2, 3, 4, 5, 6));
         path.GetPathStyle().fillColor = f.black();
         path.GetPathStyle().strokeColor = f.black();
     },
     "m 1 1\nc 1 2 3 4 5 6\nB\n"},
    {"fill and stroke even-odd",
     [](Fixture& f, Path& path) {
         path.AddSegment(PathSegment(PathSegmentMoveTo, 1, 1));
         path.GetPathStyle().fillColor = f.black();
         path.GetPathStyle().strokeColor = f.black();
         path.GetPathStyle().fillRule = 1;
     },
     "m 1 1\nB*\n"},
    {"no colour and no clip ends the path", [](Fixture&, Path& path) { path.AddSegment(PathSegment(PathSegmentMoveTo, 1, 1)); },
     "m 1 1\nn\n"},
    {"a clip without colours",
     [](Fixture&, Path& path) {
         // W only marks the path as a clip. It takes effect with the painting operator that
         // follows, so n is needed even when there is nothing to paint.
         path.AddSegment(PathSegment(PathSegmentMoveTo, 1, 1));
         path.GetPathStyle().clip = true;
     },
     "m 1 1\nW\nn\n"},
    {"an even-odd clip filled in CMYK paints by its fill rule",
     [](Fixture& f, Path& path) {
         // The two rules are independent: clipRule 1 turns W into W*, while the untouched fillRule
         // keeps f from becoming f*.
         path.AddSegment(PathSegment(PathSegmentMoveTo, 1, 1));
         path.GetPathStyle().clip = true;
         path.GetPathStyle().clipRule = 1;
         path.GetPathStyle().fillColor = ProcessorTest::colorOf(f.cmyk(), {0, 0, 0, 1});
     },
     "m 1 1\nW*\nf\n"},
    {"a short y curve keeps its outline",
     [](Fixture&, Path& path) {
         // The four numbers are the first control point and the end point. With y the end point
         // also serves as the second control point, so 3 4 is not repeated as it would be with c.
         path.SetSegments({PathSegment(PathSegmentMoveTo, 0, 0), PathSegment(PathSegmentRCurveTo, 1, 2, 3, 4)});
     },
     "m 0 0\ny 1 2 3 4\nn\n"},
};

// Test lists show the case's name.
void PrintTo(const PathCase& value, std::ostream* out) {
    *out << value.name;
}

class PdfExportPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(PdfExportPath, WritesSegmentsClipAndPaint) {
    Fixture f;
    // Makes f.target the place the converter writes to, so it has to stay alive until Convert is
    // done.
    ConverterToPDFNew::TargetScope scope(f.context, f.target);
    std::shared_ptr<Path> path = Path::Create();
    GetParam().build(f, *path);
    ConverterToPDFNew::PathConverter(&f.context).Convert(*path);
    EXPECT_EQ(GetParam().expected, textOf(*f.target->GetContent())) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfExportPath, ::testing::ValuesIn(pathCases),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST(PdfExportPathShading, AClipFilledWithAShadingEndsThePathBeforeThePaint) {
    Fixture f;
    ConverterToPDFNew::TargetScope scope(f.context, f.target);
    auto shading = f.axial(f.gray(), Fixture::ramp({0}, {1}));
    std::shared_ptr<ColorSpace> space = ShadingColorSpace::Create(shading);
    std::shared_ptr<Path> path = Path::Create();
    path->AddSegment(PathSegment(PathSegmentMoveTo, 1, 1));
    path->GetPathStyle().clip = true;
    path->GetPathStyle().fillColor = ColorInstance(space);
    // There is a fill, yet no f is expected: the path must be ended by n before other operators
    // can paint through the new clip.
    ConverterToPDFNew::PathConverter(&f.context).Convert(*path);
    // The shading itself is painted by the colour-space writer.
    EXPECT_EQ("m 1 1\nW\nn\n", textOf(*f.target->GetContent()));
}

} // namespace
