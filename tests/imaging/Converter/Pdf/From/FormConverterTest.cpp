// Form XObjects: the group each becomes, its box and matrix, content read
// in form space wherever the form is drawn, the resources in force
// afterwards, forms drawn again, and the limit on what forms drawn over and
// over may place.

#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Converter/Pdf/From/FormConverter.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/Path.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Page.h"

#include "FormDump.h"
#include "ImportTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using ImportTest::mentions;
using ImportTest::thrown;
using ZRN::ConverterFromPDF::Context;
using ZRN::ConverterFromPDF::DesignConverter;
using ZRN::ConverterFromPDF::FormConverter;

namespace {

const std::string page = "/MediaBox [0 0 200 200] /Resources << /XObject << /Fm 100 0 R >> >>";

// A form XObject object: dictionary entries and content.
std::string formObject(const std::string& entries, const std::string& content = "") {
    return "<</Type /XObject /Subtype /Form " + entries + " /Length " + std::to_string(content.size()) +
           ">>\nstream\n" + content + "\nendstream";
}

std::shared_ptr<ZRN::Design> newDesign() {
    auto design = ZRN::Design::Create();
    design->SetColorManager(ZRN::ColorManager::Create());
    design->SetFontManager(ZRN::FontManager::Create());
    return design;
}

// The form the first operation of the first page draws, as the reader
// built it.
std::shared_ptr<PDF::Group> firstForm(const std::shared_ptr<PDF::Document>& document) {
    auto content = ReaderTest::pagesOf(document).at(0)->GetContent();
    return PDF::ObjectCast<PDF::Group>(content->GetOperations().at(0)->GetOperands().at(0));
}

// A page drawing form 100 (the first of the objects) by the content given.
std::shared_ptr<ZRN::Design> importPage(const std::string& content, const std::vector<std::string>& objects,
                                        const std::string& pageEntries = page) {
    return DesignConverter().Convert(ImportTest::ReadPdf(ImportTest::SmallPdf({{pageEntries, content}}, objects)));
}

std::string pageContent(const ZRN::Design& design) {
    return ImportTest::DumpWithForms(*design.GetPages().at(0)->GetGroup());
}

struct FormCase {
    const char* name;
    const char* entries;
    const char* expected;
};

} // namespace

TEST(PdfImportForm, GroupKindFlagsBoxAndMatrix) {
    const FormCase cases[] = {
        {"plain form", "/BBox [0 0 50 50]", "form 3 bbox 0.00 0.00 50.00 50.00 matrix [1.00 0.00 0.00 1.00 0.00 0.00]"},
        {"transparency, isolated", "/BBox [0 0 50 50] /Group <</S /Transparency /I true>>",
         "transparency isolated bbox 0.00 0.00 50.00 50.00 matrix [1.00 0.00 0.00 1.00 0.00 0.00]"},
        {"transparency, knockout", "/BBox [0 0 50 50] /Group <</S /Transparency /I false /K true>>",
         "transparency knockout bbox 0.00 0.00 50.00 50.00 matrix [1.00 0.00 0.00 1.00 0.00 0.00]"},
        {"flags that are no booleans", "/BBox [0 0 50 50] /Group <</S /Transparency /I 1 /K (true)>>",
         "transparency bbox 0.00 0.00 50.00 50.00 matrix [1.00 0.00 0.00 1.00 0.00 0.00]"},
        {"Luminosity is no group subtype", "/BBox [0 0 50 50] /Group <</S /Luminosity /I true>>",
         "form 3 bbox 0.00 0.00 50.00 50.00 matrix [1.00 0.00 0.00 1.00 0.00 0.00]"},
        {"scaled and moved", "/BBox [0 0 50 50] /Matrix [2 0 0 2 10 10]",
         "form 3 bbox 10.00 10.00 110.00 110.00 matrix [0.50 0.00 0.00 0.50 -5.00 -5.00]"},
        {"turned a quarter", "/BBox [0 0 50 20] /Matrix [0 1 -1 0 0 0]",
         "form 3 bbox -20.00 0.00 0.00 50.00 matrix [0.00 -1.00 1.00 0.00 0.00 0.00]"},
        {"corners given the other way, moved", "/BBox [0 0 200 -200] /Matrix [1 0 0 1 0 200]",
         "form 3 bbox 0.00 0.00 200.00 200.00 matrix [1.00 0.00 0.00 1.00 0.00 -200.00]"},
    };
    for (const FormCase& c : cases) {
        auto document = ImportTest::ReadPdf(ImportTest::SmallPdf({{page, "/Fm Do"}}, {formObject(c.entries)}));
        auto form = firstForm(document);
        ASSERT_TRUE(form) << c.name;
        Context context;
        context.SetDesign(newDesign());
        auto group = FormConverter(&context).Convert(form);
        EXPECT_EQ(c.expected, ImportTest::FormText(*group)) << c.name;
        EXPECT_TRUE(group->GetChildren().empty()) << c.name;
    }
}

