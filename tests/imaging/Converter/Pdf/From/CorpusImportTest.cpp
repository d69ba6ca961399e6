// Real files imported and compared with what pdfinfo and qpdf read in them:
// page count and order, boxes, rotation, annotations, file identifier,
// filters and size. Files over 1 MB run only with VYT_SLOW_TESTS set.

#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/Document/Page.h"
#include "tests/imaging/FontManagement/FontTestSupport.h"

#include "ImportTestSupport.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

using ZRN::Rect;
using ZRN::ConverterFromPDF::DesignConverter;

namespace {

// Relative to the working directory, as is the path of qpdf_facts.py further down, so the tests
// have to be started from a directory where both resolve.
const std::string corpus = "../shared/corpus/";

bool haveTools() {
    // The static local is initialised by the first call alone, so the three commands run once per
    // process and later tests reuse the answer.
    static const bool present = VytTest::CommandOutput("pdfinfo -v 2>&1").find("pdfinfo") != std::string::npos &&
                                VytTest::CommandOutput("qpdf --version 2>&1").find("qpdf") != std::string::npos &&
                                VytTest::CommandOutput("python3 -c 'print(1)' 2>&1").find('1') != std::string::npos;
    return present;
}

// What pdfinfo reads: per page (from 1) its rotation and five boxes.
struct InfoPage {
    // Stays 0 when no "rot:" line was read for the page.
    int rotation = 0;
    // Keyed by the box name without its colon, such as "MediaBox".
    std::map<std::string, Rect> boxes;
};

// Runs pdfinfo twice: the first run gives the page count, which the second needs as its last page
// to list the boxes of the whole file. The count goes out through the parameter and stays 0 when
// no "Pages:" line is found.
std::map<int, InfoPage> pdfinfoPages(const std::string& path, int& count) {
    std::istringstream head(VytTest::CommandOutput("pdfinfo '" + path + "' 2>/dev/null"));
    std::string line;
    count = 0;
    while (std::getline(head, line))
        if (line.compare(0, 6, "Pages:") == 0)
            count = std::atoi(line.c_str() + 6);
    std::map<int, InfoPage> pages;
    std::istringstream boxes(VytTest::CommandOutput("pdfinfo -box -f 1 -l " + std::to_string(count) + " '" + path +
                                                    "' 2>/dev/null"));
    while (std::getline(boxes, line)) {
        std::istringstream words(line);
        std::string pageWord, what;
        int page = 0;
        // Skips the document's general lines. "Pages: 5" fails because no third word follows, and
        // "Title: x" because its second word is no number. A line like "Page 1 size: ..." passes
        // here but matches neither branch below.
        if (!(words >> pageWord >> page >> what) || pageWord != "Page")
            continue;
        if (what == "rot:") {
            words >> pages[page].rotation;
        } else if (what.size() > 4 && what.compare(what.size() - 4, 4, "Box:") == 0) {
            // For "Page 1 MediaBox: 0 0 612 792" the last four characters of the third word are
            // "Box:", and cutting the colon gives the key "MediaBox".
            Rect box;
            words >> box.x0 >> box.y0 >> box.x1 >> box.y1;
            pages[page].boxes[what.substr(0, what.size() - 1)] = box;
        }
    }
    return pages;
}

// The box as the rotated page shows it, by the rule of PDF page rotation:
// the page turns clockwise, the result moved back to the origin.
Rect rotated(const Rect& box, int rotation, const Rect& media) {
    // The size comes from the MediaBox and not from the box itself, because the whole page turns.
    // With a 200 by 100 MediaBox at the origin and rotation 90, the box 10 20 50 40 becomes 20 150
    // 40 190: x takes the old y, and y is 200 minus the old x.
    const float width = std::fabs(media.x1 - media.x0);
    const float height = std::fabs(media.y1 - media.y0);
    float xs[2] = {box.x0, box.x1}, ys[2] = {box.y0, box.y1};
    // Starts inside out so that the first corner replaces all four values. Taking the minimum and
    // maximum over the four corners also puts a box with swapped corners in order.
    Rect result(1e9f, 1e9f, -1e9f, -1e9f);
    for (float x : xs)
        for (float y : ys) {
            float u = x, v = y;
            if (rotation == 90) {
                u = y;
                v = width - x;
            } else if (rotation == 180) {
                u = width - x;
                v = height - y;
            } else if (rotation == 270) {
                u = height - y;
                v = x;
            }
            result.x0 = std::min(result.x0, u);
            result.y0 = std::min(result.y0, v);
            result.x1 = std::max(result.x1, u);
            result.y1 = std::max(result.y1, v);
        }
    return result;
}

// The parsed document stays beside the design because checkPages asks the PDF pages themselves
// which boxes they have.
struct Imported {
    std::shared_ptr<PDF::Document> document;
    std::shared_ptr<ZRN::Design> design;
};

Imported import(const std::string& path) {
    Imported result;
    result.document = ImportTest::ReadPdfFile(path);
    // An EXPECT is used since the fatal ASSERT macros work only in functions returning void. After
    // a failed read the design stays null, and callers must assert on it before use.
    EXPECT_TRUE(result.document) << path;
    if (result.document)
        result.design = DesignConverter().Convert(result.document);
    return result;
}

void expectBox(const Rect& expected, const Rect& actual, const std::string& where) {
    // Compares the printed texts, not the floats: pdfinfo's numbers are rounded decimals, so an
    // exact comparison of floats could fail on digits it never printed.
    EXPECT_EQ(ImportTest::RectText(expected), ImportTest::RectText(actual)) << where;
}

// Pages, order, boxes the page has and rotation against pdfinfo.
void checkPages(const std::string& file) {
    const std::string path = corpus + file;
    Imported imported = import(path);
    ASSERT_TRUE(imported.design) << file;
    int count = 0;
    std::map<int, InfoPage> info = pdfinfoPages(path, count);
    const auto pdfPages = ReaderTest::pagesOf(imported.document);
    const auto& pages = imported.design->GetPages();
    // Both counts are fatal checks because the loop indexes the two page lists with the same i.
    ASSERT_EQ(static_cast<size_t>(count), pages.size()) << file;
    ASSERT_EQ(pdfPages.size(), pages.size()) << file;
    for (int i = 0; i < count; ++i) {
        const std::string where = file + " page " + std::to_string(i + 1);
        const auto& page = *pages[static_cast<size_t>(i)];
        // pdfinfo counts pages from 1, the lists from 0. A page that pdfinfo did not report gets
        // an empty entry here, and the at() for its MediaBox then throws, which fails the test.
        const InfoPage& expected = info[i + 1];
        EXPECT_EQ(i, page.GetOrder(1)) << where;
        const Rect media = expected.boxes.at("MediaBox");
        const auto& layout = page.GetLayout();
        expectBox(rotated(media, expected.rotation, media), layout->GetMediaBox(), where + " MediaBox");
        // Pairs each optional box with the PDF page's own entry. pdfinfo prints a value for a box
        // even when the page has none, so only boxes with a non-null entry are compared below.
        const struct {
            const char* name;
            std::shared_ptr<PDF::Array> present;
            Rect actual;
        } boxes[] = {
            {"TrimBox", pdfPages[static_cast<size_t>(i)]->GetTrimBox(), layout->GetTrimBox()},
            {"BleedBox", pdfPages[static_cast<size_t>(i)]->GetBleedBox(), layout->GetBleedBox()},
            {"CropBox", pdfPages[static_cast<size_t>(i)]->GetCropBox(), layout->GetCropBox()},
            {"ArtBox", pdfPages[static_cast<size_t>(i)]->GetArtBox(), layout->GetArtBox()},
        };
        for (const auto& box : boxes)
            if (box.present)
                expectBox(rotated(expected.boxes.at(box.name), expected.rotation, media), box.actual,
                          where + " " + box.name);

        // The content group carries the turn: where it puts the MediaBox's
        // corners is where the rotation puts them.
        auto content = std::dynamic_pointer_cast<ZRN::DesignGroup>(page.GetGroup()->GetChildren().at(0));
        ASSERT_TRUE(content) << where;
        // TransformRect changes its argument in place, so it works on a copy and media keeps the
        // unrotated box for the comparison.
        Rect turned = media;
        content->GetMatrix().TransformRect(turned);
        expectBox(rotated(media, expected.rotation, media), turned, where + " content matrix");
        // Tests both directions: an unrotated page must have the identity matrix, and a rotated
        // one must not.
        EXPECT_EQ(expected.rotation == 0, content->GetMatrix().IsIdentity()) << where;
    }
}

// Identifier, filters and size against qpdf and the file system; the
// annotations of every page against qpdf.
void checkFacts(const std::string& file) {
    const std::string path = corpus + file;
    Imported result = import(path);
    ASSERT_TRUE(result.design) << file;
    const auto& properties = result.design->GetInfo().properties;
    // The script prints one fact per line: a key, a tab and the value. ANNOT values hold further
    // tabs, between page index, subtype, Rect and contents.
    std::istringstream facts(
        VytTest::CommandOutput("python3 tests/imaging/Converter/Pdf/From/qpdf_facts.py '" + path + "' 2>/dev/null"));
    std::string line;
    // Each annotation without its Rect, and the Rect's numbers apart: qpdf
    // rounds the written decimals, import reads single-precision numbers.
    std::vector<std::string> expected;
    std::vector<std::vector<float>> expectedRects, rects;
    while (std::getline(facts, line)) {
        // In a line without a tab, find gives npos and npos + 1 wraps to 0, so key and rest are
        // both the whole line.
        const size_t tab = line.find('\t');
        const std::string key = line.substr(0, tab), rest = line.substr(tab + 1);
        if (key == "ID")
            EXPECT_EQ(rest, properties.at("%ID")) << file;
        else if (key == "FILTERS")
            EXPECT_EQ(rest, properties.count("%FiltersList") ? properties.at("%FiltersList") : "") << file;
        else if (key == "ANNOT") {
            std::vector<std::string> fields;
            std::istringstream parts(rest);
            std::string field;
            while (std::getline(parts, field, '\t'))
                fields.push_back(field);
            // getline returns no last field when the text ends in a tab, so an annotation with
            // empty contents yields three fields. Resizing to four puts the empty contents back
            // and keeps fields[3] valid.
            fields.resize(4);
            // The Rect's column is left empty here and in the imported text alike, so the two
            // strings can be equal while the numbers are compared with a tolerance.
            expected.push_back(fields[0] + "\t" + fields[1] + "\t\t" + fields[3]);
            std::istringstream numbers(fields[2]);
            std::vector<float> rect;
            for (float value; numbers >> value;)
                rect.push_back(value);
            expectedRects.push_back(rect);
        }
    }
    EXPECT_EQ(std::to_string(boost::filesystem::file_size(path)), properties.at("%SourceSize")) << file;

    std::vector<std::string> imported;
    const auto& pages = result.design->GetPages();
    for (size_t i = 0; i < pages.size(); ++i)
        for (const auto& annotation : pages[i]->GetAnnotations()) {
            auto pdf = std::dynamic_pointer_cast<ZRN::PDFAnnotation>(annotation);
            // Line breaks are written as a backslash and a letter, since a fact has to fit on one
            // line. Each replacement turns one character into two, so the search goes on two
            // further: in a, CR, b the break at 1 is replaced and the search resumes at 3.
            std::string contents = annotation->GetContents();
            for (size_t at = 0; (at = contents.find_first_of("\r\n", at)) != std::string::npos; at += 2)
                contents.replace(at, 1, contents[at] == '\r' ? "\\r" : "\\n");
            const Rect& rect = annotation->GetRect();
            // An annotation of another type gets "?" as its subtype, which shows up as a mismatch
            // instead of a null dereference.
            imported.push_back(std::to_string(i) + "\t" + (pdf ? pdf->GetSubtype() : "?") + "\t" + "\t" + contents);
            rects.push_back({rect.x0, rect.y0, rect.x1, rect.y1});
        }
    // Fatal, because the loop below indexes both lists. They are compared in order, so annotations
    // must come page by page in the same sequence as in the script's output.
    ASSERT_EQ(expected.size(), imported.size()) << file;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i], imported[i]) << file << " annotation " << i;
        ASSERT_EQ(expectedRects[i].size(), rects[i].size()) << file << " annotation " << i;
        for (size_t k = 0; k < rects[i].size(); ++k)
            EXPECT_NEAR(expectedRects[i][k], rects[i][k], 0.01) << file << " annotation " << i;
    }
}

