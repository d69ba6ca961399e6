// Entries that readers act on survive import and export: replacement text of
// marked content (what text extraction reads for the glyphs it brackets), a
// soft mask's transfer function, an image's smoothing flag, and an
// ExtGState's blend-mode array and font (legal, and refused before). Each case is
// a legal form of common producers' files, written here at test time and
// judged by poppler's tools on the read and the written file.

#include "tests/imaging/FontManagement/PDFFontTestSupport.h"

#include "RenderedRoundTrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string streamObject(const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// The page's text as pdftotext reads it.
std::string textOf(const std::string& pdf) {
    std::string output;
    EXPECT_EQ(0, ExportTest::run("pdftotext '" + pdf + "' '" + pdf + ".txt'", output)) << output;
    return ExportTest::fileText(pdf + ".txt");
}

struct TextCase {
    const char* name;
    std::string content;
    // What pdftotext reads in the file written here: the source's text.
    std::string expected;
};

const std::vector<TextCase> textCases = {
    // cairo writes each ligature as one glyph in such a span.
    {"replacement of one glyph inside a text",
     "BT /F1 24 Tf 10 100 Td (A) Tj /Span <</ActualText (ffl)>> BDC (f) Tj EMC (B) Tj ET", "AfflB"},
    {"replacement in UTF-16 with a structure id, over a shown array",
     "BT /F1 24 Tf 10 100 Td (A) Tj /Span <</ActualText <FEFF00660066006C> /MCID 3>> BDC [(f) -20 (x)] TJ EMC "
     "(B) Tj ET",
     "AfflB"},
    {"replacement of a whole text object",
     "/Span <</ActualText (Hello)>> BDC BT /F1 24 Tf 10 100 Td (Hxyz) Tj ET EMC BT /F1 24 Tf 10 50 Td (C) Tj ET",
     "Hello\nC"},
    {"replacement of a saved state and a text after it",
     "/Span <</ActualText (Hello)>> BDC q BT /F1 24 Tf 10 100 Td (Hx) Tj ET Q BT /F1 24 Tf 10 50 Td (yz) Tj ET EMC",
     "Hello"},
    {"replacement inside other marked content",
     "/P <</MCID 0 /Lang (en)>> BDC BT /F1 24 Tf 10 100 Td (A) Tj /Span <</ActualText (ffi)>> BDC (f) Tj EMC (B) Tj "
     "ET EMC",
     "AffiB"},
    // The shading goes into a group of its own for its alpha: the group
    // stands in the sequence too, which stays one.
    {"replacement over a shading painted under its own alpha",
     "/Span <</ActualText (Hello)>> BDC BT /F1 24 Tf 10 100 Td (Hx) Tj ET /A gs /S0 sh BT /F1 24 Tf 10 50 Td (yz) Tj "
     "ET EMC",
     "Hello"},
    // Marks and saved states that cross: the replacement covers what the
    // sequence brackets, not what follows it up to the Q, nor again what
    // follows the Q.
    {"replacement ending inside a saved state",
     "/Span <</ActualText (Hello)>> BDC q BT /F1 24 Tf 10 100 Td (Hx) Tj ET EMC BT /F1 24 Tf 10 50 Td (yz) Tj ET Q",
     "Hello\nyz"},
    {"replacement ending inside a saved state that draws before it ends",
     "/Span <</ActualText (Hello)>> BDC q 0 0 1 rg BT /F1 24 Tf 10 100 Td (Hx) Tj ET q Q EMC BT /F1 24 Tf 10 50 Td "
     "(yz) Tj ET Q BT /F1 24 Tf 10 20 Td (w) Tj ET",
     "Hello\nyz\nw"},
    {"replacement beginning inside a saved state and ending after it",
     "q /Span <</ActualText (Hello)>> BDC BT /F1 24 Tf 10 100 Td (Hx) Tj ET Q BT /F1 24 Tf 10 50 Td (yz) Tj ET EMC",
     "Hello"},
    {"two replacements in a row",
     "BT /F1 24 Tf 10 100 Td /Span <</ActualText (fi)>> BDC (f) Tj EMC /Span <</ActualText (fl)>> BDC (f) Tj EMC "
     "ET",
     "fifl"},
};

