/*
 * Checks the steps of PDF import around the page content: which pages are taken and in which
 * order, which facts of the file become design properties, how fonts are registered, and that one
 * page's state does not reach the next. Most tests write a tiny PDF as text, parse it and hand the
 * document to a fresh DesignConverter; the encrypted and damaged cases read corpus files. Convert
 * makes its own design, while ConvertPage and ImportPage work on one the caller has made and given
 * its managers. Results are compared through page widths, property maps and text dumps of the
 * group tree.
 */
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/FontManagement/PDFFont.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Font.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Page.h"
#include "tests/imaging/FontManagement/PDFFontTestSupport.h"

#include "ImportTestSupport.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <map>

using ImportTest::mentions;
using ImportTest::PageEntry;
using ImportTest::thrown;
using ZRN::ConverterFromPDF::DesignConverter;

namespace {

// Relative to the working directory; only the tests of encrypted and damaged files need it.
const std::string corpus = "../shared/corpus/";

// Pages told apart by the width of their MediaBox: 100, 101, ...
std::vector<PageEntry> numberedPages(int count, const std::string& content = "") {
    std::vector<PageEntry> pages;
    for (int i = 0; i < count; ++i)
        pages.push_back({"/MediaBox [0 0 " + std::to_string(100 + i) + " 50]", content});
    return pages;
}

// The cast drops any fraction, which is harmless for the whole widths used in these tests.
int widthOf(const ZRN::DesignPage& page) {
    return static_cast<int>(page.GetLayout()->GetMediaBox().Width());
}

// One "key=value" per line, to show in a failure message which properties there were.
std::string keysOf(const std::map<std::string, std::string>& properties) {
    std::string text;
    for (const auto& entry : properties)
        text += entry.first + "=" + entry.second + "\n";
    return text;
}

} // namespace

TEST(PdfImportDriver, AStillEncryptedFileGivesOnlyItsSourceProperties) {
    auto document = ImportTest::ReadPdfFile(corpus + "encrypted/qpdf__enc-R2,V1,U=view,O=master.pdf");
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->IsEncrypted());
    auto design = DesignConverter().Convert(document);
    const auto& properties = design->GetInfo().properties;
    // The exact number matters: apart from the four properties checked here, nothing of an
    // encrypted file may be reported.
    EXPECT_EQ(4u, properties.size()) << keysOf(properties);
    EXPECT_EQ("true", properties.at("%IsEncrypted"));
    EXPECT_EQ(std::to_string(boost::filesystem::file_size(corpus + "encrypted/qpdf__enc-R2,V1,U=view,O=master.pdf")),
              properties.at("%SourceSize"));
    EXPECT_TRUE(properties.count("%Version") && properties.count("%ID"));
    EXPECT_TRUE(design->GetPages().empty());
    // Both managers exist although no page was converted, so users of the design need no special
    // case for such a file.
    EXPECT_TRUE(design->GetColorManager() && design->GetFontManager());
}

TEST(PdfImportDriver, DocumentFactsBecomeProperties) {
    struct Case {
        std::string header;
        std::string trailer;
        std::string expectedId;
    };
    // Only the first string of the ID counts. Hexadecimal comes back in upper case, and a literal
    // string ends at its first zero byte, so (ab\000cd) gives (ab). An array with one string
    // counts as no identifier, just like a missing ID.
    const Case cases[] = {
        {"%PDF-1.7\n", "/ID [<0a1BfF> <00>]", "<0A1BFF>"},
        {"%PDF-1.3\n", "/ID [(ab\\000cd) (x)]", "(ab)"},
        {"%PDF-1.4\n", "/ID [<0a1BfF>]", ""},
        {"%PDF-1.4\n", "", ""},
    };
    for (const Case& c : cases) {
        // SmallPdf numbers the extra objects from 100, so the trailer's /Info 100 0 R means the
        // dictionary passed here.
        const std::string bytes = ImportTest::SmallPdf(
            numberedPages(1), {"<< /Title (Hello) /Author <FEFF00C4> /Creator (me) /Trapped /True "
                               "/GTS_PDFXVersion (PDF/X-1:2001) /CreationDate (D:20200102030405Z) >>"},
            "", "", c.header, "/Info 100 0 R " + c.trailer);
        auto design = DesignConverter().Convert(ImportTest::ReadPdf(bytes));
        const auto& properties = design->GetInfo().properties;
        // The property holds the minor digit only: in "%PDF-1.7" the character at index 7 is the
        // 7.
        EXPECT_EQ(c.header.substr(7, 1), properties.at("%Version")) << c.header;
        EXPECT_EQ(std::to_string(bytes.size()), properties.at("%SourceSize"));
        EXPECT_EQ(c.expectedId, properties.at("%ID")) << c.trailer;
        EXPECT_EQ("false", properties.at("%IsEncrypted"));
        // These flags are written even when false, unlike empty texts, whose keys are left out.
        for (const char* flag : {"%ContainsActions", "%ContainsInteractives", "%ContainsSeparatedPages",
                                 "%ContainsOPI", "%ContainsLinks"})
            EXPECT_EQ("false", properties.at(flag)) << flag;
        EXPECT_EQ("PDF/X-1:2001", properties.at("GTS_PDFXVersion"));
        EXPECT_EQ(0u, properties.count("GTS_PDFXConformance")) << "empty values are not written";
        EXPECT_EQ(0u, properties.count("%FiltersList"));
        EXPECT_EQ(u"Hello", design->GetInfo().title);
        // FEFF is the byte order mark of UTF-16BE, so 00C4 is the single character U+00C4.
        EXPECT_EQ(u"\u00C4", design->GetInfo().author);
        EXPECT_EQ(u"me", design->GetInfo().creator);
        EXPECT_TRUE(design->GetInfo().trapped);
        // The date 2020-01-02 03:04:05 UTC in seconds since 1970: 1577836800 for the start of
        // 2020, plus 86400 for one day, plus 11045 for the time.
        EXPECT_EQ(1577934245, design->GetInfo().creationDate);
    }
}

