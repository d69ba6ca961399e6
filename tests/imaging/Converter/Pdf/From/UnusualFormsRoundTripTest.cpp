// Legal forms that producers seldom write survive import and export: the
// written page renders as the read one. Each case was met in a file that
// came out changed: an uncoloured tiling pattern painted black instead of
// the colour given with it, an XObject whose optional content is off drawn
// all the same, and content whose optional-content membership dictionary
// is off shown, a name written with needless escapes ("/c#61" for "ca")
// not matched, and a Type 3 font without resources of its own, whose glyphs
// name the page's resources, written without them, and dictionary entries
// whose value is null ("/SMask null"), which mean the entry is absent but
// ended the import. Neighbours that already held stand beside them.

#include "RenderedRoundTrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string streamObject(const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

struct Case {
    const char* name;
    std::string content;
    // Catalog entries; the objects 100 and 101 are always there.
    std::string catalog;
};

// Cells of a square and a smaller one: an uncoloured pattern (paint type 2)
// takes its colour where it is painted; its cell may not set one.
const std::string Uncoloured =
    streamObject("/Type /Pattern /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 20 20] /XStep 25 "
                 "/YStep 25 /Resources << >>",
                 "0 0 12 12 re f 12 12 8 8 re f");
const std::string Coloured =
    streamObject("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 25 "
                 "/YStep 25 /Resources << >>",
                 "1 0 0 rg 0 0 12 12 re f 0 0 1 rg 12 12 8 8 re f");
const std::string Group = "<< /Type /OCG /Name (Layer) >>";
const std::string Form = streamObject("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /OC 102 0 R",
                                      "1 0 0 rg 20 20 160 80 re f");
const std::string Image = streamObject("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
                                       "/BitsPerComponent 8 /OC 102 0 R",
                                       std::string("\xff\0\0\0\0\xff", 6));
const std::string GroupOn = "<< /Type /OCG /Name (Shown) >>";
// Membership dictionaries over the group that is off (102) and one that is on (105).
const std::vector<std::string> Memberships = {
    "<< /Type /OCMD /OCGs 102 0 R >>",
    "<< /Type /OCMD /OCGs [102 0 R 105 0 R] /P /AllOn >>",
    "<< /Type /OCMD /OCGs [102 0 R] /P /AllOff >>",
    "<< /Type /OCMD /OCGs [102 0 R] /VE [/Not 102 0 R] >>",
    "<< /Type /OCMD /OCGs [105 0 R] /VE [/And 105 0 R [/Or 102 0 R [/Not 105 0 R]]] >>",
};
// A Type 3 font without Resources: its glyph names the page's ExtGState
// and colour space.
const std::string Type3 =
    "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
    "/CharProcs << /a 112 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 "
    "/LastChar 97 /Widths [1000] >>";
const std::string Type3Glyph = streamObject("", "1000 0 d0 /H gs /R cs 0 0 1 sc 0 0 800 800 re f");
// An image whose optional entries are written as null.
const std::string NullMasked = streamObject("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
                                            "/BitsPerComponent 8 /SMask null /Mask null /Decode null",
                                            std::string("\xff\0\0\0\0\xff", 6));
// An image whose masks name objects the file does not have: such a
// reference means null.
const std::string MissingMasks = streamObject("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
                                              "/BitsPerComponent 8 /SMask 999 0 R /Mask 998 0 R",
                                              std::string("\xff\0\0\0\0\xff", 6));
const std::string Off = "/OCProperties << /OCGs [102 0 R 105 0 R] /D << /OFF [102 0 R] >> >>";
const std::string On = "/OCProperties << /OCGs [102 0 R] /D << /ON [102 0 R] >> >>";
const std::string Back = "0.8 g 0 0 200 200 re f ";

