// Transparency set where a reader expects it survives import and export: the
// written page renders as the read one. Cases met in files of common
// producers (cairo among them): a transparency group drawn under an alpha, a
// shading painted after an ExtGState set inside its group, and a soft mask
// named by an ExtGState written directly in Resources.

#include "RenderedRoundTrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string streamObject(const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

const std::string Shading = "/Shading << /sh1 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] "
                            "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >>";
const std::string Alpha = "/ExtGState << /a1 << /ca 0.5 /CA 0.5 >> /a0 << /ca 1 /CA 1 >> /b1 << /BM /Multiply >> "
                          "/s1 << /SMask << /Type /Mask /S /Luminosity /G 101 0 R >> >> >>";
// Lets a quarter of what it masks through on its left half, all of it on the right.
const std::string Mask = streamObject("/Type /XObject /Subtype /Form /BBox [0 0 200 200] "
                                      "/Group << /S /Transparency /CS /DeviceGray >>",
                                      "0.25 g 0 0 100 200 re f 1 g 100 0 100 200 re f");

struct Case {
    const char* name;
    std::string form;
    std::string content;
};

std::string form(const std::string& group, const std::string& content) {
    return streamObject("/Type /XObject /Subtype /Form /BBox [0 0 200 200] " + group + " /Resources << " + Shading +
                            " " + Alpha + " >>",
                        content);
}

const std::string Green = "0 1 0 rg 50 0 100 200 re f ";

const std::vector<Case> cases = {
    {"transparency group under an alpha", form("/Group << /S /Transparency >>", "1 0 0 rg 20 20 100 100 re f"),
     Green + "/a1 gs /x1 Do"},
    {"transparency group setting its own alpha", form("/Group << /S /Transparency >>", "/a0 gs 1 0 0 rg 20 20 100 100 re f"),
     Green + "/a1 gs /x1 Do"},
    {"shading in a transparency group under an alpha",
     form("/Group << /S /Transparency >>", "q 20 20 100 100 re W n /sh1 sh Q"), Green + "/a1 gs /x1 Do"},
    {"plain form under an alpha", form("", "1 0 0 rg 20 20 100 100 re f"), Green + "/a1 gs /x1 Do"},
    {"alpha set inside the shading's group", form("", ""), Green + "q 0 0 200 200 re W n /a1 gs /sh1 sh Q"},
    {"blend mode set inside the shading's group", form("", ""), Green + "q /b1 gs /sh1 sh Q"},
    {"soft mask of a direct ExtGState on a path", form("", ""), Green + "/s1 gs 1 0 0 rg 0 0 200 200 re f"},
    {"soft mask on a shading under a matrix", form("", ""),
     Green + "q 0.5 0 0 1 0 0 cm /s1 gs /sh1 sh Q"},
    // The mask lies in the space of the matrix in force at gs, not at painting.
    {"soft mask set before the path's matrix", form("", ""),
     Green + "q /s1 gs 0.5 0 0 1 0 0 cm 1 0 0 rg 0 0 200 200 re f Q"},
    {"soft mask set before the image's matrix", form("", ""), Green + "q /s1 gs 150 0 0 150 25 25 cm /im1 Do Q"},
    {"soft mask set before the form's matrix",
     form("/Group << /S /Transparency >>", "1 0 0 rg 0 0 100 100 re f"),
     Green + "q /s1 gs 1 0 0 1 50 50 cm /x1 Do Q"},
    {"soft mask set before q and a form's matrix",
     form("/Group << /S /Transparency >>", "1 0 0 rg 0 0 100 100 re f"),
     Green + "/s1 gs q 1 0 0 1 50 50 cm /x1 Do Q"},
    {"soft mask set after the path's matrix", form("", ""),
     Green + "q 0.5 0 0 1 0 0 cm /s1 gs 1 0 0 rg 0 0 200 200 re f Q"},
};

// Two by two pixels: red, green, blue, yellow.
const std::string Image = streamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                                       "/BitsPerComponent 8",
                                       std::string("\xff\0\0\0\xff\0\0\0\xff\xff\xff\0", 12));

TEST(PdfTransparencyRoundTrip, TheWrittenPageRendersAsTheReadOne) {
    std::string output;
    if (ExportTest::run("command -v pdftoppm", output) != 0)
        GTEST_SKIP() << "pdftoppm is not installed";
    const std::string dir = VytTest::TempDir();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stem = dir + "/transparency" + std::to_string(index++);
        const std::string bytes = ImportTest::SmallPdf(
            {{"/MediaBox [0 0 200 200] /Resources << /XObject << /x1 100 0 R /im1 102 0 R >> " + Shading + " " + Alpha + " >>",
              c.content}},
            {c.form, Mask, Image});
        EXPECT_LE(RoundTripTest::renderedDifference(bytes, stem), 2);
    }
}

} // namespace