// Setting the variable is enough; even an empty value switches the slow tests on.
bool slowTests() { return std::getenv("VYT_SLOW_TESTS") != nullptr; }

} // namespace

TEST(PdfImportCorpus, PagesBoxesAndRotationMatchPdfinfo) {
    if (!haveTools())
        GTEST_SKIP() << "pdfinfo, qpdf or python3 is missing";
    // A failed ASSERT in checkPages leaves only that call, so the remaining files are still
    // checked.
    for (const char* file : {"boxes/qpdf__boxes.pdf", "boxes/pdfium__cropped_text.pdf",
                             "boxes/pdfium__rotated_text_90.pdf", "xrefstream/qpdf__hybrid-xref.pdf",
                             "transparency/gs__annots.pdf"})
        checkPages(file);
}

TEST(PdfImportCorpus, FactsAndAnnotationsMatchQpdf) {
    if (!haveTools())
        GTEST_SKIP() << "pdfinfo, qpdf or python3 is missing";
    for (const char* file : {"transparency/gs__annots.pdf", "xrefstream/qpdf__hybrid-xref.pdf",
                             "boxes/qpdf__boxes.pdf", "boxes/pdfium__cropped_text.pdf"})
        checkFacts(file);
}

TEST(PdfImportCorpus, LargeFiles) {
    // Asked before haveTools, so that a skipped run starts no external command.
    if (!slowTests())
        GTEST_SKIP() << "set VYT_SLOW_TESTS to import the files over 1 MB";
    if (!haveTools())
        GTEST_SKIP() << "pdfinfo, qpdf or python3 is missing";
    checkPages("shading/pypdf__GeoTopo-komprimiert.pdf");
    checkFacts("shading/pypdf__GeoTopo-komprimiert.pdf");
}
