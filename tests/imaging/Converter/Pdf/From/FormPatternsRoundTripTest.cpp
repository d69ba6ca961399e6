// Patterns painted inside a form XObject lie in the form's space, its Matrix
// included, whatever cm the form's content applies. A written form must
// show its patterns where and as large as the read one did: scaled, moved,
// turned, nested, and one pattern shared by forms of different matrices and
// by the page. A form placed many times stays one written form.

#include "RenderedRoundTrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string streamObject(const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Object 100: a coloured cell of four squares, 20 by 20; object 101: a
// shading pattern ramping from red to blue over 60 units.
const std::string Cell =
    streamObject("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 "
                 "/Resources << >>",
                 "1 0 0 rg 0 0 10 10 re f 0 0 1 rg 10 10 10 10 re f 0 1 0 rg 10 0 10 10 re f");
const std::string Ramp = "<< /Type /Pattern /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB "
                         "/Coords [0 0 60 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] "
                         "/N 1 >> >> >>";
// Object 105: an uncoloured cell, painted in the colour given with it.
const std::string Uncoloured =
    streamObject("/Type /Pattern /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 20 20] /XStep 25 /YStep 25 "
                 "/Resources << >>",
                 "0 0 12 12 re f 12 12 8 8 re f");
const std::string Yellow = "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 60 60] /Function << "
                           "/FunctionType 2 /Domain [0 1] /C0 [1 1 0] /C1 [0 0 1] /N 1 >> >>";

// A form of 60 by 60 units with the matrix and content given; its pattern
// P names object 100, 101 or 105.
std::string form(const std::string& matrix, const std::string& content, int pattern = 100,
                 const std::string& resources = "") {
    return streamObject("/Type /XObject /Subtype /Form /BBox [0 0 60 60] /Matrix [" + matrix +
                            "] /Resources << /Pattern << /P " + std::to_string(pattern) + " 0 R >> " + resources +
                            " >>",
                        content);
}

const std::string Fill = "/Pattern cs /P scn 0 0 60 60 re f";

enum class Judge { Poppler, Ghostscript };

struct Case {
    const char* name;
    // The page draws its forms X (object 102) and Y (103).
    std::string content;
    std::vector<std::string> forms;
    // Renderers differ in how they draw some of these pages themselves:
    // pdftoppm leaves seams between turned or skewed cells, Ghostscript
    // reuses a pattern met in one form for another.
    Judge judge;
};

const std::vector<Case> cases = {
    {"tiling pattern in a form scaled by its Matrix", "/X Do", {form("2 0 0 2 10 10", Fill)}, Judge::Poppler},
    {"tiling pattern in a form moved by its Matrix", "/X Do", {form("1 0 0 1 7 13", Fill)}, Judge::Poppler},
    {"tiling pattern in a form turned by its Matrix", "/X Do", {form("0.866 0.5 -0.5 0.866 80 20", Fill)},
     Judge::Ghostscript},
    {"tiling pattern in a skewed form drawn under a cm", "q 1 0 0 1 5 5 cm /X Do Q",
     {form("1 0 0.3 1 30 20", Fill)}, Judge::Ghostscript},
    {"shading pattern in a form scaled by its Matrix", "/X Do", {form("2 0 0 2 10 10", Fill, 101)},
     Judge::Poppler},
    {"shading pattern in a form turned by its Matrix", "/X Do", {form("0.866 0.5 -0.5 0.866 80 20", Fill, 101)},
     Judge::Poppler},
    {"uncoloured pattern filling and stroking in a form scaled by its Matrix", "/X Do",
     {form("2 0 0 2 10 10",
           "/UP cs 0 0.6 0 /P scn 0 0 30 60 re f 1 0 0 /P scn 30 0 30 60 re f /UP CS 0 0 1 /P SCN 8 w 5 5 m 55 55 l S",
           105, "/ColorSpace << /UP [/Pattern /DeviceRGB] >>")},
     Judge::Poppler},
    {"shading painted in a form scaled by its Matrix", "/X Do",
     {form("2 0 0 2 10 10", "q 0 0 60 60 re W n /S sh Q", 101, "/Shading << /S 104 0 R >>")}, Judge::Poppler},
    {"tiling pattern in a form inside a form, each with a Matrix", "/X Do",
     {streamObject("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Matrix [1 0 0 1 20 30] /Resources << "
                   "/XObject << /Y 103 0 R >> >>",
                   "/Y Do"),
      form("1.5 0 0 1.5 5 3", Fill)},
     Judge::Ghostscript},
    {"one pattern in two forms of different matrices and on the page",
     "/X Do /Y Do /Pattern cs /P scn 130 130 60 60 re f",
     {form("2 0 0 2 0 0", Fill), form("1 0 0 1 130 7", Fill)}, Judge::Poppler},
    {"form with a Matrix drawn twice", "/X Do q 1 0 0 1 0 100 cm /X Do Q", {form("1 0 0 1 13 7", Fill)},
     Judge::Poppler},
};

