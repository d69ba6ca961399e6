/*
 * Feeds short pieces of PDF page content through the converter and checks the colours left in the
 * graphics state or in the converted paths. The fixture builds a two-level colour manager and two
 * page resources, and convert then runs content against a shared context, whose state carries over
 * from one call to the next. Tests that need a rarer path call ColorCommandProcessor directly with
 * hand-made operations or names. The last test reads a whole small PDF instead, because a pattern
 * is resolved through the document's own list.
 */
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/Patterns/TilingPattern.h"
#include "imaging/Converter/Pdf/From/ColorCommandProcessor.h"
#include "imaging/Converter/Pdf/From/ContentConverter.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/FontManagement/FontManager.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Pattern.h"
#include "pdf/Document/Resources.h"

#include "ImportTestSupport.h"
#include "PageContentFixture.h"
#include "PathDump.h"

#include <gtest/gtest.h>

using ImportTest::mentions;
using ImportTest::thrown;
using ZRN::ColorInstance;
using ZRN::DesignGroup;
using ZRN::ConverterFromPDF::ColorCommandProcessor;
using ZRN::ConverterFromPDF::Context;
using ZRN::ConverterFromPDF::ContentConverter;

namespace {

// Content of a page interpreted with every processor, over a design whose
// manager knows the device spaces; CS0 is a CalRGB space of the page.
struct PdfImportColors : ::testing::Test, ImportTest::PageContent {
    // The global manager has to be initialised and the colours handed over before any content
    // runs: a manager without device spaces makes even g fail, as BadOperandsFailWithTheirMessages
    // shows. CS0 is an array space, Alias a resource name that leads to a plain device name.
    PdfImportColors() {
        global->Initialize("", "", "");
        UseColors(colors);
        resources->AddResource("CS0", "ColorSpace", array("CalRGB", "<</WhitePoint [0.9505 1 1.089]>>"));
        resources->AddResource("Alias", "ColorSpace", PDF::Name::Create("DeviceCMYK"));
    }

    // [/family dictionary] parsed as content operands are.
    static std::shared_ptr<PDF::Object> array(const std::string& family, const std::string& entries) {
        // The trailing x is only an operator for the operands to belong to: array("Pattern",
        // "/DeviceRGB") parses "[/Pattern /DeviceRGB] x" and returns operand 0 of operation 0.
        auto content = ImportTest::ParseContent("[/" + family + " " + entries + "] x", nullptr, nullptr);
        return content->GetOperations().at(0)->GetOperands().at(0);
    }
    const ZRN::PathStyle& style() { return context.GetGraphicsState().GetPathStyle(); }
    // A colour without a space gives "none", so a failed comparison prints a readable word rather
    // than dereferencing null.
    static std::string family(const ColorInstance& color) {
        auto space = color.GetColorSpace();
        return space ? space->GetFamilyName() : "none";
    }

    // Declared before colors, since members are initialised in declaration order and colors is
    // created on top of this one.
    std::shared_ptr<ZRN::ColorManager> global = ZRN::ColorManager::Create();
    std::shared_ptr<ZRN::ColorManager> colors = ZRN::ColorManager::Create(global);
};

} // namespace

TEST_F(PdfImportColors, DeviceOperatorsSetColourAndSpace) {
    struct Case {
        const char* content;
        bool stroke;
        const char* family;
        std::vector<float> components;
    };
    const Case cases[] = {
        {"0.5 g", false, "DeviceGray", {0.5f}},
        {"0.25 G", true, "DeviceGray", {0.25f}},
        {"1 0 0.5 rg", false, "DeviceRGB", {1, 0, 0.5f}},
        {"0 1 0 RG", true, "DeviceRGB", {0, 1, 0}},
        {"0 0 0 1 k", false, "DeviceCMYK", {0, 0, 0, 1}},
        {"0.1 0.2 0.3 0.4 K", true, "DeviceCMYK", {0.1f, 0.2f, 0.3f, 0.4f}},
    };
    for (const Case& c : cases) {
        convert(c.content);
        const ColorInstance& color = c.stroke ? style().strokeColor : style().fillColor;
        auto space = c.stroke ? context.GetGraphicsState().GetStrokeColorSpace()
                              : context.GetGraphicsState().GetFillColorSpace();
        EXPECT_EQ(c.family, family(color)) << c.content;
        // The colour must hold the same space object that the graphics state has as current, not
        // just one of the same family; a later sc takes its space from that state.
        EXPECT_EQ(color.GetColorSpace(), space) << c.content;
        EXPECT_EQ(c.components, color.GetValue().components) << c.content;
    }
}

