// Paths of real files imported and compared, per page, with what
// "mutool draw -F trace" draws: points in page space, fill and stroke,
// fill rule, line width, colour space with its colorants, components and
// overprint settings.

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "common/FakeSystemService.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "tests/imaging/FontManagement/FontTestSupport.h"

#include "ImportTestSupport.h"
#include "PathDump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>

namespace {

// The path is relative, so the tests have to run from a directory that has shared beside it.
// mutoolPaintings puts the full path between single quotes in a shell command, so a file name
// added to the list must not contain a single quote.
const std::string corpus = "../shared/corpus/";

// One painting of a path: mutool lists a filled and stroked path twice.
struct Painting {
    std::string kind;
    // Both sides have to spell a space the same way: mutool's colorspace attribute is kept as
    // printed, and spaceName builds the same text from an imported space.
    std::string space;
    std::vector<float> color;
    bool overprint = false;
    int overprintMode = 0;
    // Set on the imported side for strokes only; a fill keeps 0, and the test compares widths for
    // strokes alone.
    float lineWidth = 0;
    bool evenOdd = false;
    // Segment letters and device-space points.
    std::string letters;
    // Flat x, y pairs. M and L add two values, C adds six and h adds none, so "MLCh" goes with 2 +
    // 2 + 6 = 10 values.
    std::vector<float> points;
};

// Reading stops at the first word that is not a number, and an empty text, as from a missing
// attribute, gives an empty list.
std::vector<float> numbers(const std::string& text) {
    std::vector<float> values;
    std::istringstream words(text);
    float value = 0;
    while (words >> value)
        values.push_back(value);
    return values;
}

// Per page, the fill and stroke paintings mutool traces, in order; clip
// paths are left out.
std::vector<std::vector<Painting>> mutoolPaintings(const std::string& path) {
    // Error output is dropped. If mutool prints no trace, the result has no pages and the page
    // count check in the test reports it.
    std::istringstream trace(VytTest::CommandOutput("mutool draw -F trace -o - '" + path + "' 2>/dev/null"));
    std::vector<std::vector<Painting>> pages;
    // Points into the last page's vector, which may move its elements when it grows; that is why
    // it is set again right after each new painting is added.
    Painting* current = nullptr;
    std::vector<float> transform;
    // Matches lower-case names with quoted values: x1="10" y1="20" gives x1 as 10 and y1 as 20.
    // The trace is read line by line, so an element's attributes must stand on the same line as
    // its name.
    static const std::regex attribute("([a-z0-9]+)=\"([^\"]*)\"");
    std::string line;
    while (std::getline(trace, line)) {
        std::map<std::string, std::string> attributes;
        for (std::sregex_iterator it(line.begin(), line.end(), attribute), end; it != end; ++it)
            attributes[(*it)[1]] = (*it)[2];
        const size_t open = line.find('<');
        // The name ends at the first space, slash or bracket: "<lineto x=" gives "lineto". In a
        // closing tag the slash comes at once, so the name is empty and the current painting stays
        // open.
        const std::string element =
            open == std::string::npos ? "" : line.substr(open + 1, line.find_first_of(" />", open + 1) - open - 1);
        if (element == "page") {
            pages.emplace_back();
            current = nullptr;
        } else if ((element == "fill_path" || element == "stroke_path") && !pages.empty()) {
            pages.back().emplace_back();
            current = &pages.back().back();
            current->kind = element == "fill_path" ? "fill" : "stroke";
            current->space = attributes["colorspace"];
            current->color = numbers(attributes["color"]);
            current->overprint = attributes["op"] == "1";
            current->overprintMode = std::atoi(attributes["opm"].c_str());
            current->lineWidth = static_cast<float>(std::atof(attributes["linewidth"].c_str()));
            // Strokes carry no fill rule, so a missing winding counts as nonzero, which matches
            // the false that importedPaintings leaves on its strokes.
            current->evenOdd = !attributes["winding"].empty() && attributes["winding"] != "nonzero";
            // Kept for the segment lines that follow, whose coordinates are still in the path's
            // own space.
            transform = numbers(attributes["transform"]);
        } else if (current && (element == "moveto" || element == "lineto" || element == "curveto")) {
            current->letters += element == "moveto" ? 'M' : element == "lineto" ? 'L' : 'C';
            const char* const names[] = {"x1", "y1", "x2", "y2", "x3", "y3", "x", "y"};
            // A curve reads the first six names as three points; a move or line starts at index 6
            // and reads just x and y.
            for (int i = element == "curveto" ? 0 : 6; i < (element == "curveto" ? 6 : 8); i += 2) {
                const float x = static_cast<float>(std::atof(attributes[names[i]].c_str()));
                const float y = static_cast<float>(std::atof(attributes[names[i + 1]].c_str()));
                // The six numbers are a, b, c, d, e, f of a PDF style matrix. With 1 0 0 -1 0 792
                // the point 10, 20 becomes 10, 772.
                current->points.push_back(transform[0] * x + transform[2] * y + transform[4]);
                current->points.push_back(transform[1] * x + transform[3] * y + transform[5]);
            }
        } else if (current && element == "closepath") {
            current->letters += 'h';
        } else if (element != "" && element[0] != '/' && element != "moveto" && element != "lineto" &&
                   element != "curveto" && element != "closepath") {
            // Another opening element, such as a clip path, ends the painting. Without this the
            // segments of a clip would be added to the fill or stroke traced before it.
            current = nullptr;
        }
    }
    return pages;
}

// The name mutool gives a space; built without ICC support, it names an
// ICC-based space by its alternate.
std::string spaceName(const std::shared_ptr<ZRN::ColorSpace>& space) {
    if (!space)
        return "none";
    // Recursion also handles an alternate that is itself a special space; an ICC space without an
    // alternate comes out as "none".
    if (auto icc = std::dynamic_pointer_cast<ZRN::ICCBasedColorSpace>(space))
        return spaceName(icc->GetAlternateColorSpace());
    // With the alternate DeviceCMYK and the colorant Gold the name is
    // "Separation(DeviceCMYK,Gold)".
    if (auto separation = std::dynamic_pointer_cast<ZRN::SeparationColorSpace>(space))
        return "Separation(" + spaceName(separation->GetAlternateColorSpace()) + "," +
               separation->GetColorantName() + ")";
    // The colorant count comes first, then the alternate, then the names in order: Cyan and Gold
    // over DeviceCMYK give "DeviceN(2,DeviceCMYK,Cyan,Gold)".
    if (auto deviceN = std::dynamic_pointer_cast<ZRN::DeviceNColorSpace>(space)) {
        std::string text = "DeviceN(" + std::to_string(deviceN->GetColorantNames().size()) + "," +
                           spaceName(deviceN->GetAlternateColorSpace());
        for (const std::string& name : deviceN->GetColorantNames())
            text += "," + name;
        return text + ")";
    }
    return space->GetFamilyName();
}

// The paintings of the imported page, in mutool's device space (the page
// turned upside down onto its media box).
std::vector<Painting> importedPaintings(const ZRN::DesignPage& page) {
    const ZRN::Rect media = page.GetLayout()->GetMediaBox();
    // Subtracts the left edge and measures y down from the top edge. On a media box of 0 0 612 792
    // the point 10, 20 lands on 10, 772.
    const ZRN::Matrix device(1, 0, 0, -1, -media.x0, media.y1);
    std::vector<Painting> paintings;
    ImportTest::WalkPaths(*page.GetGroup(), ZRN::Matrix(), [&](const ZRN::Path& path, const ZRN::Matrix& matrix) {
        const ZRN::PathStyle& style = path.GetPathStyle();
        Painting painting;
        // Multiply changes the matrix in place, so a copy is used. The order matters: points go to
        // page space first and are flipped after that.
        ZRN::Matrix toDevice = matrix;
        toDevice.Multiply(device);
        for (const ZRN::PathSegment& segment : path.GetSegments()) {
            // Indexed by segment type. Types 4 and 5, the short curve forms that PathDump.h writes
            // as v and y, count as C here because mutool has one curve element; they match only if
            // GetPoints yields all three points. An unknown type gives "?", which no mutool path
            // contains.
            static const char* const letters = "?MLCCChRQ";
            painting.letters += letters[segment.type < 9 ? segment.type : 0];
            std::vector<float> points;
            segment.GetPoints(points);
            for (size_t i = 0; i + 1 < points.size(); i += 2) {
                float x = 0, y = 0;
                toDevice.Transform(points[i], points[i + 1], x, y);
                painting.points.push_back(x);
                painting.points.push_back(y);
            }
        }
        painting.overprintMode = style.overprintMode;
        // The fill goes in before the stroke, in the order the two are painted, because paintings
        // are compared by index. A path with neither colour, such as one that only clips, adds
        // nothing, just as clips are left out of the trace.
        if (!style.fillColor.IsEmpty()) {
            Painting fill = painting;
            fill.kind = "fill";
            fill.space = spaceName(style.fillColor.GetColorSpace());
            fill.color = style.fillColor.GetValue().components;
            fill.overprint = style.fillOverprint;
            fill.evenOdd = style.fillRule == 1;
            paintings.push_back(fill);
        }
        if (!style.strokeColor.IsEmpty()) {
            Painting stroke = painting;
            stroke.kind = "stroke";
            stroke.space = spaceName(style.strokeColor.GetColorSpace());
            stroke.color = style.strokeColor.GetValue().components;
            stroke.overprint = style.strokeOverprint;
            // The width stays in the path's own units, not scaled by the matrix, like the
            // linewidth attribute it is compared with.
            stroke.lineWidth = style.lineWidth;
            paintings.push_back(stroke);
        }
    });
    return paintings;
}

// A size mismatch ends this helper before the loop could read past the shorter list, but it does
// not end the calling test, which goes on with its other checks.
void expectNear(const std::vector<float>& expected, const std::vector<float>& actual, float tolerance,
                const std::string& what) {
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << what << " value " << i;
}

} // namespace

