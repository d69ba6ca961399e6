// Do and BI: forms and images placed at the matrix of the Do or BI,
// other XObjects and bad operands ending the import.

#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Converter/Pdf/From/XOCommandProcessor.h"
#include "imaging/Converter/Pdf/From/XObjectConverter.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Operation.h"

#include "FormDump.h"
#include "ImportTestSupport.h"

#include <gtest/gtest.h>

using ImportTest::mentions;
using ImportTest::thrown;
using ZRN::ConverterFromPDF::Context;
using ZRN::ConverterFromPDF::DesignConverter;
using ZRN::ConverterFromPDF::XOCommandProcessor;
using ZRN::ConverterFromPDF::XObjectConverter;

namespace {

// Object 100 is the first of the extra objects handed to SmallPdf; the next ones are 101, 102 and
// so on, so the order of the list decides what X means.
const std::string page = "/MediaBox [0 0 200 200] /Resources << /XObject << /X 100 0 R >> >>";

// The length counts the data alone, without the line break before endstream, so entries must not
// bring a Length of their own.
std::string streamObject(const std::string& entries, const std::string& data = "") {
    return "<<" + entries + " /Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream";
}

// There is no Matrix entry, so a matrix in a dump can come only from the page's content.
const std::string form = streamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10]");
const std::string image =
    streamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "x");

// Runs the whole import on a one-page file and dumps the first page's group. Exceptions pass
// through to the caller, which the failure tests rely on. No colour manager is set, so content
// that draws an image cannot be imported this way.
std::string importedContent(const std::string& content, const std::vector<std::string>& objects,
                            const std::string& catalog = "", const std::string& entries = page) {
    auto design = DesignConverter().Convert(
        ImportTest::ReadPdf(ImportTest::SmallPdf({{entries, content}}, objects, catalog)));
    return ImportTest::DumpWithForms(*design->GetPages().at(0)->GetGroup());
}

// The dump of a page on which nothing was drawn: the page's own group without children.
const std::string emptyPage = "group 0 [1.00 0.00 0.00 1.00 0.00 0.00]\n";

} // namespace

// The Do between q and Q lands in a nested group with the translation to 50 50. Q drops that
// translation, so the second Do has the pure scale by 2 and not a product of both. Both lines show
// form 3, as one XObject is placed twice.
TEST(PdfImportXObject, AFormIsPlacedAtTheMatrixOfItsDo) {
    EXPECT_EQ("group 0 [1.00 0.00 0.00 1.00 0.00 0.00]\n"
              "  group 0 [1.00 0.00 0.00 1.00 0.00 0.00]\n"
              "    form 3 bbox 0.00 0.00 10.00 10.00 matrix [1.00 0.00 0.00 1.00 50.00 50.00]\n"
              "  form 3 bbox 0.00 0.00 10.00 10.00 matrix [2.00 0.00 0.00 2.00 0.00 0.00]\n",
              importedContent("q 1 0 0 1 50 50 cm /X Do Q 2 0 0 2 0 0 cm /X Do", {form}));
}

TEST(PdfImportXObject, ImagesArePlacedAtTheMatrixOfTheirDoOrBI) {
    // Images need a colour manager in the design, so this test drives DesignConverter itself. The
    // design's manager is built on top of the device one, which is initialized first.
    auto devices = ZRN::ColorManager::Create();
    devices->Initialize("", "", "");
    DesignConverter converter;
    converter.SetColorManager(ZRN::ColorManager::Create(devices));
    // No q or Q separates the two images, so the one cm holds for both and the expected matrices
    // are equal. The inline image is one pixel of 8 bits, hence the single data byte between ID
    // and EI.
    auto design = converter.Convert(ImportTest::ReadPdf(
        ImportTest::SmallPdf({{page, "2 0 0 3 4 5 cm /X Do BI /W 1 /H 1 /CS /G /BPC 8 ID x EI"}}, {image})));
    EXPECT_EQ("group 0 [1.00 0.00 0.00 1.00 0.00 0.00]\n"
              "  object [2.00 0.00 0.00 3.00 4.00 5.00]\n"
              "  object [2.00 0.00 0.00 3.00 4.00 5.00]\n",
              ImportTest::DumpWithForms(*design->GetPages().at(0)->GetGroup()));
}

