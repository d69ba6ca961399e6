// The path-data grammar, case by case.

#include "imaging/Converter/Tsvg/From/PathSegmentsConverter.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZRN;
using ZRN::ConverterFromTSVG::PathSegmentsConverter;

namespace {

// Feeds path-data strings to the converter and compares what comes out as text. The helper prints
// a segment list in a compact form with a blank after each segment, which is why the expected
// strings end in one. The table pairs an input with that text and with the message to be logged.
// An empty message also means that Convert must return true, and a message means false.
std::string describe(const std::vector<PathSegment>& segments) {
    std::string text;
    for (const PathSegment& s : segments) {
        char buffer[128];
        switch (s.type) {
        case PathSegmentMoveTo:
            std::snprintf(buffer, sizeof buffer, "M%g,%g ", s.x1, s.y1);
            break;
        case PathSegmentLineTo:
            std::snprintf(buffer, sizeof buffer, "L%g,%g ", s.x1, s.y1);
            break;
        case PathSegmentCurveTo:
            std::snprintf(buffer, sizeof buffer, "C%g,%g,%g,%g,%g,%g ", s.x1, s.y1, s.x2, s.y2, s.x3, s.y3);
            break;
        case PathSegmentClosePath:
            std::snprintf(buffer, sizeof buffer, "Z ");
            break;
        default:
            std::snprintf(buffer, sizeof buffer, "?%d ", s.type);
        }
        text += buffer;
    }
    return text;
}

} // namespace

TEST(TsvgPathData, CommandsAppendTheirSegments) {
    VytTest::EnsureLog();
    // Relative commands add to the current point, and a close moves that point back to the
    // subpath's start, so "M 1 1 z l 2 2" ends at 1+2 = 3. A quadratic becomes a cubic whose inner
    // points lie two thirds of the way from each end to the control point: for 0,0 3,3 6,0 they
    // are 2,2 and 4,2.
    const struct {
        const char* data;
        const char* segments;
        const char* error; // logged, empty when the data is whole
    } cases[] = {
        {"M 10 20 L 30 40 Z", "M10,20 L30,40 Z ", ""},
        {"M10,20 L30,40 z", "M10,20 L30,40 Z ", ""},
        {"M 10 20 l 5 5 l 5 5", "M10,20 L15,25 L20,30 ", ""},
        {"M 0 0 C 1 1 2 2 3 3 c 1 0 1 0 1 0", "M0,0 C1,1,2,2,3,3 C4,3,4,3,4,3 ", ""},
        {"M 0 0 Q 3 3 6 0", "M0,0 C2,2,4,2,6,0 ", ""},
        {"M 0 0 q 3 3 6 0", "M0,0 C2,2,4,2,6,0 ", ""},
        {"M 0 0 h 10 v 10 H 0 z", "M0,0 L10,0 L10,10 L0,10 Z ", ""},
        {"M 1 1 z l 2 2", "M1,1 Z L3,3 ", ""},
        {"m 5 5 m 1 1", "M5,5 M6,6 ", ""},
        // The second number of a point reads like the first.
        {"M 1 .5", "M1,0.5 ", ""},
        {"M .5 1", "M0.5,1 ", ""},
        {"M 1 -.5e1", "M1,-5 ", ""},
        {"M 10-5 3", "M10,3 ", ""},
        {"M 0 0 L 10 10 20 20", "M0,0 L10,10 ", "Unknow path segment tag"},
        {"M10,20L30,40", "M10,20 ", "Unknow path segment tag"},
        {"M 0 0 X 1 1", "M0,0 ", "Unknow path segment tag"},
        {"M 0 0 L", "M0,0 ", "Bad segments string"},
        {"M 0 0 L 5", "M0,0 ", "Can't read the point"},
        {"M 0 0 L 5 ,", "M0,0 ", "Can't read the point"},
        {"M 0 0 H  ", "M0,0 ", "Can't read the point"},
        {"M 0 0 v z", "M0,0 ", "Can't read the point"},
        {"M 0 0 C 1 1", "M0,0 ", "Bad curve segment"},
        {"M 0 0 C 1 1 2 2 ", "M0,0 ", "Bad curve segment"},
        {"M 0 0 Q 1 1", "M0,0 ", "Bad curve segment"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const size_t logged = VytTest::LogText().size();
        // Starts with a stale close segment. No expected text begins with "Z", so Convert must
        // empty the vector first, even for an empty string.
        std::vector<PathSegment> segments{PathSegment(PathSegmentClosePath)};
        const bool whole = PathSegmentsConverter(nullptr).Convert(c.data, segments);
        // Failing rows are compared too: segments read before the bad command stay in the vector.
        EXPECT_EQ(describe(segments), c.segments);
        EXPECT_EQ(whole, *c.error == '\0');
        if (*c.error) {
            EXPECT_NE(VytTest::LogText().substr(logged).find(c.error), std::string::npos)
                << VytTest::LogText().substr(logged);
        }
    }
    std::vector<PathSegment> segments;
    EXPECT_FALSE(PathSegmentsConverter(nullptr).Convert(nullptr, segments));
    EXPECT_NE(VytTest::LogText().find("Null segments string"), std::string::npos);
}