TEST(PdfImportDriver, PageListsChooseAmongAllPagesInFileOrder) {
    auto document = ImportTest::ReadPdf(ImportTest::SmallPdf(numberedPages(3)));
    // The list is a set of indexes from 0: its order has no effect, and 7 is passed over because
    // the file has three pages.
    auto design = DesignConverter().Convert(document, {2, 0, 7});
    ASSERT_EQ(2u, design->GetPages().size());
    EXPECT_EQ(100, widthOf(*design->GetPages()[0]));
    EXPECT_EQ(0, design->GetPages()[0]->GetOrder(1));
    EXPECT_EQ(102, widthOf(*design->GetPages()[1]));
    // The order is the page's index in the file, not its place in the result: the second page
    // imported keeps 2.
    EXPECT_EQ(2, design->GetPages()[1]->GetOrder(1));

    design = DesignConverter().Convert(document);
    ASSERT_EQ(3u, design->GetPages().size());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i, design->GetPages()[static_cast<size_t>(i)]->GetOrder(1));
}

TEST(PdfImportDriver, PageTreesAreWalkedDepthFirst) {
    ReaderTest::FileBuilder file;
    file.Object(1, "<</Type /Catalog /Pages 2 0 R>>");
    file.Object(2, "<</Type /Pages /Kids [3 0 R 4 0 R 7 0 R] /Count 4>>");
    file.Object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 50]>>");
    file.Object(4, "<</Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R] /Count 2 /MediaBox [0 0 101 50]>>");
    // Has no MediaBox of its own and inherits the width 101 from node 4, while its sibling, object
    // 6, overrides it with 102.
    file.Object(5, "<</Type /Page /Parent 4 0 R>>");
    file.Object(6, "<</Type /Page /Parent 4 0 R /MediaBox [0 0 102 50]>>");
    file.Object(7, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 103 50]>>");
    file.StartXRef(file.Table({1, 2, 3, 4, 5, 6, 7}, "/Size 8 /Root 1 0 R"));
    auto design = DesignConverter().Convert(ImportTest::ReadPdf(file.Bytes()));
    ASSERT_EQ(4u, design->GetPages().size());
    // The widths rise by one only in depth-first order. Taking the direct pages of the root first
    // would give 100, 103, 101, 102.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(100 + i, widthOf(*design->GetPages()[static_cast<size_t>(i)]));
}

TEST(PdfImportDriver, ConvertPageTakesOnePageIntoAGivenDesign) {
    auto document = ImportTest::ReadPdf(ImportTest::SmallPdf(numberedPages(3)));
    auto design = ZRN::Design::Create();
    design->SetColorManager(ZRN::ColorManager::Create());
    design->SetFontManager(ZRN::FontManager::Create());
    struct Case {
        int index;
        int width;
    };
    // A negative index gives the first page, while an index equal to the page count throws, as the
    // last check shows.
    for (const Case& c : {Case{-5, 100}, Case{0, 100}, Case{1, 101}, Case{2, 102}}) {
        auto page = DesignConverter().ConvertPage(design, document, c.index);
        EXPECT_EQ(c.width, widthOf(*page)) << c.index;
    }
    // ConvertPage only returns the page; adding it to the design is left to the caller. It writes
    // no document properties either.
    EXPECT_TRUE(design->GetPages().empty()) << "pages are not added";
    EXPECT_TRUE(design->GetInfo().properties.empty());
    EXPECT_TRUE(mentions(thrown([&] { DesignConverter().ConvertPage(design, document, 3); }),
                         "Can't find the page with specified id"));
}