// Each row fails at a different point: the operands are counted, the name is looked up, the
// object's kind is told from its Subtype, and only then is a form read. The row with a plain
// dictionary has the right Subtype and is still refused, because an image must be a stream.
// Subtype is compared with case, so "/image" is unknown.
TEST(PdfImportXObject, WhatIsNoFormOrImageEndsTheImport) {
    const struct {
        const char* name;
        std::string content;
        std::string object;
        const char* expected;
    } cases[] = {
        {"PostScript XObject", "/X Do", streamObject("/Type /XObject /Subtype /PS", "0 0 moveto"), "Unknown XObject"},
        {"stream without Subtype", "/X Do", streamObject("/Type /XObject"), "Unknown XObject"},
        {"Subtype of another case", "/X Do", streamObject("/Type /XObject /Subtype /image"), "Unknown XObject"},
        {"not a stream", "/X Do", "<</Type /XObject /Subtype /Image>>", "Unknown XObject"},
        {"name the resources lack", "/Y Do", form, "XObject: unknown name"},
        {"no operand", "Do", form, "Invalid XObject parameters"},
        {"two operands", "/X /X Do", form, "Invalid XObject parameters"},
        {"form without BBox", "/X Do", streamObject("/Type /XObject /Subtype /Form"), "BBox is absent"},
    };
    for (const auto& c : cases) {
        // The failure text is kept so that a mismatch shows which message came instead.
        const std::string failure = thrown([&] { importedContent(c.content, {c.object}); });
        EXPECT_TRUE(mentions(failure, c.expected)) << c.name << ": " << failure;
    }
}

// A BBox of two numbers gets past the dispatch and fails inside the form converter. The frames are
// listed from the innermost function outwards, and each must appear in the trace, so a converter
// on this path that drops its frame fails the test.
TEST(PdfImportXObject, AFailingFormEndsThePageWithTheFramesItPassed) {
    const std::string frames = ImportTest::framesOf(
        [&] { importedContent("/X Do", {streamObject("/Type /XObject /Subtype /Form /BBox [1 2]")}); });
    for (const char* function : {"FormConverter::Convert", "XObjectConverter::Convert",
                                 "XOCommandProcessor::ProcessCommand", "ContentConverter::Convert",
                                 "PageConverter::Convert", "DesignConverter::Convert"})
        EXPECT_TRUE(mentions(frames, function)) << function << "\n" << frames;
}

// The group is object 101, and object 102 lists it as OFF. The form has no BBox, which ends the
// import with "BBox is absent" when it is drawn, so an empty page proves that Do was skipped and
// not merely made invisible.
TEST(PdfImportXObject, HiddenContentDrawsNoForm) {
    // The form would fail if it were converted.
    EXPECT_EQ(emptyPage,
              importedContent("/OC /oc1 BDC /X Do EMC", {streamObject("/Type /XObject /Subtype /Form"),
                                                         "<< /Type /OCG /Name (hidden) >>",
                                                         "<< /OCGs [101 0 R] /D << /OFF [101 0 R] >> >>"},
                              "/OCProperties 102 0 R",
                              "/MediaBox [0 0 200 200] /Resources << /XObject << /X 100 0 R >> "
                              "/Properties << /oc1 101 0 R >> >>"));
}

// The context has neither design nor document, so both refusals must come before either is used.
// "sh" is turned away by its name; BI is a known operator and fails later, for want of its
// parameters.
TEST(PdfImportXObject, OtherOperatorsAreRefused) {
    Context context;
    XOCommandProcessor processor(&context);
    auto operation = PDF::Operation::Create(nullptr, "sh");
    EXPECT_TRUE(mentions(thrown([&] { processor.ProcessCommand(*operation); }), "Invalid XObject operation"));
    EXPECT_TRUE(mentions(thrown([&] { processor.ProcessCommand(*PDF::Operation::Create(nullptr, "BI")); }),
                         "Invalid inline object parameters"));
}

TEST(PdfImportXObject, TheConverterTellsImagesAndRefusesTheRest) {
    Context context;
    auto document = ImportTest::ReadPdf(ImportTest::SmallPdf({{page, ""}}, {image}));
    // Resolve follows the table's entry to the object itself, since IsImage is to be asked about
    // the stream.
    auto stream = PDF::DocumentObject::Resolve(document->GetCrossReferenceTable()->GetObject(0, 100));
    EXPECT_TRUE(XObjectConverter::IsImage(stream));
    // An image goes to the raster converter, which needs the design's colours.
    EXPECT_TRUE(mentions(thrown([&] { XObjectConverter(&context).Convert(stream); }), "Null color manager"));
    // For something that is no stream IsImage answers false, while Convert throws, so callers may
    // ask about an object of unknown kind.
    EXPECT_FALSE(XObjectConverter::IsImage(PDF::Integer::Create(1)));
    EXPECT_TRUE(mentions(thrown([&] { XObjectConverter(&context).Convert(PDF::Integer::Create(1)); }),
                         "Unknown XObject"));
}
