// The glyph-outline receivers: quadratics raised to cubics, one path per
// glyph, the image-library list closing through its own LineTo; and real
// outlines of a TrueType and a CFF font against fontTools' reading of the
// same files.

#include "../../FontManagement/FontTestSupport.h"

#include "imaging/Objects/Path.h"
#include "imaging/Objects/Text/MagickPathAccumulator.h"
#include "imaging/Objects/Text/PathAccumulator.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace ZRN;

namespace {

// A quadratic from p0 over control c to e becomes a cubic with controls p0 + 2/3 (c - p0) and e +
// 2/3 (c - e). From (0,0) over (3,3) to (6,0) that gives (2,2) and (4,2), so the result depends on
// the accumulator knowing where the previous segment ended.
TEST(PathAccumulator, RaisesQuadraticsToCubicsFromTheCurrentPoint) {
    PathAccumulator accumulator;
    accumulator.Begin();
    accumulator.MoveTo(0, 0);
    accumulator.QuadraticTo(3, 3, 6, 0);
    // Held by reference, so segments added further down show up here without asking for the path
    // again. That works because Begin is not called a second time in this test.
    const std::vector<PathSegment>& segments = accumulator.GetPath()->GetSegments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[1], PathSegment(PathSegmentCurveTo, 2, 2, 4, 2, 6, 0));

    // The current point follows lines and cubics too.
    accumulator.LineTo(6, 6);
    // The start is now (6,6), the end of the line: the controls come out as (8,8) and (10,8). A
    // current point left at (6,0) would shift the first control.
    accumulator.QuadraticTo(9, 9, 12, 6);
    accumulator.CubicTo(13, 7, 14, 8, 15, 9);
    // The start is (15,9), the last point of the cubic and not one of its controls: 9 + 2/3 * 3 =
    // 11 gives the first control (15,11), and 18 - 2/3 * 3 = 16 gives the second, (16,12).
    accumulator.QuadraticTo(15, 12, 18, 12);
    ASSERT_EQ(segments.size(), 6u);
    EXPECT_EQ(segments[3], PathSegment(PathSegmentCurveTo, 8, 8, 10, 8, 12, 6));
    EXPECT_EQ(segments[5], PathSegment(PathSegmentCurveTo, 15, 11, 16, 12, 18, 12));
}

TEST(PathAccumulator, CloseAddsNothingAndEveryGlyphGetsItsOwnPath) {
    PathAccumulator accumulator;
    // Before the first Begin there is no path at all, so a caller gets a null pointer and not an
    // empty path.
    EXPECT_FALSE(accumulator.GetPath());
    accumulator.Begin();
    accumulator.MoveTo(1, 2);
    accumulator.LineTo(5, 2);
    accumulator.Close();
    std::shared_ptr<Path> first = accumulator.GetPath();
    // The move and the line are the two segments; Close leaves no closing line and no extra
    // segment behind.
    EXPECT_EQ(first->GetSegments().size(), 2u);

    // Begin has to start a new path object and not clear the old one: the caller may still hold
    // the path of the previous glyph, and it must keep its two segments.
    accumulator.Begin();
    accumulator.MoveTo(7, 7);
    std::shared_ptr<Path> second = accumulator.GetPath();
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetSegments().size(), 2u);
    EXPECT_EQ(second->GetSegments().size(), 1u);
}

// Records the lines that reach the virtual LineTo.
class LineRecorder : public MagickPathAccumulator {
public:
    void LineTo(float x, float y) override {
        lines.emplace_back(x, y);
        // Forwarding keeps the drawing list filled as usual; without it the sizes checked below
        // would lack the lines.
        MagickPathAccumulator::LineTo(x, y);
    }
    std::vector<std::pair<float, float>> lines;
};

TEST(PathAccumulator, MagickListClosesThroughItsVirtualLineTo) {
    LineRecorder accumulator;
    accumulator.Begin();
    accumulator.MoveTo(1, 2);
    accumulator.LineTo(5, 2);
    accumulator.LineTo(5, 6);
    accumulator.Close();
    // Four entries: the move, two lines and the closing line. The recorder sees three of them,
    // since a move does not pass through LineTo, and the last one leads back to the start (1,2).
    EXPECT_EQ(accumulator.GetDrawingList().size(), 4u);
    ASSERT_EQ(accumulator.lines.size(), 3u);
    EXPECT_EQ(accumulator.lines.back(), std::make_pair(1.0f, 2.0f));

    // A second contour closes to its own start; Begin empties the list.
    accumulator.MoveTo(10, 10);
    // Curves do not reach LineTo, so the recorder gains just the closing line of this contour. The
    // list grows by move, quadratic, cubic and closing line, from 4 to 8.
    accumulator.QuadraticTo(11, 11, 12, 10);
    accumulator.CubicTo(1, 1, 2, 2, 3, 3);
    accumulator.Close();
    EXPECT_EQ(accumulator.lines.back(), std::make_pair(10.0f, 10.0f));
    EXPECT_EQ(accumulator.GetDrawingList().size(), 8u);
    accumulator.Begin();
    EXPECT_TRUE(accumulator.GetDrawingList().empty());
}