TEST(PdfImportDriver, ImportPageGivesTheContentAsAFormGroup) {
    auto document = ImportTest::ReadPdf(
        ImportTest::SmallPdf({{"/MediaBox [0 0 200 100]", ""}, {"/MediaBox [0 0 200 100] /Rotate 270", "q Q"}}));
    auto design = ZRN::Design::Create();
    design->SetColorManager(ZRN::ColorManager::Create());
    design->SetFontManager(ZRN::FontManager::Create());
    auto group = DesignConverter().ImportPage(design, document, 1);
    ASSERT_TRUE(group);
    EXPECT_EQ(3, group->GetKind());
    // Rotation 270 swaps the sides of the 200 by 100 page.
    EXPECT_EQ("0.00 0.00 100.00 200.00", ImportTest::RectText(group->GetBoundingBox()));
    // This matrix maps (x, y) to (100 - y, x): the corner (0, 0) goes to (100, 0) and (200, 100)
    // to (0, 200), which spans exactly the box checked above.
    EXPECT_EQ("[0.00 1.00 -1.00 0.00 100.00 0.00]", ImportTest::MatrixText(group->GetMatrix()));
    EXPECT_EQ(1u, group->GetChildren().size());
}

TEST(PdfImportDriver, FontsAreRegisteredUnderTheDictionaryContentSelects) {
    VYT_PDF_FONT_TABLES_OR_SKIP();
    const std::string helvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    // F1 and F2 are two separate objects with equal contents. The page's content may hold nothing
    // but Tf, because the loop below takes the first operand of each operation as a font.
    auto document = ImportTest::ReadPdf(ImportTest::SmallPdf(
        {{"/MediaBox [0 0 100 100] /Resources << /Font << /F1 100 0 R /F2 101 0 R /F3 102 0 R >> >>",
          "/F1 12 Tf /F2 10 Tf"}},
        {helvetica, helvetica, "<< /Type /Font /Subtype /MMType1 /BaseFont /Minion >>"}));
    ASSERT_TRUE(document);
    ASSERT_EQ(3u, document->GetFonts().size());
    ReaderTest::LogWatch log;
    DesignConverter converter;
    auto design = converter.Convert(document);
    EXPECT_EQ(0, log.Count("of an unsupported kind is skipped")) << log.Text();

    // The operands of Tf are the very dictionaries the fonts were made of.
    // A multiple master instance is the Type 1 font it is, its name kept.
    std::vector<std::shared_ptr<ZRN::Font>> selected;
    for (const auto& operation : ReaderTest::pagesOf(document)[0]->GetContent()->GetOperations())
        selected.push_back(converter.GetFont(operation->GetOperands().at(0)));
    // No Tf selects F3, so its dictionary is fetched from the page's resources.
    selected.push_back(converter.GetFont(ReaderTest::pagesOf(document)[0]->GetResource("F3", "Font")));
    ASSERT_EQ(3u, selected.size());
    ASSERT_TRUE(selected[0]);
    EXPECT_EQ(selected[0], selected[1]) << "equal dictionaries map to the one font the manager kept";
    ASSERT_TRUE(selected[2]);
    EXPECT_EQ("Type1", selected[2]->GetSubtypeName());
    EXPECT_EQ("Minion", selected[2]->GetName());
    // The converter's map and the design's font manager must lead to the same font object, here
    // looked up by its global id.
    EXPECT_EQ(selected[0], design->GetFontManager()->GetFontByID(selected[0]->GetGlobalResourceID()));
}

TEST(PdfImportDriver, NothingOfOnePageReachesTheNext) {
    // The first page leaves a q, tagged and optional marked content and a
    // changed matrix open; the second has an extra Q.
    ReaderTest::LogWatch log;
    auto document = ImportTest::ReadPdf(ImportTest::SmallPdf(
        {{"/MediaBox [0 0 100 100] /Resources << /Properties << /oc1 100 0 R >> >>",
          "2 0 0 2 0 0 cm q /OC /oc1 BDC /XXQvtdTagT BMC q 3 0 0 3 0 0 cm"},
         {"/MediaBox [0 0 100 100]", "Q Q q 1 0 0 1 5 5 cm q Q Q"}},
        {"<< /Type /OCG /Name (hidden) >>", "<< /OCGs [100 0 R] /D << /OFF [100 0 R] >> >>"},
        "/OCProperties 101 0 R"));
    auto design = DesignConverter().Convert(document);
    ASSERT_EQ(2u, design->GetPages().size());
    // The second page opens with two Q that have no q, yet the message is expected once.
    EXPECT_EQ(1, log.Count("Q without a q of its own content is skipped"));
    // Each q opens a group whose matrix is what cm added since the enclosing q: "2 0 0 2 0 0 cm q"
    // gives the group with 2.00. The scale of 3 follows the last q, so no group shows it. The tag
    // is the rest of the name after XXQvtdTag.
    EXPECT_EQ("group 0 [1.00 0.00 0.00 1.00 0.00 0.00]\n"
              "  group 0 [2.00 0.00 0.00 2.00 0.00 0.00]\n"
              "    group 0 [1.00 0.00 0.00 1.00 0.00 0.00] tag T\n",
              ImportTest::DumpContent(*design->GetPages()[0]->GetGroup()));
    // Neither the scale of 2 nor the tag of the first page appears, and the groups are present
    // although that page left hidden optional content open.
    EXPECT_EQ("group 0 [1.00 0.00 0.00 1.00 0.00 0.00]\n"
              "  group 0 [1.00 0.00 0.00 1.00 0.00 0.00]\n"
              "    group 0 [1.00 0.00 0.00 1.00 5.00 5.00]\n",
              ImportTest::DumpContent(*design->GetPages()[1]->GetGroup()));
}