const std::vector<Case> cases = {
    {"uncoloured pattern filling", Back + "/UP cs 0 0.6 0 /U scn 10 10 180 180 re f", ""},
    {"uncoloured pattern stroking", Back + "/UP CS 1 0 1 /U SCN 30 w 20 100 m 180 100 l S", ""},
    {"uncoloured pattern in two colours", Back + "/UP cs 0 0 1 /U scn 10 10 80 180 re f 1 0 0 /U scn 110 10 80 180 re f", ""},
    {"coloured pattern", Back + "/Pattern cs /C scn 10 10 180 180 re f", ""},
    {"form whose optional content is off", Back + "/F Do", Off},
    {"form whose optional content is on", Back + "/F Do", On},
    {"image whose optional content is off", Back + "q 100 0 0 100 50 50 cm /I Do Q", Off},
    {"marked content whose optional content is off", Back + "/OC /L BDC 0 0 1 rg 20 20 160 80 re f EMC", Off},
    {"membership: any of one group on", Back + "/OC /M0 BDC 0 0 1 rg 20 20 160 80 re f EMC", Off},
    {"membership: all on", Back + "/OC /M1 BDC 0 0 1 rg 20 20 160 80 re f EMC", Off},
    {"membership: all off", Back + "/OC /M2 BDC 0 0 1 rg 20 20 160 80 re f EMC", Off},
    {"membership expression: not", Back + "/OC /M3 BDC 0 0 1 rg 20 20 160 80 re f EMC", Off},
    {"membership expression: and, or, not", Back + "/OC /M4 BDC 0 0 1 rg 20 20 160 80 re f EMC", Off},
    {"name keys with needless escapes", Back + "/G#20a gs 1 0 0 rg 20 20 160 160 re f", ""},
    {"name values with needless escapes", Back + "/Mu gs 1 0 0 rg 20 20 160 160 re f", ""},
    {"Type 3 font drawing with the page's resources", Back + "BT /T3 50 Tf 20 80 Td (aaa) Tj ET", ""},
    {"graphics state whose soft mask and font are null", Back + "/Nl gs 1 0 0 rg 20 20 160 160 re f", ""},
    {"image whose masks and decode are null", Back + "q 100 0 0 100 50 50 cm /N Do Q", ""},
    {"image whose masks are missing objects", Back + "q 100 0 0 100 50 50 cm /MM Do Q", ""},
};

TEST(PdfUnusualFormsRoundTrip, TheWrittenPageRendersAsTheReadOne) {
    std::string output;
    if (ExportTest::run("command -v pdftoppm", output) != 0)
        GTEST_SKIP() << "pdftoppm is not installed";
    const std::string dir = VytTest::TempDir();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stem = dir + "/unusual" + std::to_string(index++);
        const std::string resources =
            "/MediaBox [0 0 200 200] /Resources << /ColorSpace << /UP [/Pattern /DeviceRGB] /R /DeviceRGB >> "
            "/Pattern << /U 100 0 R /C 101 0 R >> /Properties << /L 102 0 R /M0 106 0 R /M1 107 0 R /M2 108 0 R /M3 109 0 R /M4 110 0 R >> "
            "/XObject << /F 103 0 R /I 104 0 R /N 113 0 R /MM 114 0 R >> /Font << /T3 111 0 R >> "
            "/ExtGState << /G#20a << /c#61 0.5 >> /Mu << /BM /Mul#74iply >> /H << /ca 0.4 >> "
            "/Nl << /ca 0.4 /SMask null /Font null /BM null >> >> >>";
        std::vector<std::string> objects = {Uncoloured, Coloured, Group, Form, Image, GroupOn};
        objects.insert(objects.end(), Memberships.begin(), Memberships.end());
        objects.push_back(Type3);
        objects.push_back(Type3Glyph);
        objects.push_back(NullMasked);
        objects.push_back(MissingMasks);
        const std::string bytes = ImportTest::SmallPdf({{resources, c.content}}, objects, c.catalog);
        EXPECT_LE(RoundTripTest::renderedDifference(bytes, stem), 2);
    }
}

} // namespace

// A page whose user unit is larger than a point is that much larger on
// paper (Ghostscript and Acrobat honour UserUnit; pdftoppm does not): the
// written page keeps its size there, also turned.
TEST(PdfUnusualFormsRoundTrip, APageInLargerUserUnitsKeepsItsSizeOnPaper) {
    std::string output;
    if (ExportTest::run("command -v gs", output) != 0)
        GTEST_SKIP() << "gs is not installed";
    const std::string dir = VytTest::TempDir();
    const std::vector<std::string> pages = {"/MediaBox [0 0 100 80] /UserUnit 2.5",
                                            "/MediaBox [10 0 110 80] /UserUnit 2 /Rotate 90 /CropBox [20 10 100 70]",
                                            "/MediaBox [0 0 100 80] /UserUnit 1"};
    int index = 0;
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        const std::string stem = dir + "/unit" + std::to_string(index++);
        const std::string bytes = ImportTest::SmallPdf(
            {{page, "0.8 g 0 0 200 200 re f 1 0 0 rg 20 10 40 30 re f 0 0 1 rg 60 40 30 30 re f"}});
        const std::string read = RoundTripTest::write(stem + "-in.pdf", bytes);
        auto document = ImportTest::ReadPdf(bytes);
        ASSERT_TRUE(document);
        std::shared_ptr<ZRN::Design> design = ZRN::ConverterFromPDF::DesignConverter().Convert(document);
        ASSERT_TRUE(design);
        const std::string written = stem + "-out.pdf";
        PDF::DocumentGenerator::GenerateFile(ZRN::ConverterToPDFNew::DesignConverter(1).Convert(*design), written);
        EXPECT_LE(RoundTripTest::largestDifference(RoundTripTest::renderWithGhostscript(read, stem + "-in.ppm"),
                                                   RoundTripTest::renderWithGhostscript(written, stem + "-out.ppm")),
                  2);
    }
}