TEST(PdfKeptEntriesRoundTrip, ReplacementTextReadsAsInTheSource) {
    VYT_PDF_FONT_TABLES_OR_SKIP();
    std::string output;
    if (ExportTest::run("command -v pdftotext", output) != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    const std::string dir = VytTest::TempDir();
    int index = 0;
    for (const TextCase& c : textCases) {
        SCOPED_TRACE(c.name);
        const std::string stem = dir + "/marks" + std::to_string(index++);
        const std::string bytes = ImportTest::SmallPdf(
            {{"/MediaBox [0 0 200 200] /Resources << /Font << /F1 100 0 R >> /ExtGState << /A << /ca 0.5 >> >> "
              "/Shading << /S0 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] /Function << "
              "/FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >> >>",
              c.content}},
            {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"});
        ASSERT_TRUE(RoundTripTest::writeRoundTrip(bytes, stem));
        const std::string read = textOf(stem + "-in.pdf");
        EXPECT_EQ(c.expected + "\n\n\f", read);
        EXPECT_EQ(read, textOf(stem + "-out.pdf"));
    }
}

// A file of a real producer: cairo writes every ligature of this pdfTeX file
// as one glyph with its replacement text.
TEST(PdfKeptEntriesRoundTrip, CairosLigaturesReadAsInTheSource) {
    VYT_PDF_FONT_TABLES_OR_SKIP();
    std::string output;
    if (ExportTest::run("command -v pdftocairo && command -v pdftotext", output) != 0)
        GTEST_SKIP() << "poppler's tools are not installed";
    const std::string stem = VytTest::TempDir() + "/cairo";
    ASSERT_EQ(0, ExportTest::run("pdftocairo -pdf ../shared/corpus/xrefstream/pypdf__pdflatex-4-pages.pdf '" + stem +
                                     "-in.pdf'",
                                 output))
        << output;
    auto document = ImportTest::ReadPdfFile(stem + "-in.pdf");
    ASSERT_TRUE(document);
    std::shared_ptr<ZRN::Design> design = ZRN::ConverterFromPDF::DesignConverter().Convert(document);
    ASSERT_TRUE(design);
    PDF::DocumentGenerator::GenerateFile(ZRN::ConverterToPDFNew::DesignConverter(1).Convert(*design),
                                         stem + "-out.pdf");
    const std::string read = textOf(stem + "-in.pdf");
    EXPECT_NE(std::string::npos, read.find("difference"));
    EXPECT_EQ(read, textOf(stem + "-out.pdf"));
}

// A grey ramp from black on the left to white on the right, as a mask group.
const std::string Ramp = streamObject(
    "/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency /CS /DeviceGray >> /Resources << "
    "/Shading << /S0 << /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 200 0] /Function << /FunctionType 2 "
    "/Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >> >> >>",
    "/S0 sh");
const std::string Inverting = "/TR << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>";
// Two by two pixels: red, green, blue, yellow.
const std::string Pixels = std::string("\xff\0\0\0\xff\0\0\0\xff\xff\xff\0", 12);

struct RenderCase {
    const char* name;
    std::string resources;
    std::string content;
};

std::string masked(const std::string& kind, const std::string& entries) {
    return "/ExtGState << /L << /SMask << /S /" + kind + " /G 100 0 R " + entries + " >> >> >>";
}

const std::string OverBlue = "0 0 1 rg 0 0 200 200 re f q /L gs 1 0 0 rg 0 50 200 100 re f Q";

const std::vector<RenderCase> renderCases = {
    {"luminosity mask with a transfer function", masked("Luminosity", Inverting), OverBlue},
    {"luminosity mask with a transfer function and a backdrop", masked("Luminosity", Inverting + " /BC [0.5]"),
     OverBlue},
    {"luminosity mask with a sampled transfer function", masked("Luminosity", "/TR 101 0 R"), OverBlue},
    {"alpha mask with a transfer function",
     masked("Alpha", "/TR << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0.2] /N 1 >>"), OverBlue},
    {"smoothed image", "/XObject << /Im1 102 0 R >>", "q 180 0 0 180 10 10 cm /Im1 Do Q"},
    {"smoothed inline image", "", "q 180 0 0 180 10 10 cm BI /W 2 /H 2 /CS /RGB /BPC 8 /I true ID " + Pixels + " EI Q"},
    // Readers take the first blend mode of an array that they know.
    {"blend modes as an array", "/ExtGState << /L << /BM [/NoSuchMode /Multiply /Screen] >> >>",
     "0 1 0 rg 0 0 200 200 re f /L gs 1 0 0 rg 50 50 100 100 re f"},
    {"font set by an ExtGState", "/ExtGState << /L << /Font [103 0 R 40] >> >>",
     "BT /L gs 10 100 Td (Hello) Tj ET"},
};

TEST(PdfKeptEntriesRoundTrip, TheWrittenPageRendersAsTheReadOne) {
    std::string output;
    if (ExportTest::run("command -v pdftoppm", output) != 0)
        GTEST_SKIP() << "pdftoppm is not installed";
    const std::string dir = VytTest::TempDir();
    int index = 0;
    for (const RenderCase& c : renderCases) {
        SCOPED_TRACE(c.name);
        const std::string stem = dir + "/kept" + std::to_string(index++);
        const std::string bytes = ImportTest::SmallPdf(
            {{"/MediaBox [0 0 200 200] /Resources << " + c.resources + " >>", c.content}},
            {Ramp,
             streamObject("/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [4] /BitsPerSample 8",
                          std::string("\xff\x1e\xc8\x00", 4)),
             streamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                          "/BitsPerComponent 8 /Interpolate true",
                          Pixels),
             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"});
        EXPECT_LE(RoundTripTest::renderedDifference(bytes, stem, "-r 36"), 2);
    }
}

} // namespace

namespace {

struct StateCase {
    const char* name;
    // The ExtGState G the page paints with.
    std::string entries;
    // What qpdf shows of the written file (its ExtGState dictionaries and
    // content, uncompressed), and what it must not.
    std::vector<std::string> shown;
    std::vector<std::string> absent;
};

// Stroke adjustment, text knockout, smoothness and flatness are kept as a
// graphics state set them; a file that sets none is written as before.
const std::vector<StateCase> stateCases = {
    {"stroke adjustment on", "/SA true", {"/SA true"}, {"/SA false"}},
    // PDF's default: nothing to write beyond what is written anyway.
    {"stroke adjustment off", "/SA false", {}, {"/SA true"}},
    {"text knockout off", "/TK false", {"/TK false"}, {}},
    {"smoothness", "/SM 0.02", {"/SM 0.02"}, {}},
    // Written as the i operator sets it.
    {"flatness", "/FL 5", {"\n5 i\n"}, {}},
    {"all of them", "/SA true /TK false /SM 0.5 /FL 2", {"/SA true", "/TK false", "/SM 0.5", "/FL 2"}, {}},
    // No FL: the written state must not ask for the device's finest curves.
    {"none of them", "/CA 0.5", {"/SA false"}, {"/TK ", "/SM ", "/FL "}},
};

} // namespace

TEST(PdfKeptEntriesRoundTrip, GraphicsStateEntriesAreWrittenBack) {
    std::string output;
    if (ExportTest::run("command -v qpdf && command -v pdftoppm", output) != 0)
        GTEST_SKIP() << "qpdf or pdftoppm is not installed";
    const std::string dir = VytTest::TempDir();
    int index = 0;
    for (const StateCase& c : stateCases) {
        SCOPED_TRACE(c.name);
        const std::string stem = dir + "/state" + std::to_string(index++);
        const std::string bytes = ImportTest::SmallPdf(
            {{"/MediaBox [0 0 200 200] /Resources << /ExtGState << /G << " + c.entries +
                  " >> >> /Shading << /S << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] /Function << "
                  "/FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >> >>",
              "/G gs q 0 0 200 100 re W n /S sh Q 0 0 1 RG 0.3 w 10.4 110.4 m 190.4 190.4 l S 20 120 m 180 180 170 120 "
              "100 150 c f"}});
        EXPECT_LE(RoundTripTest::renderedDifference(bytes, stem, "-r 36"), 2);
        ASSERT_EQ(0, ExportTest::run("qpdf --qdf --object-streams=disable '" + stem + "-out.pdf' -", output))
            << output;
        for (const std::string& text : c.shown)
            EXPECT_NE(std::string::npos, output.find(text)) << text;
        for (const std::string& text : c.absent)
            EXPECT_EQ(std::string::npos, output.find(text)) << text;
    }
}