TEST_F(PdfImportColors, SpacesAndComponentsFromResources) {
    convert("0.1 0.2 0.3 rg /CS0 cs");
    EXPECT_EQ("CalRGB", family(context.GetGraphicsState().GetFillColorSpace()->GetDefaultColor()));
    EXPECT_EQ("CalRGB", family(style().fillColor)) << "cs selects the space's initial colour";
    EXPECT_EQ((std::vector<float>{0, 0, 0}), style().fillColor.GetValue().components);
    // No cs here: sc uses the CalRGB space still selected by the previous convert.
    convert("0.2 0.4 0.6 sc");
    EXPECT_EQ("CalRGB", family(style().fillColor));
    EXPECT_EQ((std::vector<float>{0.2f, 0.4f, 0.6f}), style().fillColor.GetValue().components);
    // Alias resolves to DeviceCMYK, so SC needs four operands; the fill and stroke spaces are
    // selected independently within the same content.
    convert("/Alias CS 0 0 1 0 SC /DeviceGray cs 0.7 scn");
    EXPECT_EQ("DeviceCMYK", family(style().strokeColor));
    EXPECT_EQ("DeviceGray", family(style().fillColor));
    EXPECT_EQ(std::vector<float>{0.7f}, style().fillColor.GetValue().components);
}

// A colour selected by cs or CS alone paints: colorants at full tint, index
// 0, otherwise zeros moved into the space's ranges. Pattern spaces keep the
// colour before them.
TEST_F(PdfImportColors, ASpaceStartsWithItsInitialColour) {
    const std::string tint = "<</FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0 1 0] /N 1>>";
    resources->AddResource("Spot", "ColorSpace", array("Separation", "/Custom /DeviceCMYK " + tint));
    resources->AddResource("Two", "ColorSpace",
                           array("DeviceN", "[/A /B] /DeviceCMYK " + tint));
    resources->AddResource("Table", "ColorSpace", array("Indexed", "/DeviceRGB 1 <000000FFFFFF>"));
    // Neither range contains zero: a in [10, 100] starts at 10 and b in [-100, -5] at -5, which
    // gives {0, 10, -5}.
    resources->AddResource("Lab", "ColorSpace",
                           array("Lab", "<</WhitePoint [0.9505 1 1.089] /Range [10 100 -100 -5]>>"));
    resources->AddResource("Pat", "ColorSpace", array("Pattern", "/DeviceRGB"));
    struct Case {
        const char* content;
        bool stroke;
        const char* family;
        std::vector<float> components;
    };
    const Case cases[] = {
        {"/Spot cs", false, "Separation", {1}},
        {"/Spot CS", true, "Separation", {1}},
        {"/Two cs", false, "DeviceN", {1, 1}},
        {"/Table CS", true, "Indexed", {0}},
        {"/Lab cs", false, "Lab", {0, 10, -5}},
        {"/DeviceCMYK cs", false, "DeviceCMYK", {0, 0, 0, 0}},
        {"0.5 g /Pat cs", false, "DeviceGray", {0.5f}},
    };
    for (const Case& c : cases) {
        // The leading 0.3 G puts the stroke back to DeviceGray, so a CS that changed nothing could
        // not pass on the colour of an earlier case.
        convert("0.3 G " + std::string(c.content));
        const ColorInstance& color = c.stroke ? style().strokeColor : style().fillColor;
        EXPECT_EQ(c.family, family(color)) << c.content;
        EXPECT_EQ(c.components, color.GetValue().components) << c.content;
    }
}