TEST(PdfFormPatternsRoundTrip, TheWrittenPageRendersAsTheReadOne) {
    std::string output;
    if (ExportTest::run("command -v pdftoppm && command -v gs", output) != 0)
        GTEST_SKIP() << "pdftoppm or gs is not installed";
    const std::string dir = VytTest::TempDir();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stem = dir + "/formpat" + std::to_string(index++);
        std::vector<std::string> objects = {Cell, Ramp};
        objects.insert(objects.end(), c.forms.begin(), c.forms.end());
        objects.resize(4);
        objects.push_back(Yellow);
        objects.push_back(Uncoloured);
        for (std::string& object : objects)
            if (object.empty())
                object = "null";
        const std::string bytes = ImportTest::SmallPdf(
            {{"/MediaBox [0 0 200 200] /Resources << /XObject << /X 102 0 R /Y 103 0 R >> /Pattern << /P 100 0 R >> "
              ">>",
              c.content}},
            objects);
        ASSERT_TRUE(RoundTripTest::writeRoundTrip(bytes, stem));
        const std::string read = stem + "-in.pdf";
        const std::string written = stem + "-out.pdf";
        if (c.judge == Judge::Poppler)
            EXPECT_EQ(0, RoundTripTest::differingPixels(RoundTripTest::render(read, stem + "-in", "-r 72"),
                                                        RoundTripTest::render(written, stem + "-out", "-r 72")));
        else
            EXPECT_EQ(0, RoundTripTest::differingPixels(
                             RoundTripTest::renderWithGhostscript(read, stem + "-in.ppm", "36"),
                             RoundTripTest::renderWithGhostscript(written, stem + "-out.ppm", "36")));
    }
}

// A form drawn many times is written once, its pattern with it, and still
// shows its cells in the form's space at every place.
TEST(PdfFormPatternsRoundTrip, AFormPlacedManyTimesIsWrittenOnce) {
    std::string output;
    if (ExportTest::run("command -v pdftoppm && command -v qpdf", output) != 0)
        GTEST_SKIP() << "pdftoppm or qpdf is not installed";
    const std::string stem = VytTest::TempDir() + "/formpat-many";
    std::string content;
    for (int i = 0; i < 500; ++i)
        content += "q 1 0 0 1 " + std::to_string(8 * (i % 25)) + " " + std::to_string(8 * (i / 25)) + " cm /X Do Q\n";
    const std::string bytes = ImportTest::SmallPdf(
        {{"/MediaBox [0 0 200 200] /Resources << /XObject << /X 101 0 R >> >>", content}},
        {Cell, streamObject("/Type /XObject /Subtype /Form /BBox [0 0 16 16] /Matrix [0.5 0 0 0.5 0 0] /Resources << "
                            "/Pattern << /P 100 0 R >> >>",
                            "/Pattern cs /P scn 0 0 16 16 re f")});
    ASSERT_TRUE(RoundTripTest::writeRoundTrip(bytes, stem));
    EXPECT_EQ(0, RoundTripTest::differingPixels(RoundTripTest::render(stem + "-in.pdf", stem + "-in", "-r 150"),
                                                RoundTripTest::render(stem + "-out.pdf", stem + "-out", "-r 150")));
    // The written file's objects as qpdf reads them.
    ASSERT_EQ(0, ExportTest::run("qpdf --json --json-key=qpdf '" + stem + "-out.pdf'", output)) << output;
    const auto occurrences = [&output](const std::string& text) {
        size_t count = 0;
        for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
            ++count;
        return count;
    };
    const size_t forms = occurrences("\"/Subtype\": \"/Form\"");
    const size_t patterns = occurrences("\"/PatternType\"");
    EXPECT_EQ(1u, forms);
    EXPECT_EQ(1u, patterns);
}

} // namespace