// A contour as a list of segments: 'L' with one point, 'C' with three.
struct Segment {
    // The kind fixes the number of values: 'L' carries one x, y pair and 'C' three pairs, six
    // values in all. contourDistance relies on this when it walks two segments of the same kind
    // side by side.
    char type;
    std::vector<float> points;
};
using Contour = std::vector<Segment>;
using Glyph = std::vector<Contour>;

// Segments of the path, without lines that go nowhere.
Glyph contoursOf(const Path& path) {
    Glyph glyph;
    // The end of the previous segment, needed to recognise a line that leads to the point where
    // the pen already is.
    float lastX = 0, lastY = 0;
    for (const PathSegment& segment : path.GetSegments()) {
        // A move opens a new contour and stores no point. The other branches write to
        // glyph.back(), so a path has to begin with a move.
        if (segment.type == PathSegmentMoveTo) {
            glyph.emplace_back();
        } else if (segment.type == PathSegmentLineTo) {
            // A line is dropped when both coordinates stay within 0.001 of the current point. An
            // outline may close with such a line while the other reader leaves it out, and the
            // segment counts would then differ for the same shape.
            if (std::fabs(segment.x1 - lastX) > 1e-3f || std::fabs(segment.y1 - lastY) > 1e-3f)
                glyph.back().push_back({'L', {segment.x1, segment.y1}});
        } else if (segment.type == PathSegmentCurveTo) {
            glyph.back().push_back({'C', {segment.x1, segment.y1, segment.x2, segment.y2, segment.x3, segment.y3}});
        }
        std::vector<float> points;
        segment.GetPoints(points);
        // The last pair of a segment's points is its end, whatever its kind. The position is
        // updated for dropped lines as well, and a segment without points leaves it as it was.
        if (points.size() >= 2) {
            lastX = points[points.size() - 2];
            lastY = points.back();
        }
    }
    return glyph;
}

// fontTools' pen output of every printable ASCII glyph (by the font's own
// mapping), scaled to size 100,
// quadratics raised to cubics from the current point, a closing line where a
// contour ends away from its start: "G code", then "M x y", "L x y" and
// "C x1 y1 x2 y2 x y" lines.
const char* const FontToolsScript = R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen
font = TTFont(sys.argv[1])
scale = 100.0 / font['head'].unitsPerEm
cmap = font.getBestCmap()
glyphs = font.getGlyphSet()
class Pen(BasePen):
    def __init__(self, glyphSet):
        BasePen.__init__(self, glyphSet)
        self.start = None
    def out(self, kind, *pts):
        print(kind, ' '.join('%.4f %.4f' % (x * scale, y * scale) for x, y in pts))
    def _moveTo(self, p):
        self.start = p
        self.out('M', p)
    def _lineTo(self, p):
        self.out('L', p)
    def _curveToOne(self, a, b, c):
        self.out('C', a, b, c)
    def _qCurveToOne(self, c, e):
        p0 = self._getCurrentPoint()
        c1 = (p0[0] + 2.0 / 3.0 * (c[0] - p0[0]), p0[1] + 2.0 / 3.0 * (c[1] - p0[1]))
        c2 = (c1[0] + (e[0] - p0[0]) / 3.0, c1[1] + (e[1] - p0[1]) / 3.0)
        self.out('C', c1, c2, e)
    def _closePath(self):
        p = self._getCurrentPoint()
        if p is not None and self.start is not None and p != self.start:
            self.out('L', self.start)
    _endPath = _closePath
# CFF programs map ASCII through Adobe's standard encoding, as the font
# layer does ("'" is quoteright there).
from fontTools.encodings.StandardEncoding import StandardEncoding
standard = 'CFF ' in font
for code in range(33, 127):
    name = StandardEncoding[code] if standard and StandardEncoding[code] in glyphs else cmap.get(code)
    if name:
        print('G', code)
        glyphs[name].draw(Pen(glyphs))
)PY";

std::map<int, Glyph> fontToolsGlyphs(const std::string& fontPath) {
    std::string script = VytTest::TempDir() + "/outlines.py";
    {
        // The inner block ends the stream's life, which flushes and closes the script before
        // Python is started on it.
        std::ofstream out(script);
        out << FontToolsScript;
    }
    std::istringstream lines(VytTest::CommandOutput("/usr/bin/python3 '" + script + "' '" + fontPath + "'"));
    std::map<int, Glyph> glyphs;
    // Points into the map at the glyph being read. Later insertions do not move the elements of a
    // std::map, so the pointer stays usable while new glyphs are added.
    Glyph* current = nullptr;
    std::string line;
    float lastX = 0, lastY = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        std::vector<float> values;
        float value;
        while (fields >> value)
            values.push_back(value);
        if (kind == "G") {
            // The entry is created as soon as its "G" line is read, so a glyph without contours
            // still counts. A "G" line without a number makes at() throw.
            current = &glyphs[int(values.at(0))];
            continue;
        }
        // Skips output that comes before the first "G" line and lines with fewer than two numbers,
        // so the end point below can be read from the last two values.
        if (!current || values.size() < 2)
            continue;
        if (kind == "M") {
            current->emplace_back();
        } else if (kind == "L") {
            // The same tolerance as in contoursOf: both sides must drop the same kind of line, or
            // the segment counts could not be compared.
            if (std::fabs(values[0] - lastX) > 1e-3f || std::fabs(values[1] - lastY) > 1e-3f)
                current->back().push_back({'L', values});
        } else if (kind == "C") {
            current->back().push_back({'C', values});
        }
        lastX = values[values.size() - 2];
        lastY = values.back();
    }
    return glyphs;
}

