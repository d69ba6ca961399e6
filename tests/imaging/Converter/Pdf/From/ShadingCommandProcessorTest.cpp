/*
 * Checks how an sh operation becomes a ShadingFill: which shading it refers to, which clip it
 * takes, where page content places it and which operands are refused. A test first reads a
 * document, then gets its operations, from content parsed against the first page's resources or
 * built by hand, and passes them to a ShadingCommandProcessor over the fixture's context. That
 * context carries the resource provider, graphics state and document between the steps, so the
 * reading has to come first. One test goes through DesignConverter instead, and the corpus test
 * walks real pages and the forms they draw.
 */
#include "imaging/Converter/Pdf/From/ShadingCommandProcessor.h"

#include "imaging/ColorManagement/Shadings/AxialShading.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Objects/ShadingFill.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Page.h"
#include "pdf/Document/PageTreeNode.h"
#include "pdf/Document/Shading.h"

#include "ImportTestSupport.h"
#include "ResourceImportTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace ZRN;
using ResourceImportTest::thrown;
using ZRN::ConverterFromPDF::ShadingCommandProcessor;

namespace {

// Runs from black at x = 0 to white at x = 100. The function is written inline, so this one object
// is a whole shading and no test has to number a second one.
const std::string axial = "<</ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function <</FunctionType 2 "
                          "/Domain [0 1] /N 1 /C0 [0 0 0] /C1 [1 1 1]>>>>";

// Holds what lies between a document already read and the fill of one operation; reading is left
// to the base fixture.
class PdfImportShadingOperator : public ResourceImportTest::ImportFixture {
protected:
    // Null when the page tree has no pages. The document must have been read, as m_document is
    // used unchecked.
    std::shared_ptr<PDF::Page> FirstPage() {
        std::vector<std::shared_ptr<PDF::Page>> pages;
        ConverterFromPDF::DesignConverter::getAllPages(m_document->GetCatalog()->GetPages()->GetKids(), pages);
        return pages.empty() ? nullptr : pages[0];
    }
    // The operations of the content, names resolved in the first page's
    // resources.
    std::vector<std::shared_ptr<PDF::Operation>> Parse(const std::string& content) {
        // Kept in a member, since the context gets only a raw pointer and still uses it when
        // Process runs after Parse has returned.
        m_page = FirstPage();
        m_context.SetResourceProvider(m_page.get());
        auto parsed = ImportTest::ParseContent(content, m_document, m_page.get());
        std::vector<std::shared_ptr<PDF::Operation>> operations;
        // Content that can't be parsed gives an empty list, which the callers test for.
        if (parsed)
            for (const auto& operation : parsed->GetOperations())
                operations.push_back(operation);
        return operations;
    }
    // Null when the result is no ShadingFill. The processor is new for each call, so a test that
    // processes twice doesn't lean on state held in the processor itself.
    std::shared_ptr<ShadingFill> Process(const PDF::Operation& operation) {
        return std::dynamic_pointer_cast<ShadingFill>(ShadingCommandProcessor(&m_context).ProcessCommand(operation).object);
    }
    std::shared_ptr<ShadingFill> ProcessFirst(const std::string& content) {
        std::vector<std::shared_ptr<PDF::Operation>> operations = Parse(content);
        if (operations.empty())
            return nullptr;
        // Only the first operation is processed; later ones in the content are ignored.
        return Process(*operations[0]);
    }

    std::shared_ptr<PDF::Page> m_page;
};

} // namespace

TEST_F(PdfImportShadingOperator, ListedShadingWithAndWithoutClip) {
    ReadPage("/Shading <</Sh1 5 0 R>>", {axial});
    std::shared_ptr<ShadingFill> fill = ProcessFirst("/Sh1 sh");
    ASSERT_TRUE(fill);
    std::shared_ptr<PDF::Shading> resource = m_document->FindShadingByObject(Object(5));
    ASSERT_TRUE(resource);
    EXPECT_FALSE(resource->GetId().empty());
    // The resource's id is the manager's key for the converted shading, and the fill must hold
    // that very object.
    EXPECT_EQ(m_manager->GetShading(resource->GetId()), fill->GetShading());
    EXPECT_FALSE(fill->GetClip());

    // What re W n leaves in the graphics state.
    std::shared_ptr<Path> clip = Path::Create();
    // Set directly, without running path operators. The context outlives the new parse below, so
    // the second fill still finds this clip.
    m_context.GetGraphicsState().SetClipPath(clip);
    std::shared_ptr<ShadingFill> clipped = ProcessFirst("/Sh1 sh");
    ASSERT_TRUE(clipped);
    EXPECT_EQ(clip, clipped->GetClip());
    EXPECT_EQ(fill->GetShading(), clipped->GetShading());
}