// A Matrix without an inverse skips the form instead (LegalInputImportTest).
TEST(PdfImportForm, BadBoxesAndMatricesEndTheImport) {
    const FormCase cases[] = {
        {"no BBox", "", "BBox is absent"},
        {"BBox not an array", "/BBox 5", "BBox is absent"},
        {"BBox of three numbers", "/BBox [0 0 50]", "Bad rect array"},
        {"BBox with a name", "/BBox [0 0 50 /A]", "Can't be converted to float"},
        {"Matrix of five numbers", "/BBox [0 0 50 50] /Matrix [1 0 0 1 0]", "Bad vector for matrix"},
    };
    for (const FormCase& c : cases) {
        std::string failure = thrown([&] { importPage("/Fm Do", {formObject(c.entries)}); });
        EXPECT_TRUE(mentions(failure, c.expected)) << c.name << ": " << failure;
    }
}

TEST(PdfImportForm, TheGroupTakesThePathStyleInForce) {
    auto document = ImportTest::ReadPdf(ImportTest::SmallPdf({{page, "/Fm Do"}}, {formObject("/BBox [0 0 5 5]")}));
    Context context;
    context.SetDesign(newDesign());
    context.GetGraphicsState().GetPathStyle().fillAlpha = 0.5f;
    context.GetGraphicsState().GetPathStyle().blendMode = "Multiply";
    auto group = FormConverter(&context).Convert(firstForm(document));
    EXPECT_FLOAT_EQ(0.5f, group->GetPathStyle().fillAlpha);
    EXPECT_EQ("Multiply", group->GetPathStyle().blendMode);
}

TEST(PdfImportForm, ContentIsReadInFormSpaceAndTheCallersStateComesBack) {
    auto document = ImportTest::ReadPdf(ImportTest::SmallPdf(
        {{page, "/Fm Do"}}, {formObject("/BBox [0 0 50 50] /Matrix [2 0 0 2 10 10]", "1 0 0 1 5 5 cm q q Q")}));
    Context context;
    context.SetDesign(newDesign());
    auto target = ZRN::DesignGroup::Create(0);
    context.GetGraphicsState().SetTargetGroup(target);
    context.GetGraphicsState().ConcatMatrix(ZRN::Matrix(3, 0, 0, 3, 0, 0));
    context.PushGroup(target);
    auto group = FormConverter(&context).Convert(firstForm(document));
    // The q group inside carries the form's matrix after its own cm; the
    // open q is closed at the end of the form's content.
    EXPECT_EQ("group 0 [2.00 0.00 0.00 2.00 20.00 20.00]\n  group 0 [1.00 0.00 0.00 1.00 0.00 0.00]\n",
              ImportTest::DumpWithForms(*group));
    EXPECT_EQ(target, context.GetGraphicsState().GetTargetGroup());
    EXPECT_EQ("[3.00 0.00 0.00 3.00 0.00 0.00]", ImportTest::MatrixText(context.GetGraphicsState().GetMatrix()));
    EXPECT_EQ(1u, context.GetGroupChainDepth());
    EXPECT_EQ(0u, context.GetGraphicsStateDepth());
}

TEST(PdfImportForm, AFormWithoutContentGivesAnEmptyGroup) {
    auto design = importPage("/Fm Do", {formObject("/BBox [0 0 50 50]")});
    EXPECT_EQ("group 0 [1.00 0.00 0.00 1.00 0.00 0.00]\n"
              "  form 3 bbox 0.00 0.00 50.00 50.00 matrix [1.00 0.00 0.00 1.00 0.00 0.00]\n",
              pageContent(*design));
}

