/*
 * Imports small files built in memory and compares the resulting design pages, mostly as a text
 * dump that shows boxes, group matrix and annotations together. The angle and matrix helpers of
 * PageConverter are also called directly, because the boxes and the content group of a turned page
 * both depend on them. Malformed entries are expected to end the import with an exception. The
 * last test watches a counter of live parsed operations to show that content is parsed during
 * conversion and given up again afterwards.
 */
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Converter/Pdf/From/PageConverter.h"

#include "ImportTestSupport.h"
#include "pdf/Document/Page.h"
#include "pdf/Document/ParsedContents.h"

#include <gtest/gtest.h>

#include <algorithm>

using ImportTest::mentions;
using ImportTest::PageEntry;
using ImportTest::thrown;
using ZRN::Matrix;
using ZRN::Rect;
using ZRN::ConverterFromPDF::DesignConverter;
using ZRN::ConverterFromPDF::PageConverter;

namespace {

// The design of a file made of the pages given.
std::shared_ptr<ZRN::Design> importPages(const std::vector<PageEntry>& pages,
                                         const std::vector<std::string>& objects = {},
                                         const std::string& rootEntries = "") {
    // The extra objects are numbered from 100, and rootEntries go to the root of the page tree,
    // from where pages inherit them.
    auto document = ImportTest::ReadPdf(ImportTest::SmallPdf(pages, objects, "", rootEntries));
    // EXPECT is needed here because a failing ASSERT returns without a value, which does not
    // compile in a function that returns a design.
    EXPECT_TRUE(document);
    return DesignConverter().Convert(document);
}

std::string importError(const std::vector<PageEntry>& pages, const std::vector<std::string>& objects = {}) {
    return thrown([&] { importPages(pages, objects); });
}

// Relies on the content group being the first child of the page's group. An empty page group makes
// at() throw, and a first child of another kind gives null.
std::shared_ptr<ZRN::DesignGroup> contentGroupOf(const ZRN::DesignPage& page) {
    return std::dynamic_pointer_cast<ZRN::DesignGroup>(page.GetGroup()->GetChildren().at(0));
}

} // namespace

