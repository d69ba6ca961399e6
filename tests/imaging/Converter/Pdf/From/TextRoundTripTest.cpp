// Text read from a page and written again stays where it was, with the same
// text and glyphs: pdftotext finds the same words in the same boxes and
// pdftoppm renders the same page. Each case is a legal form met in files of
// common producers or allowed by PDF, written here at test time.

#include "tests/imaging/FontManagement/PDFFontTestSupport.h"

#include "RenderedRoundTrip.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

struct Word {
    std::string text;
    double box[4];
};

// The words of `pdftotext -bbox`, in its order.
std::vector<Word> words(const std::string& pdf, const std::string& html) {
    std::string output;
    EXPECT_EQ(0, ExportTest::run("pdftotext -bbox '" + pdf + "' '" + html + "'", output)) << output;
    const std::string text = ExportTest::fileText(html);
    static const std::regex word(
        "<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" yMax=\"([0-9.-]+)\">([^<]*)</word>");
    std::vector<Word> found;
    for (std::sregex_iterator it(text.begin(), text.end(), word), end; it != end; ++it) {
        const std::smatch& m = *it;
        found.push_back(Word{m[5], {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])}});
    }
    return found;
}

struct Case {
    const char* name;
    std::string content;
    // The page's font resources and the objects from 100 on; Helvetica as
    // /F1 when none are given.
    std::string fonts = "/F1 100 0 R";
    std::vector<std::string> objects = {
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"};
};

// Helvetica with widths from A to z only: the space and digits take the
// missing width, 0 without a font descriptor.
std::string lettersOnly(const std::string& descriptor) {
    std::string widths;
    for (int code = 'A'; code <= 'z'; ++code)
        widths += std::to_string(500 + 3 * (code - 'A')) + " ";
    return "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding /FirstChar 65 "
           "/LastChar 122 /Widths [" + widths + "]" + descriptor + " >>";
}

const std::vector<Case> cases = {
    {"kerned TJ", "BT /F1 18 Tf 20 150 Td [(Kern)-120(ed)-500(text)300(back)] TJ ET"},
    // Numbers in a row move the text by their sum.
    {"TJ numbers in a row", "BT /F1 18 Tf 20 150 Td [(one) -400 -600 (two) 200 -1200 (three)] TJ ET"},
    {"TJ number left for the next string", "BT /F1 18 Tf 20 150 Td [(one) -1500] TJ [-500 (two)] TJ (three) Tj ET"},
    // A number ending a TJ moves the end of its line, not the next line.
    {"TJ number before a new line",
     "BT /F1 18 Tf 24 TL 20 150 Td [(one) -1500] TJ (two) ' [(three) 2000] TJ 0 0 (four) \" ET"},
    // Fonts that differ only by their missing width stay two fonts.
    {"missing widths",
     "BT /F1 18 Tf 20 150 Td (Hello World 12 end) Tj ET BT /F2 18 Tf 20 100 Td (Hello World 12 end) Tj ET",
     "/F1 100 0 R /F2 101 0 R",
     {lettersOnly(""), lettersOnly(" /FontDescriptor 102 0 R"),
      "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /FontBBox [-166 -225 1000 931] /ItalicAngle 0 "
      "/Ascent 718 /Descent -207 /CapHeight 718 /StemV 88 /MissingWidth 250 >>"}},
    {"scaled, spaced", "BT /F1 14 Tf 20 150 Td 150 Tz 2 Tc 8 Tw (Wide words here) Tj 0 -30 Td 60 Tz 0 Tc 0 Tw "
                       "[(Narrow)-900(words)] TJ ET"},
};

TEST(PdfTextRoundTrip, TheWrittenTextStaysInPlace) {
    VYT_PDF_FONT_TABLES_OR_SKIP();
    std::string output;
    if (ExportTest::run("command -v pdftotext && command -v pdftoppm", output) != 0)
        GTEST_SKIP() << "poppler's tools are not installed";
    const std::string dir = VytTest::TempDir();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stem = dir + "/text" + std::to_string(index++);
        const std::string bytes = ImportTest::SmallPdf(
            {{"/MediaBox [0 0 400 200] /Resources << /Font << " + c.fonts + " >> >>", c.content}}, c.objects);
        ASSERT_TRUE(RoundTripTest::writeRoundTrip(bytes, stem));
        const std::string read = stem + "-in.pdf";
        const std::string written = stem + "-out.pdf";

        const std::vector<Word> before = words(read, stem + "-in.html");
        const std::vector<Word> after = words(written, stem + "-out.html");
        ASSERT_FALSE(before.empty());
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(before[i].text, after[i].text);
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(before[i].box[k], after[i].box[k], 0.5) << before[i].text;
        }
        EXPECT_LE(RoundTripTest::largestDifference(RoundTripTest::render(read, stem + "-in", "-r 36 -gray"),
                                                   RoundTripTest::render(written, stem + "-out", "-r 36 -gray")),
                  2);
    }
}

} // namespace