// Where a form is drawn inside groups of the page, its content lands where
// the form's Matrix and the matrix at Do put it: the enclosing groups count
// once, through the form group's placement.
TEST(PdfImportForm, ContentLandsWhereTheDoPutsIt) {
    const struct {
        const char* name;
        const char* pageContent;
        const char* formEntries;
        const char* expected;
    } cases[] = {
        {"moved before q", "1 0 0 1 100 100 cm q /Fm Do Q", "/BBox [0 0 10 10]",
         "[1.00 0.00 0.00 1.00 105.00 105.00]"},
        {"moved inside q", "q 1 0 0 1 100 100 cm /Fm Do Q", "/BBox [0 0 10 10]",
         "[1.00 0.00 0.00 1.00 105.00 105.00]"},
        {"scaled twice over, form Matrix too", "2 0 0 2 0 0 cm q 1 0 0 1 10 0 cm q /Fm Do Q Q",
         "/BBox [0 0 10 10] /Matrix [3 0 0 3 1 1]", "[6.00 0.00 0.00 6.00 52.00 32.00]"},
    };
    for (const auto& c : cases) {
        auto design = importPage(c.pageContent, {formObject(c.formEntries, "1 0 0 1 5 5 cm q Q")});
        auto content = std::dynamic_pointer_cast<ZRN::DesignGroup>(design->GetPages()[0]->GetGroup()->GetChildren()[0]);
        std::string landed = "none";
        ImportTest::WalkGroups(*content, ZRN::Matrix(), 0,
                               [&](const ZRN::DesignGroup& group, const ZRN::Matrix& matrix, int depth) {
                                   if (depth == 1 && group.GetChildren().empty())
                                       landed = ImportTest::MatrixText(matrix);
                               });
        EXPECT_EQ(c.expected, landed) << c.name << "\n" << pageContent(*design);
    }
}

// After a form, names of the enclosing content resolve in its own
// resources again, also when forms draw forms.
TEST(PdfImportForm, TheResourcesOfTheDrawingContentComeBack) {
    auto document = ImportTest::ReadPdf(ImportTest::SmallPdf(
        {{"/MediaBox [0 0 200 200] /Resources << /XObject << /Fm 100 0 R >> /ColorSpace << /CS0 /DeviceRGB >> >>",
          "/Fm Do"}},
        {formObject("/BBox [0 0 5 5] /Resources << /XObject << /In 101 0 R >> /ColorSpace << /CS0 /DeviceCMYK >> >>",
                    "/In Do"),
         formObject("/BBox [0 0 5 5] /Resources << /ColorSpace << /CS0 /DeviceGray >> >>")}));
    auto page = ReaderTest::pagesOf(document).at(0);
    Context context;
    context.SetDesign(newDesign());
    context.SetResourceProvider(page.get());
    context.GetGraphicsState().SetTargetGroup(ZRN::DesignGroup::Create(0));
    auto group = FormConverter(&context).Convert(firstForm(document));
    ASSERT_EQ(1u, group->GetChildren().size());
    EXPECT_EQ(page.get(), context.GetResourceProvider());
    auto name = PDF::ObjectCast<PDF::Name>(context.GetResource("CS0", "ColorSpace"));
    ASSERT_TRUE(name);
    EXPECT_EQ("DeviceRGB", name->GetValue());
}

// Thirty forms from object 100 + first on, each drawing the next twice; the
// first with the group entries given.
std::vector<std::string> formsDrawingTheNextTwice(int first, const std::string& group = "") {
    std::vector<std::string> forms;
    for (int i = first; i < first + 30; ++i) {
        const std::string next = std::to_string(101 + i) + " 0 R";
        forms.push_back(i < first + 29 ? formObject("/BBox [0 0 1 1] /Resources << /XObject << /N " + next + " >> >>" +
                                                        (i == first ? group : ""),
                                                    "/N Do /N Do")
                                       : formObject("/BBox [0 0 1 1]", "q Q"));
    }
    return forms;
}