TEST_F(PdfImportShadingOperator, UnlistedShadingIsConvertedOnTheSpotOnce) {
    ReadPage("", {axial});
    // A shading written straight into content is no object of the file.
    std::shared_ptr<PDF::Object> inlineShading = Object(5)->Copy();
    // Taken before processing, so the later counts hold whether or not the reader has listed
    // object 5 itself.
    const size_t listed = m_document->GetShadings().size();
    ASSERT_FALSE(m_document->FindShadingByObject(inlineShading));
    // The operand is the dictionary itself and not a name, so no resource lookup by name comes
    // into it.
    auto operation = PDF::Operation::Create(m_document.get(), "sh", inlineShading);
    std::shared_ptr<ShadingFill> first = Process(*operation);
    ASSERT_TRUE(first && first->GetShading());
    EXPECT_EQ(2, first->GetShading()->GetShadingType());
    EXPECT_EQ(listed + 1, m_document->GetShadings().size());
    std::shared_ptr<ShadingFill> second = Process(*operation);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->GetShading(), second->GetShading());
    // The second run meets the same operand object: the list grew by one the first time and must
    // not grow again.
    EXPECT_EQ(listed + 1, m_document->GetShadings().size());
}

TEST_F(PdfImportShadingOperator, BadOperands) {
    // Objects 5, 6 and 7 are a good shading, one with an unknown type and a plain number.
    ReadPage("/Shading <</Sh1 5 0 R /Bad 6 0 R /Num 7 0 R>>", {axial, "<</ShadingType 9 /ColorSpace /DeviceRGB>>", "5"});
    struct Case {
        const char* content;
        const char* message;
    };
    // The first two rows have no operand and two operands. The next three have one that leads to
    // no dictionary: an unknown name, a number and a name for a number. The last finds a
    // dictionary, and the shading conversion refuses it.
    const std::vector<Case> cases = {
        {"sh", "Invalid sh command"},
        {"/Sh1 /Sh1 sh", "Invalid sh command"},
        {"/Sh9 sh", "Invalid sh dictionary"},
        {"5 sh", "Invalid sh dictionary"},
        {"/Num sh", "Invalid sh dictionary"},
        {"/Bad sh", "Invalid ShadingType 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        std::vector<std::shared_ptr<PDF::Operation>> operations = Parse(c.content);
        // Parsing must succeed with one operation even for bad operands, so the message below
        // comes from Process.
        ASSERT_EQ(1u, operations.size());
        EXPECT_EQ(c.message, thrown([&] { Process(*operations[0]); }));
    }
}

TEST_F(PdfImportShadingOperator, PageContentPlacesTheFillAtTheCurrentMatrix) {
    const std::string bytes = ImportTest::SmallPdf(
        {{"/MediaBox [0 0 200 200] /Resources <</Shading <</Sh1 100 0 R>>>>", "q 2 0 0 2 10 20 cm /Sh1 sh Q /Sh1 sh"}},
        {axial});
    ConverterFromPDF::DesignConverter converter;
    converter.SetColorManager(m_manager);
    std::shared_ptr<Design> design = converter.Convert(ImportTest::ReadPdf(bytes));
    ASSERT_TRUE(design);
    ASSERT_EQ(1u, design->GetPages().size());
    const std::string dump = ImportTest::DumpContent(*design->GetPages()[0]->GetGroup());
    // The fill between q and Q sits in a nested group with the cm matrix. The one after Q is back
    // in the outer group at the identity, as Q has restored the matrix.
    EXPECT_EQ("group 0 [1.00 0.00 0.00 1.00 0.00 0.00]\n"
              "  group 0 [1.00 0.00 0.00 1.00 0.00 0.00]\n"
              "    object [2.00 0.00 0.00 2.00 10.00 20.00]\n"
              "  object [1.00 0.00 0.00 1.00 0.00 0.00]\n",
              dump);
}

namespace {

// The shading fills of the sh operators that the pages' content and the
// forms it draws hold, each as its shading's type, coordinates, domain and
// extension.
class PdfImportShadingOperatorCorpus : public PdfImportShadingOperator {
protected:
    // Goes through forms depth first. The provider is the page or form that owns the content,
    // because names are looked up in its resources. A failed assertion leaves only the current
    // level of the recursion.
    void Walk(const std::shared_ptr<PDF::Content>& content, PDF::IResourceProvider* provider,
              std::vector<std::string>& fills) {
        if (!content)
            return;
        for (const auto& operation : content->GetOperations()) {
            const std::string name = operation->GetName();
            if (name == "Do" && operation->GetOperands().size() == 1) {
                // Two of the forms are drawn twice: each sh is counted once.
                auto form = PDF::ObjectCast<PDF::Group>(operation->GetOperands()[0]);
                // The insertion comes before the descent, so a form that draws itself would not
                // recurse without end. An operand that is no form fails the cast and is skipped.
                if (form && m_forms.insert(form.get()).second)
                    Walk(form->GetContent(), form.get(), fills);
                continue;
            }
            if (name != "sh")
                continue;
            // Set again for each sh, as a form walked just before may have left its own provider
            // in the context.
            m_context.SetResourceProvider(provider);
            std::shared_ptr<ShadingFill> fill = Process(*operation);
            ASSERT_TRUE(fill && fill->GetShading());
            fills.push_back(Describe(*fill->GetShading()));
        }
    }
    // Six significant digits hide float noise. The size passes 1 once a number is in, so {0, 0.5}
    // gives "[0 0.5]" and an empty list "[]".
    static std::string Numbers(const std::vector<float>& values) {
        std::string text = "[";
        for (float value : values) {
            char number[32];
            std::snprintf(number, sizeof number, "%g", static_cast<double>(value));
            text += (text.size() > 1 ? " " : "") + std::string(number);
        }
        return text + "]";
    }
    static std::string Describe(const Shading& shading) {
        std::string text = std::to_string(shading.GetShadingType());
        // Radial shadings pass this cast too, as the type 3 lines expected below show. Any other
        // type is described by its number alone.
        if (auto axial = dynamic_cast<const AxialShading*>(&shading)) {
            text += " " + Numbers(axial->GetCoords()) + " " + Numbers(axial->GetDomain()) + " [";
            for (bool extend : axial->GetExtend())
                text += extend ? "t" : "f";
            text += "]";
        }
        return text;
    }

    // Shared by all the Walk calls of a test, so a form drawn on several pages counts once.
    std::set<const PDF::Group*> m_forms;
};

} // namespace

TEST_F(PdfImportShadingOperatorCorpus, GeoTopoSixShadingFills) {
    ReadCorpus("shading/pypdf__GeoTopo-komprimiert.pdf");
    std::vector<std::shared_ptr<PDF::Page>> pages;
    ConverterFromPDF::DesignConverter::getAllPages(m_document->GetCatalog()->GetPages()->GetKids(), pages);
    std::vector<std::string> fills;
    for (const auto& page : pages)
        Walk(page->GetContent(), page.get(), fills);
    // Makes the comparison independent of the order in which pages and forms are walked.
    std::sort(fills.begin(), fills.end());
    // The shadings of the six forms that hold an sh, as qpdf --json gives
    // their entries.
    const std::vector<std::string> expected = {
        "2 [0 0 0 100.001] [0 100.001] [ff]",
        "2 [0 0 0 100.001] [0 100.001] [ff]",
        "2 [0 0 0 80.4641] [0 1] [ff]",
        "3 [40.0005 60.0008 0 50.0006 50.0006 50.0006] [0 50.0006] [tf]",
        "3 [40.0005 60.0008 0 50.0006 50.0006 50.0006] [0 50.0006] [tf]",
        "3 [50.0006 50.0006 0 50.0006 50.0006 50.0006] [0 50.0006] [tf]",
    };
    EXPECT_EQ(expected, fills);
}