// Operand counts are checked against the space: g takes one number and rg three, so two fail in
// both. An scn without operands is refused as a command, whereas sc reports the missing
// components.
TEST_F(PdfImportColors, BadOperandsFailWithTheirMessages) {
    struct Case {
        const char* content;
        const char* message;
    };
    const Case cases[] = {
        {"0.5 0.5 g", "Bad color components"},
        {"1 0 rg", "Bad color components"},
        {"/DeviceGray cs sc", "Bad color components"},
        {"cs", "Invalid cs command"},
        {"/DeviceRGB /DeviceGray CS", "Invalid CS command"},
        {"scn", "Invalid scn command"},
        {"SCN", "Invalid SCN command"},
        {"/DeviceN cs", "Color space: unknown name"},
        {"/Missing CS", "Color space: unknown name"},
        {"5 cs", "Null cs color space"},
        {"5 CS", "Null CS color space"},
        {"/x g", "Can't be converted to float"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(mentions(thrown([&] { convert(c.content); }), c.message)) << c.content;

    ReaderTest::LogWatch log;
    // The exception says only that the components are bad; the operand count, 2, goes to the log.
    thrown([&] { convert("0.5 0.5 g"); });
    EXPECT_EQ(1, log.Count("vec.size=2 cs type=0"));

    // The null checks of sc and SC are reached by clearing both current spaces by hand.
    context.GetGraphicsState().SetFillColorSpace(nullptr);
    context.GetGraphicsState().SetStrokeColorSpace(nullptr);
    EXPECT_TRUE(mentions(thrown([&] { convert("1 sc"); }), "Null sc color space"));
    EXPECT_TRUE(mentions(thrown([&] { convert("1 SC"); }), "Null SC color space"));

    ColorCommandProcessor processor(&context);
    auto other = PDF::Operation::Create(nullptr, "re");
    EXPECT_EQ("Invalid color command", thrown([&] { processor.ProcessCommand(*other); }));
    // Without the manager's device spaces.
    design->SetColorManager(ZRN::ColorManager::Create());
    ColorCommandProcessor bare(&context);
    // The operation is given no operands, yet the missing space is what gets reported: the space
    // is looked up before the components are counted.
    auto grey = PDF::Operation::Create(nullptr, "g");
    EXPECT_TRUE(mentions(thrown([&] { bare.ProcessCommand(*grey); }), "Null /DeviceGray"));
}

TEST_F(PdfImportColors, InlineAbbreviationsAndRepeatedArrays) {
    ColorCommandProcessor processor(&context);
    EXPECT_EQ(colors->GetColorSpace("DeviceRGB"), processor.GetColorSpace(PDF::Name::Create("RGB"), true));
    EXPECT_EQ(colors->GetColorSpace("DeviceCMYK"), processor.GetColorSpace(PDF::Name::Create("CMYK"), true));
    EXPECT_EQ(colors->GetColorSpace("DeviceGray"), processor.GetColorSpace(PDF::Name::Create("G"), true));
    EXPECT_TRUE(mentions(thrown([&] { processor.GetColorSpace(PDF::Name::Create("I"), true); }),
                         "Color space: unknown name"));
    // Without the inline flag RGB is just a resource name, and the page has none called that.
    EXPECT_TRUE(mentions(thrown([&] { processor.GetColorSpace(PDF::Name::Create("RGB"), false); }),
                         "Color space: unknown name"));
    EXPECT_EQ(nullptr, processor.GetColorSpace(nullptr, false));

    // Equal arrays the document does not list give one space.
    auto first = processor.GetColorSpace(array("Indexed", "/DeviceRGB 1 <000000FFFFFF>"), true);
    auto second = processor.GetColorSpace(array("Indexed", "/DeviceRGB 1 <000000FFFFFF>"), true);
    // Without this check two null results would compare equal below.
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
}

// A colour set in hidden content stays in force after it.
TEST_F(PdfImportColors, AColourSetInHiddenContentLastsAfterIt) {
    AddHiddenLayer("oc1");

    convert("/OC /oc1 BDC 0 0 1 rg 0 0 10 10 re f EMC 0 0 5 5 re f");
    // Only the 5 by 5 rectangle outside the marked content becomes a child; the 10 by 10 one
    // inside is dropped while its rg still takes effect.
    ASSERT_EQ(1u, page->GetChildren().size());
    auto object = std::dynamic_pointer_cast<ZRN::DesignObject>(page->GetChildren()[0]);
    auto path = std::dynamic_pointer_cast<ZRN::Path>(object->GetObject());
    EXPECT_EQ("DeviceRGB", family(path->GetPathStyle().fillColor));
    EXPECT_EQ((std::vector<float>{0, 0, 1}), path->GetPathStyle().fillColor.GetValue().components);
}

// Patterns are found through the document's list; their conversion is
// registered here by hand.
TEST(PdfImportColorPatterns, ScnTakesAPatternAndTheComponentsBeforeIt) {
    // The first path fills with a bare Pattern space, where scn takes only the name; the second
    // strokes with PC, whose DeviceGray base adds the component 0.3 in front of the name.
    const std::string bytes = ImportTest::SmallPdf(
        {{"/MediaBox [0 0 100 100] /Resources <</Pattern <</P0 100 0 R>> "
          "/ColorSpace <</PC [/Pattern /DeviceGray]>>>>",
          "/Pattern cs /P0 scn 0 0 1 1 re f /PC CS 0.3 /P0 SCN 0 0 2 2 re S"}},
        {"<</Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 "
         "/Resources <<>> /Length 0>>\nstream\n\nendstream"});
    auto document = ImportTest::ReadPdf(bytes);
    ASSERT_TRUE(document);
    ASSERT_EQ(1u, document->GetPatterns().size());
    auto global = ZRN::ColorManager::Create();
    global->Initialize("", "", "");
    auto design = ZRN::Design::Create();
    design->SetColorManager(ZRN::ColorManager::Create(global));
    design->SetFontManager(ZRN::FontManager::Create());
    auto pattern = ZRN::TilingPattern::Create();
    pattern->SetContent(DesignGroup::Create(3));
    design->GetColorManager()->AddPattern(pattern);
    // The shared id is the link: the pattern found in the document's list leads to the one in the
    // manager that has the same id. It must be set before ConvertPage runs.
    document->GetPatterns()[0]->SetId(pattern->GetGlobalResourceID());

    auto designPage = ZRN::ConverterFromPDF::DesignConverter().ConvertPage(design, document, 0);
    std::vector<ZRN::PathStyle> styles;
    // Styles are collected in the order of the walk, so index 0 is the fill and index 1 the
    // stroke.
    ImportTest::WalkPaths(*designPage->GetGroup(), ZRN::Matrix(),
                          [&](const ZRN::Path& path, const ZRN::Matrix&) { styles.push_back(path.GetPathStyle()); });
    ASSERT_EQ(2u, styles.size());
    EXPECT_EQ(pattern, styles[0].fillColor.GetPattern());
    EXPECT_TRUE(styles[0].fillColor.GetValue().components.empty());
    EXPECT_EQ(pattern, styles[1].strokeColor.GetPattern());
    EXPECT_EQ(std::vector<float>{0.3f}, styles[1].strokeColor.GetValue().components);

    // A dictionary the document does not list is no pattern.
    Context context;
    context.SetDesign(design);
    context.SetDocument(document);
    ColorCommandProcessor processor(&context);
    // The new dictionary is in no list, so the search ends in an exception rather than a null
    // pattern.
    EXPECT_TRUE(mentions(thrown([&] { processor.GetPattern(PDF::Dictionary::Create()); }), "Unknown PDF Pattern"));
}