TEST(PdfImportDriver, ATagWrittenByTheProjectsWriterComesBack) {
    auto written = PDF::Content::Create(nullptr);
    // A space cannot stand in a PDF name as it is and has to be written as #20, so the tag "A B"
    // tests the escaping on both the writing and the reading side.
    written->AddOperation("BMC", PDF::Name::Create("XXQvtdTagA B"));
    written->AddOperation("q");
    written->AddOperation("Q");
    written->AddOperation("EMC");
    std::shared_ptr<PDF::Stream> stream = written->GenerateStream(false);
    // Declared outside the call so that the buffer lives as long as the reference taken on the
    // next line.
    std::vector<uint8_t> scratch;
    const std::vector<uint8_t>& bytes = stream->GetDataSource()->ReadBytes(scratch);
    auto design = DesignConverter().Convert(ImportTest::ReadPdf(
        ImportTest::SmallPdf({{"/MediaBox [0 0 10 10]", std::string(bytes.begin(), bytes.end())}})));
    EXPECT_EQ("group 0 [1.00 0.00 0.00 1.00 0.00 0.00]\n  group 0 [1.00 0.00 0.00 1.00 0.00 0.00] tag A B\n",
              ImportTest::DumpContent(*design->GetPages()[0]->GetGroup()));
}

TEST(PdfImportDriver, ACatalogIsNeeded) {
    // The reader gives no document without one; a document made in memory
    // may lack it.
    auto document = PDF::Document::Create();
    document->SetCrossReferenceTable(PDF::CrossReferenceTable::Create());
    EXPECT_TRUE(mentions(thrown([&] { DesignConverter().Convert(document); }), "Can't get PDF catalog"));
    auto design = ZRN::Design::Create();
    design->SetFontManager(ZRN::FontManager::Create());
    EXPECT_TRUE(mentions(thrown([&] { DesignConverter().ConvertPage(design, document, 0); }),
                         "Can't get PDF catalog"));
}

TEST(PdfImportDriver, KidsThatAreNeitherPagesNorNodesAreSkipped) {
    auto document = ImportTest::ReadPdf(ImportTest::SmallPdf(numberedPages(2)));
    // A copy, so that the additions below leave the document's own page tree as it is.
    std::vector<std::shared_ptr<PDF::DocumentObject>> kids = document->GetCatalog()->GetPages()->GetKids();
    // The catalog is a document object but neither a page nor a node. It goes between the two
    // pages and a null goes at the end, so skipping is tested in the middle as well as at the end
    // of the list.
    kids.insert(kids.begin() + 1, document->GetCatalog());
    kids.push_back(nullptr);
    std::vector<std::shared_ptr<PDF::Page>> pages;
    DesignConverter::getAllPages(kids, pages);
    ASSERT_EQ(2u, pages.size());
    // Compares pointers, so the very page objects of the document must come back, in order.
    EXPECT_EQ(ReaderTest::pagesOf(document), pages);
}

TEST(PdfImportDriver, DamagedFilesImportOrFailCleanly) {
    int imported = 0;
    for (const auto& entry : boost::filesystem::directory_iterator(corpus + "damaged")) {
        const std::string path = entry.path().string();
        auto document = ImportTest::ReadPdfFile(path);
        // A file the reader gives up on yields no document, which is an accepted outcome.
        if (!document)
            continue;
        // Only the project's own exception type counts as a clean failure; any other one escapes
        // and fails the test.
        try {
            if (DesignConverter().Convert(document))
                ++imported;
        } catch (const CommonUtils::Exception&) {
        }
    }
    // Without this the test would also pass if the directory were empty or every file were
    // refused.
    EXPECT_GT(imported, 0);
}