// Text for failure messages, such as "L 10 0; C 1 2 3 4 5 6; ", so that differing contours can be
// read next to each other.
std::string describe(const Contour& contour) {
    std::ostringstream out;
    for (const Segment& segment : contour) {
        out << segment.type;
        for (float v : segment.points)
            out << ' ' << v;
        out << "; ";
    }
    return out.str();
}

// The largest point distance of the two contours when `ours` starts at
// segment `shift`; infinity when the segment kinds differ.
float contourDistance(const Contour& ours, const Contour& theirs, size_t shift) {
    float worst = 0;
    for (size_t i = 0; i < theirs.size(); ++i) {
        // The index wraps around, since a closed contour may begin at another of its points. With
        // four segments and shift 3, i = 2 picks segment 1. The caller has checked that both
        // contours have the same, nonzero length.
        const Segment& a = ours[(i + shift) % ours.size()];
        const Segment& b = theirs[i];
        // Infinity loses against any real distance when the caller takes the minimum, so a
        // rotation with other segment kinds is never chosen over one that fits.
        if (a.type != b.type)
            return INFINITY;
        // x and y are compared separately, so a point off by 1 in both directions counts as 1 and
        // not as 1.41.
        for (size_t k = 0; k < a.points.size(); ++k)
            worst = std::max(worst, std::fabs(a.points[k] - b.points[k]));
    }
    return worst;
}

void expectOutlinesMatchFontTools(const std::string& fontPath) {
    std::map<int, Glyph> expected = fontToolsGlyphs(fontPath);
    // Codes 33 to 126 make 94 glyphs. A script that fails to run leaves the map short and stops
    // here, before an empty comparison could pass.
    ASSERT_EQ(expected.size(), 94u) << fontPath;
    auto font = VytTest::TestSystemFont::Open({fontPath});
    PathAccumulator accumulator;
    int compared = 0;
    for (const auto& entry : expected) {
        const char16_t ch = char16_t(entry.first);
        // Each glyph gets a fresh path; otherwise the contours of earlier glyphs would be counted
        // with this one.
        accumulator.Begin();
        // Must agree with the script, which multiplies font units by 100 / unitsPerEm; another
        // size would scale one side alone.
        font->SetSize(100);
        font->GetGlyphOutline(ch, accumulator);
        Glyph ours = contoursOf(*accumulator.GetPath());
        const Glyph& theirs = entry.second;
        // Fatal, because the loop below uses one index for both glyphs.
        ASSERT_EQ(ours.size(), theirs.size()) << "glyph '" << char(ch) << "'";
        for (size_t c = 0; c < theirs.size(); ++c) {
            ASSERT_EQ(ours[c].size(), theirs[c].size())
                << "glyph '" << char(ch) << "' contour " << c << "\nours:   " << describe(ours[c])
                << "\ntheirs: " << describe(theirs[c]);
            // A contour of one point draws nothing either way.
            if (theirs[c].empty())
                continue;
            float best = INFINITY;
            // Tries each segment of our contour as the starting one and keeps the best match, so
            // the two readers need not agree on where a contour begins. They must agree on its
            // direction.
            for (size_t shift = 0; shift < ours[c].size(); ++shift)
                best = std::min(best, contourDistance(ours[c], theirs[c], shift));
            // The tolerance is 1.5 units per coordinate at size 100, which leaves room for small
            // differences in coordinates but not for a different shape.
            EXPECT_LE(best, 1.5f) << "glyph '" << char(ch) << "' contour " << c;
        }
        ++compared;
    }
    EXPECT_EQ(compared, 94);
}

// TrueType outlines are made of quadratics, so this run also covers their raising to cubics on
// real glyphs. It is skipped where fontTools or the font is not installed.
TEST(PathAccumulatorFontTools, TrueTypeOutlinesOfDejaVuSans) {
    if (!VytTest::HaveFontTools())
        GTEST_SKIP() << "fontTools missing";
    VYT_FONT_OR_SKIP(path, "truetype/dejavu/DejaVuSans.ttf");
    expectOutlinesMatchFontTools(path);
}

// CFF outlines hold cubics already, so curves arrive without conversion. The script looks glyphs
// up through the standard encoding first, which makes code 39 the quoteright glyph on both sides.
TEST(PathAccumulatorFontTools, CffOutlinesOfNimbusSans) {
    if (!VytTest::HaveFontTools())
        GTEST_SKIP() << "fontTools missing";
    VYT_FONT_OR_SKIP(path, "opentype/urw-base35/NimbusSans-Regular.otf");
    expectOutlinesMatchFontTools(path);
}

} // namespace