TEST(PdfImportPathCorpus, PathsAndColoursMatchMutool) {
    if (VytTest::CommandOutput("mutool -v 2>&1").find("mutool") == std::string::npos)
        GTEST_SKIP() << "mutool is missing";
    // Stream data is read from the files through the system service.
    VytTest::FakeSystemService::Install();
    const char* const files[] = {
        "spot/gs__spots2.pdf",
        "spot/verapdf__veraPDF_test_suite_6-2-4-4-t01-pass-c.pdf",
        "spot/verapdf__veraPDF_test_suite_6-2-4-4-t02-pass-a.pdf",
        "spot/verapdf__veraPDF_test_suite_6-2-4-4-t03-pass-a.pdf",
        "icc/verapdf__veraPDF_test_suite_6-2-4-2-t02-pass-b.pdf",
        "icc/verapdf__veraPDF_test_suite_6-2-4-2-t02-pass-c.pdf",
        "spot/gs__named_colors.pdf",
    };
    // Each file is taken through both readers, then compared page by page and painting by
    // painting. The count checks are ASSERTs because the loops index both lists; a failing one
    // ends the whole test, so later files are not compared.
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const std::vector<std::vector<Painting>> expected = mutoolPaintings(corpus + file);
        auto document = ImportTest::ReadPdfFile(corpus + file);
        ASSERT_TRUE(document);
        auto design = ZRN::ConverterFromPDF::DesignConverter().Convert(document);
        const auto pages = design->GetPagesByOrder(1);
        ASSERT_EQ(expected.size(), pages.size());
        for (size_t p = 0; p < pages.size(); ++p) {
            const std::vector<Painting> actual = importedPaintings(*pages[p]);
            ASSERT_EQ(expected[p].size(), actual.size()) << "page " << p;
            for (size_t i = 0; i < actual.size(); ++i) {
                const Painting& want = expected[p][i];
                const Painting& have = actual[i];
                const std::string what = "page " + std::to_string(p) + " painting " + std::to_string(i);
                EXPECT_EQ(want.kind, have.kind) << what;
                EXPECT_EQ(want.letters, have.letters) << what;
                // Points may differ by a hundredth of a unit, as both sides reach them through
                // their own float arithmetic; colour components get a tighter limit.
                expectNear(want.points, have.points, 0.01f, what + " points");
                EXPECT_EQ(want.space, have.space) << what;
                expectNear(want.color, have.color, 1e-4f, what + " components");
                EXPECT_EQ(want.overprint, have.overprint) << what;
                EXPECT_EQ(want.overprintMode, have.overprintMode) << what;
                EXPECT_EQ(want.evenOdd, have.evenOdd) << what;
                if (want.kind == "stroke") {
                    EXPECT_FLOAT_EQ(want.lineWidth, have.lineWidth) << what;
                }
            }
        }
    }
}