TEST(PdfImportPage, RotationIsAQuarterTurnOrNone) {
    struct Case {
        float rotate;
        int rotation;
    };
    // Whole turns are taken off and negative angles brought into range: 450 - 360 = 90, and -450 +
    // 720 = 270. Angles that are no quarter turn, such as 45 and 90.5, count as no rotation. 1e20
    // does not fit an int, so it must be dealt with before any conversion to one.
    const Case cases[] = {{90, 90},  {-90, 270}, {450, 90}, {360, 0},   {0, 0},   {45, 0},
                          {90.5f, 0}, {180, 180}, {270, 270}, {-180, 180}, {720, 0}, {-450, 270},
                          {1e20f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.rotation, PageConverter::NormalizedRotation(c.rotate)) << c.rotate;
}

TEST(PdfImportPage, RotationMatrixTurnsTheUnrotatedPage) {
    const Rect media(0, 0, 612, 792);
    struct Case {
        int rotation;
        float x, y, expectedX, expectedY;
    };
    // On a page of 612 by 792 a turn by 90 maps (x, y) to (y, 612 - x), so (100, 50) goes to (50,
    // 512). A turn by 180 gives (612 - 100, 792 - 50) = (512, 742), and one by 270 gives (792 -
    // 50, 100) = (742, 100).
    const Case cases[] = {
        {90, 0, 0, 0, 612},     {90, 612, 792, 792, 0},  {90, 100, 50, 50, 512},
        {180, 100, 50, 512, 742}, {270, 100, 50, 742, 100}, {0, 100, 50, 100, 50},
    };
    for (const Case& c : cases) {
        float x = 0, y = 0;
        PageConverter::RotationMatrix(c.rotation, media).Transform(c.x, c.y, x, y);
        // Exactly: a turned page keeps whole-point boxes.
        EXPECT_EQ(c.expectedX, x) << c.rotation << ": " << c.x << " " << c.y;
        EXPECT_EQ(c.expectedY, y) << c.rotation << ": " << c.x << " " << c.y;
    }
    EXPECT_TRUE(PageConverter::RotationMatrix(0, media).IsIdentity());
}

TEST(PdfImportPage, BoxesFallBackAndTurnWithThePage) {
    // Page 0 has a media box alone and is turned, page 1 adds a trim box, page 2 gives the other
    // boxes but no trim box, and page 3 has an angle that is no quarter turn.
    auto design = importPages({
        {"/MediaBox [0 0 612 792] /Rotate 90", ""},
        {"/MediaBox [0 0 200 100] /TrimBox [10 10 190 90]", ""},
        {"/MediaBox [0 0 200 100] /BleedBox [5 5 195 95] /CropBox [1 1 199 99] /ArtBox [20 20 180 80]", ""},
        {"/MediaBox [0 0 200 100] /Rotate 90.5", ""},
    });
    const std::string dump = ImportTest::DumpDesign(*design);
    // A missing trim box takes the media box, and missing bleed and art boxes take the trim box,
    // as page 1 shows with 10 10 190 90. A missing crop box stays all zero. On page 0 the sides
    // swap to 792 by 612, and the group matrix moves by the old width 612.
    EXPECT_EQ("page 0\n  media 0.00 0.00 792.00 612.00\n  trim 0.00 0.00 792.00 612.00\n"
              "  bleed 0.00 0.00 792.00 612.00\n  crop 0.00 0.00 0.00 0.00\n  art 0.00 0.00 792.00 612.00\n"
              "  group 0 [0.00 -1.00 1.00 0.00 0.00 612.00]\n"
              "page 1\n  media 0.00 0.00 200.00 100.00\n  trim 10.00 10.00 190.00 90.00\n"
              "  bleed 10.00 10.00 190.00 90.00\n  crop 0.00 0.00 0.00 0.00\n  art 10.00 10.00 190.00 90.00\n"
              "  group 0 [1.00 0.00 0.00 1.00 0.00 0.00]\n"
              "page 2\n  media 0.00 0.00 200.00 100.00\n  trim 0.00 0.00 200.00 100.00\n"
              "  bleed 5.00 5.00 195.00 95.00\n  crop 1.00 1.00 199.00 99.00\n  art 20.00 20.00 180.00 80.00\n"
              "  group 0 [1.00 0.00 0.00 1.00 0.00 0.00]\n"
              "page 3\n  media 0.00 0.00 200.00 100.00\n  trim 0.00 0.00 200.00 100.00\n"
              "  bleed 0.00 0.00 200.00 100.00\n  crop 0.00 0.00 0.00 0.00\n  art 0.00 0.00 200.00 100.00\n"
              "  group 0 [1.00 0.00 0.00 1.00 0.00 0.00]\n",
              dump);
}

TEST(PdfImportPage, BoxesAndRotationAreInherited) {
    // The page has no entries of its own, so its boxes and rotation can come from the tree's root
    // alone.
    PageEntry withoutContent{"", "", false};
    auto design = importPages({withoutContent}, {}, "/MediaBox [0 0 300 400] /TrimBox [10 10 290 390] /Rotate 180");
    // The half turn maps the trim corner (290, 390) to (300 - 290, 400 - 390) = (10, 10). The
    // margins are equal on opposite sides, so the box reads the same as before.
    EXPECT_EQ("page 0\n  media 0.00 0.00 300.00 400.00\n  trim 10.00 10.00 290.00 390.00\n"
              "  bleed 10.00 10.00 290.00 390.00\n  crop 0.00 0.00 0.00 0.00\n  art 10.00 10.00 290.00 390.00\n"
              "  group 0 [-1.00 0.00 0.00 -1.00 300.00 400.00]\n",
              ImportTest::DumpDesign(*design));
    // A page without content still gets its content group, just an empty one.
    EXPECT_TRUE(contentGroupOf(*design->GetPages()[0])->GetChildren().empty());
}

TEST(PdfImportPage, AnnotationsKeepSubtypeRectAndTextContents) {
    // The integer 7 and the string are skipped, and 100 0 R is followed to the Square. The
    // remaining entries vary what is left out: a missing Rect becomes four zeros, and a Contents
    // that is no string becomes an empty text. Contents goes through text decoding, so 263A turns
    // into three UTF-8 bytes and the unmarked byte E9 into two.
    auto design = importPages(
        {{"/MediaBox [0 0 100 100] /Annots [7 (x) 100 0 R << /Subtype /Text /Rect [1 2 3 4] /Contents (Hi) >> "
          "<< /Subtype /Text /Contents <FEFF004100420020263A> >> << /Subtype /FreeText /Contents "
          "(\\376\\377\\000A\\000B) >> << /Subtype /Link /Contents 5 >> << /Subtype /Text /Contents <48E9> >>]",
          ""}},
        {"<< /Subtype /Square /Rect [10 10 20 20] /Contents (ref) >>"});
    EXPECT_EQ("page 0\n  media 0.00 0.00 100.00 100.00\n  trim 0.00 0.00 100.00 100.00\n"
              "  bleed 0.00 0.00 100.00 100.00\n  crop 0.00 0.00 0.00 0.00\n  art 0.00 0.00 100.00 100.00\n"
              "  group 0 [1.00 0.00 0.00 1.00 0.00 0.00]\n"
              "  annotation Square 10.00 10.00 20.00 20.00 \"ref\"\n"
              "  annotation Text 1.00 2.00 3.00 4.00 \"Hi\"\n"
              "  annotation Text 0.00 0.00 0.00 0.00 \"AB \xE2\x98\xBA\"\n"
              "  annotation FreeText 0.00 0.00 0.00 0.00 \"AB\"\n"
              "  annotation Link 0.00 0.00 0.00 0.00 \"\"\n"
              "  annotation Text 0.00 0.00 0.00 0.00 \"H\xC3\xA9\"\n",
              ImportTest::DumpDesign(*design));
}

TEST(PdfImportPage, BadPagesEndTheImport) {
    struct Case {
        const char* entries;
        const char* message;
    };
    // A media box that is absent or no array is reported as missing, while an array needs exactly
    // four numbers. The optional entries may be left out, but once present they must be well
    // formed: a bad TrimBox, Rotate or annotation Rect ends the import too. An annotation needs a
    // Subtype that is a name; the string (Text) does not count.
    const Case cases[] = {
        {"", "MBox is absent"},
        {"/MediaBox 5", "MBox is absent"},
        {"/MediaBox [0 0 100]", "Bad rect array"},
        {"/MediaBox [0 0 /a 100]", "Can't be converted to float"},
        {"/MediaBox [0 0 100 100] /Rotate /R", "Can't be converted to float"},
        {"/MediaBox [0 0 100 100] /TrimBox [0 0 1 2 3]", "Bad rect array"},
        {"/MediaBox [0 0 100 100] /Annots [<< /Rect [0 0 1 1] >>]", "Unknown annotation subtype"},
        {"/MediaBox [0 0 100 100] /Annots [<< /Subtype (Text) >>]", "Unknown annotation subtype"},
        {"/MediaBox [0 0 100 100] /Annots [<< /Subtype /Text /Rect [0 0 1] >>]", "Bad rect array"},
        {"/MediaBox [0 0 100 100] /Annots [<< /Subtype /Text /Rect [0 0 1 (a)] >>]", "Can't be converted to float"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(mentions(importError({{c.entries, ""}}), c.message)) << c.entries;

    // A kid that is an empty dictionary is read as a page without entries.
    ReaderTest::FileBuilder file;
    // Built by hand to control the page object itself: a catalog, a page tree with one kid, and
    // the kid, which has no entries. Size is 4 because the table also counts object 0.
    file.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
    file.Object(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    file.Object(3, "<<>>");
    file.StartXRef(file.Table({1, 2, 3}, "/Size 4 /Root 1 0 R"));
    auto document = ImportTest::ReadPdf(file.Bytes());
    // Reading must succeed, so that the exception below is known to come from the conversion.
    ASSERT_TRUE(document);
    EXPECT_TRUE(mentions(thrown([&] { DesignConverter().Convert(document); }), "Empty or null pade dict"));
}

TEST(PdfImportPage, BoxesGivenByOtherCornersAreNormalised) {
    auto design = importPages({{"/MediaBox [200 100 0 0] /TrimBox [190 10 10 90] /Rotate 90", ""}});
    const auto& layout = design->GetPages()[0]->GetLayout();
    // The corners are sorted to 0 0 200 100 before the turn, which then gives 100 by 200. The trim
    // box becomes 10 10 190 90 first and turns by (y, 200 - x) into 10 10 90 190. The matrix moves
    // by the sorted width, 200.
    EXPECT_EQ("0.00 0.00 100.00 200.00", ImportTest::RectText(layout->GetMediaBox()));
    EXPECT_EQ("10.00 10.00 90.00 190.00", ImportTest::RectText(layout->GetTrimBox()));
    EXPECT_EQ("[0.00 -1.00 1.00 0.00 0.00 200.00]",
              ImportTest::MatrixText(contentGroupOf(*design->GetPages()[0])->GetMatrix()));
}

// A document of many pages is read and imported holding one page's parsed
// content (and the forms it draws) at a time: counted in live operations,
// not in time.
TEST(PdfImportPage, PagesAreParsedOneAtATime) {
    std::vector<PageEntry> pages;
    size_t total = 0;
    size_t largest = 0;
    // Page i has 20 + 5 * i shapes, from 20 to 165, so the largest page is far smaller than the
    // sum of all pages.
    for (int i = 0; i < 30; ++i) {
        std::string content;
        const int shapes = 20 + 5 * i;
        for (int k = 0; k < shapes; ++k)
            content += std::to_string(k % 90) + " 5 m 10 20 l 30 40 l h f\n";
        content += i % 3 == 0 ? "q 1 0 0 1 5 5 cm /Fm Do Q\n" : "";
        // A shape is five operations (m, l, l, h, f), and drawing the form adds four (q, cm, Do,
        // Q). Page 3, for example, has 5 * 35 + 4 = 179.
        const size_t operations = static_cast<size_t>(5 * shapes) + (i % 3 == 0 ? 4 : 0);
        total += operations;
        largest = std::max(largest, operations);
        pages.push_back({"/MediaBox [0 0 100 100] /Resources <</XObject <</Fm 100 0 R>>>>", content});
    }
    std::string form;
    for (int k = 0; k < 40; ++k)
        form += "0 0 m 5 5 l S\n";
    const std::string formObject = "<</Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length " +
                                   std::to_string(form.size()) + ">>\nstream\n" + form + "\nendstream";
    // Forty lines of three operations each. Change this together with the loop above.
    const size_t formOperations = 120;

    // The counter is shared by the whole process, so the checks compare with this starting value
    // instead of zero.
    const int64_t before = PDF::ParsedContents::GetLiveOperations();
    auto document = ImportTest::ReadPdf(ImportTest::SmallPdf(pages, {formObject}));
    ASSERT_TRUE(document);
    // Reading the document parses no content yet.
    EXPECT_EQ(PDF::ParsedContents::GetLiveOperations(), before);

    // Reset after reading and before converting, so that the peak covers the import alone.
    PDF::ParsedContents::ResetPeakLiveOperations();
    auto design = DesignConverter().Convert(document);
    ASSERT_EQ(design->GetPages().size(), 30u);
    const int64_t peak = PDF::ParsedContents::GetPeakLiveOperations() - before;
    // The largest page has 825 operations, so the peak may reach 945 with the form. The pages sum
    // up to 13915, and keeping them all would also break the next check, which allows less than a
    // quarter of that.
    EXPECT_LE(peak, static_cast<int64_t>(largest + formOperations));
    EXPECT_LT(peak * 4, static_cast<int64_t>(total));
    // Nothing parsed stays once the import is done.
    EXPECT_EQ(PDF::ParsedContents::GetLiveOperations(), before);

    // A second look parses again, to the whole content.
    auto page = ReaderTest::pagesOf(document).at(3);
    ASSERT_TRUE(page->GetContent());
    EXPECT_EQ(page->GetContent()->GetOperations().size(), static_cast<size_t>(5 * 35 + 4));
    // Content fetched outside an import stays live until it is released for its document; without
    // this call the count would not return to its start.
    PDF::ParsedContents::Release(document.get());
    EXPECT_EQ(PDF::ParsedContents::GetLiveOperations(), before);
}