// Such forms would place over two thousand million objects: the import ends
// once a page has placed two million.
TEST(PdfImportForm, FormsDrawingTheNextTwiceEndTheImport) {
    auto document = ImportTest::ReadPdf(
        ImportTest::SmallPdf({{"/MediaBox [0 0 9 9]", ""}, {page, "/Fm Do"}}, formsDrawingTheNextTwice(0)));
    const std::string failure = thrown([&] { DesignConverter().Convert(document); });
    EXPECT_TRUE(mentions(failure, "Content of page 2 places more than 2000000 objects")) << failure;
}

TEST(PdfImportForm, ASoftMaskDrawingSuchFormsEndsTheImport) {
    if (!std::getenv("VYT_SLOW_TESTS"))
        GTEST_SKIP() << "set VYT_SLOW_TESTS to place two million objects once more";
    std::vector<std::string> objects = {"<< /Type /ExtGState /SMask << /S /Luminosity /G 101 0 R >> >>"};
    for (const std::string& form : formsDrawingTheNextTwice(1, " /Group << /S /Transparency >>"))
        objects.push_back(form);
    auto document = ImportTest::ReadPdf(ImportTest::SmallPdf(
        {{"/MediaBox [0 0 9 9] /Resources << /ExtGState << /GS1 100 0 R >> >>", "/GS1 gs"}}, objects));
    ASSERT_EQ(1u, document->GetSoftMasks().size());
    const std::string failure = thrown([&] { DesignConverter().Convert(document); });
    EXPECT_TRUE(mentions(failure, "Content of soft mask 101 0 places more than 2000000 objects")) << failure;
}

// The count belongs to the content named last; content converted in the
// middle of other content (a mask or pattern on first use) counts on its
// own, and the other content's count goes on afterwards.
TEST(PdfImportForm, PlacementsAreCountedPerContentAndNamed) {
    Context context;
    const Context::Placements none = context.BeginPlacements("page 1");
    for (int i = 0; i < 10; ++i)
        context.CountPlacement();
    const Context::Placements page = context.BeginPlacements("soft mask 7 0");
    EXPECT_EQ("page 1", page.owner);
    EXPECT_EQ(10u, page.count);
    for (size_t i = 0; i < Context::MaxPlacedObjects; ++i)
        context.CountPlacement();
    EXPECT_TRUE(mentions(thrown([&] { context.CountPlacement(); }),
                         "Content of soft mask 7 0 places more than 2000000 objects"));
    context.EndPlacements(page);
    for (size_t i = 10; i < Context::MaxPlacedObjects; ++i)
        context.CountPlacement();
    EXPECT_TRUE(mentions(thrown([&] { context.CountPlacement(); }), "Content of page 1 places more than"));
    context.EndPlacements(none);
    EXPECT_TRUE(none.owner.empty());
}

namespace {

// The paths of a group and the groups below it, in drawing order.
void collectPaths(const ZRN::DesignGroup& group, std::vector<std::shared_ptr<ZRN::Path>>& paths) {
    for (const auto& child : group.GetChildren()) {
        if (auto inner = std::dynamic_pointer_cast<ZRN::DesignGroup>(child))
            collectPaths(*inner, paths);
        else if (auto object = std::dynamic_pointer_cast<ZRN::DesignObject>(child))
            if (auto path = std::dynamic_pointer_cast<ZRN::Path>(object->GetObject()))
                paths.push_back(path);
    }
}

} // namespace

// A form drawn again from the same state comes out as its first conversion
// did, with groups, objects and paths of its own (colour operations change
// path styles in place), sharing only the segments until one side changes
// them. Drawn from another state (a line width the form's strokes take) it
// is converted afresh.
TEST(PdfImportForm, AFormDrawnAgainIsCopiedWithObjectsOfItsOwn) {
    auto design = importPage("/Fm Do q 1 0 0 1 20 0 cm /Fm Do Q 4 w /Fm Do",
                             {formObject("/BBox [0 0 5 5]", "0 0 m 5 5 l S q 1 0 0 rg 0 0 2 2 re f Q q Q")});
    const auto& children = design->GetPages().at(0)->GetGroup()->GetChildren();
    auto contentGroup = std::dynamic_pointer_cast<ZRN::DesignGroup>(children.at(0));
    ASSERT_TRUE(contentGroup);
    const auto& placed = contentGroup->GetChildren();
    ASSERT_EQ(3u, placed.size()) << pageContent(*design);
    auto first = std::dynamic_pointer_cast<ZRN::DesignGroup>(placed[0]);
    auto moved = std::dynamic_pointer_cast<ZRN::DesignGroup>(placed[1]);
    auto wide = std::dynamic_pointer_cast<ZRN::DesignGroup>(placed[2]);
    ASSERT_TRUE(first && moved && wide);
    ASSERT_EQ(1u, moved->GetChildren().size());
    auto again = std::dynamic_pointer_cast<ZRN::DesignGroup>(moved->GetChildren()[0]);
    ASSERT_TRUE(again);
    EXPECT_NE(first, again);
    EXPECT_EQ(ImportTest::DumpWithForms(*first), ImportTest::DumpWithForms(*again));
    EXPECT_EQ("form 3 bbox 0.00 0.00 5.00 5.00 matrix [1.00 0.00 0.00 1.00 0.00 0.00]",
              ImportTest::FormText(*first));
    EXPECT_EQ("form 3 bbox 0.00 0.00 5.00 5.00 matrix [1.00 0.00 0.00 1.00 20.00 0.00]",
              ImportTest::FormText(*again));

    std::vector<std::shared_ptr<ZRN::Path>> firstPaths, againPaths, widePaths;
    collectPaths(*first, firstPaths);
    collectPaths(*again, againPaths);
    collectPaths(*wide, widePaths);
    ASSERT_EQ(2u, firstPaths.size());
    ASSERT_EQ(2u, againPaths.size());
    ASSERT_EQ(2u, widePaths.size());
    for (size_t i = 0; i < firstPaths.size(); ++i) {
        EXPECT_NE(firstPaths[i], againPaths[i]);
        EXPECT_EQ(firstPaths[i]->GetGlobalResourceID(), againPaths[i]->GetGlobalResourceID());
        const ZRN::Path& original = *firstPaths[i];
        const ZRN::Path& copy = *againPaths[i];
        EXPECT_EQ(original.GetSegments().data(), copy.GetSegments().data());
    }
    EXPECT_FLOAT_EQ(1.0f, firstPaths[0]->GetPathStyle().lineWidth);
    EXPECT_FLOAT_EQ(4.0f, widePaths[0]->GetPathStyle().lineWidth);

    // Changing one placement leaves the other as it was.
    const std::string before = firstPaths[1]->GetGlobalResourceID();
    againPaths[1]->GetPathStyle().fillAlpha = 0.5f;
    againPaths[1]->Transform(ZRN::Matrix(2, 0, 0, 2, 0, 0));
    EXPECT_EQ(before, firstPaths[1]->GetGlobalResourceID());
    EXPECT_NE(before, againPaths[1]->GetGlobalResourceID());
    EXPECT_FLOAT_EQ(2.0f, static_cast<const ZRN::Path&>(*firstPaths[1]).GetSegments().at(1).x1);
}

// Forms drawn again are copies, and a copy counts against the page's limit
// as the conversion it copies did.
TEST(PdfImportForm, CopiesCountAsTheirConversionDid) {
    std::vector<std::string> forms = {formObject("/BBox [0 0 1 1]", "q Q q Q 0 0 m 1 1 l S")};
    auto document = ImportTest::ReadPdf(ImportTest::SmallPdf({{page, "/Fm Do /Fm Do /Fm Do"}}, forms));
    Context context;
    context.SetDesign(newDesign());
    auto pdfPage = ReaderTest::pagesOf(document).at(0);
    context.SetResourceProvider(pdfPage.get());
    context.GetGraphicsState().SetTargetGroup(ZRN::DesignGroup::Create(0));
    auto form = firstForm(document);
    context.BeginPlacements("page 1");
    auto converted = FormConverter(&context).ConvertPlaced(form);
    const size_t once = context.GetPlacementCount();
    EXPECT_EQ(3u, once);
    auto copied = FormConverter(&context).ConvertPlaced(form);
    EXPECT_EQ(2 * once, context.GetPlacementCount());
    EXPECT_NE(converted, copied);
    EXPECT_EQ(ImportTest::DumpWithForms(*converted), ImportTest::DumpWithForms(*copied));
}
