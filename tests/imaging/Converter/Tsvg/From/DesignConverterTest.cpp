// Whole templates read into designs: libraries, pages, groups and layers,
// and the faults a template must not bring in.

#include "tests/imaging/Converter/Tsvg/TsvgTestSupport.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/Converter/Tsvg/From/ColorManagerConverter.h"
#include "imaging/Converter/Tsvg/From/GroupConverter.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/ImagePlaceholder.h"
#include "imaging/Design/PageLayouts/CSDesignPageLayout.h"
#include "imaging/Design/PageLayouts/OLDesignPageLayout.h"
#include "imaging/Objects/Functions/PostScriptFunction.h"
#include "imaging/Objects/Path.h"
#include "imaging/Processor/ToTSVGCoordSpaceConverter.h"
#include "pdf/BaseTypes/MemoryDataSource.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ZRN;
using namespace ZRN::ConverterFromTSVG;
using TsvgTest::document;

namespace {

// Turns an expected failure into text that can be compared. A call that succeeds gives "", so a
// comparison with a message also fails when nothing was thrown. Exceptions of neither caught type
// pass through to the test framework.
std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Five colours that differ in what they state. Orange has CMYK and one RGB part, Blue two CMYK
// parts, Gold just a gray value, Black is of kind 1 and Ignored of kind 2. Several tests put this
// text before or after their pages and refer to the colours by col_index or by name.
const char* const Library = R"(
  <metadata><tsvg:color_library>
    <tsvg:color tsvg:col_name="Orange" tsvg:col_kind="3" tsvg:col_space="1" tsvg:col_index="3"
                tsvg:col_c="0" tsvg:col_m="0.5" tsvg:col_y="1" tsvg:col_k="0" tsvg:col_g="0.5"/>
    <tsvg:color tsvg:col_name="Blue" tsvg:col_kind="3" tsvg:col_space="0" tsvg:col_index="7"
                tsvg:col_c="1" tsvg:col_m="0.25"/>
    <tsvg:color tsvg:col_name="Gold" tsvg:col_kind="3" tsvg:col_space="3" tsvg:col_index="8" tsvg:col_gray="0.5"/>
    <tsvg:color tsvg:col_name="Black" tsvg:col_kind="1" tsvg:col_index="9" tsvg:col_k="1"/>
    <tsvg:color tsvg:col_name="Ignored" tsvg:col_kind="2" tsvg:col_index="10"/>
  </tsvg:color_library></metadata>)";

// The page group of the page: the page content holds exactly it.
std::shared_ptr<DesignGroup> pageGroup(const std::shared_ptr<DesignPage>& page) {
    const auto& children = page->GetGroup()->GetChildren();
    // Another number of children, or a single child that is no group, gives null, so callers
    // assert the result before they go deeper.
    return children.size() == 1 ? std::dynamic_pointer_cast<DesignGroup>(children[0]) : nullptr;
}

// Gives null for a null group, an index past the end or a child of another type. Calls can
// therefore be nested to walk down a tree, and a missing level shows up as null at the end instead
// of a crash on the way.
template <class T>
std::shared_ptr<T> child(const std::shared_ptr<DesignGroup>& group, size_t index) {
    if (!group || index >= group->GetChildren().size())
        return nullptr;
    return std::dynamic_pointer_cast<T>(group->GetChildren()[index]);
}

// Null both for a null object and for an object that holds something other than a path. This lets
// the result of child() be passed straight in.
std::shared_ptr<Path> pathOf(const std::shared_ptr<DesignObject>& object) {
    return object ? std::dynamic_pointer_cast<Path>(object->GetObject()) : nullptr;
}

// The elements are floats that come out of parsing and multiplication, so they are compared with a
// tolerance; the element number in the message tells a wrong scale (0 to 3) from a wrong shift (4
// and 5).
void expectMatrix(const Matrix& m, const Matrix& expected) {
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(m.GetValue(i), expected.GetValue(i), 1e-4) << "element " << i;
}

} // namespace

TEST(TsvgImport, LibraryColoursBecomeSpacesAndRecords) {
    TsvgTest::Import import;
    // Conversion fills two places that are checked in turn: the colour manager of the design gets
    // the spaces, and the resources of the converter keep the records with the numbers as the
    // library gave them.
    auto design = import.convert(document(Library));
    ASSERT_TRUE(design);
    auto manager = design->GetColorManager();
    TsvgResources& resources = import.converter.GetResources();

    // With false as the second argument a name the manager doesn't hold gives null, as
    // PREVSEP_Blue shows below, so the lookup can prove absence.
    auto orange = std::dynamic_pointer_cast<SeparationColorSpace>(manager->GetSeparationColorSpace("Orange", false));
    auto named = manager->GetDesignNamedColorSpace(3, false);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->GetName(), "Orange");
    EXPECT_TRUE(manager->GetSeparationColorSpace("PREVSEP_Orange", false));
    EXPECT_FALSE(manager->GetSeparationColorSpace("PREVSEP_Blue", false)); // no RGB given
    (void)orange;

    // Orange gives just tsvg:col_g of its RGB parts, yet the record has RGB {0, 0.5, 0}: one part
    // is enough to set hasRgb and the absent ones count as 0. The model is a code of its own and
    // not the number in tsvg:col_space, for Gold has space 3 and model 2.
    const TsvgResources::ColorResource record = resources.GetColorResourceByIndex(3);
    EXPECT_EQ(record.model, 1);
    EXPECT_EQ(record.cmyk, (std::vector<float>{0, 0.5f, 1, 0}));
    EXPECT_EQ(record.rgb, (std::vector<float>{0, 0.5f, 0}));
    EXPECT_TRUE(record.hasRgb);
    EXPECT_EQ(resources.GetColorResourceByName("Gold").model, 2);
    EXPECT_FALSE(resources.GetColorResourceByName("Gold").hasCmyk);
    EXPECT_EQ(resources.GetColorResourceByIndex(9).kind, 1);
    // A colour of another kind leaves no trace without the spot flag.
    EXPECT_EQ(failureOf([&] { resources.GetColorResourceByName("Ignored"); }),
              "Can't find resource color by name [Ignored]");

    // An index no colour has is an error, never the highest-index colour.
    EXPECT_EQ(failureOf([&] { resources.GetColorResourceByIndex(5); }), "Can't find resource color by index 5");
    // The library gives Black nothing but tsvg:col_k="1", but a colour of kind 1 is expected at
    // full strength in every component of its space. The vector is sized from the space, so the
    // check doesn't depend on which space is chosen.
    ColorInstance full = import.converter.GetColorByIndex(9);
    ASSERT_TRUE(full.GetColorSpace());
    EXPECT_EQ(full.GetValue().components, (std::vector<float>(full.GetColorSpace()->GetComponentsNumber(), 1.0f)));
}

TEST(TsvgImport, DeviceNTintTransformIsWrittenAsCalculatorText) {
    TsvgTest::Import import;
    auto design = import.convert(document(Library));
    ASSERT_TRUE(design);
    // This converter works on the resources of the importer's converter, so the template with the
    // library has to be converted first; otherwise the names below could not be found.
    ColorManagerConverter colors(&import.converter);
    auto space = std::dynamic_pointer_cast<DeviceNColorSpace>(colors.ConvertDeviceN("Orange,Blue"));
    ASSERT_TRUE(space);
    auto function = std::dynamic_pointer_cast<PostScriptFunction>(space->GetTintTransform());
    ASSERT_TRUE(function);
    auto program = std::dynamic_pointer_cast<PDF::MemoryDataSource>(function->GetProgram());
    ASSERT_TRUE(program);
    const std::string text(program->GetData().begin(), program->GetData().end());
    // The program gets the tints of Orange and Blue, Blue on top, and copies them until four pairs
    // lie on the stack, one for each of C, M, Y and K. A line takes the top pair, weights it and
    // cuts the sum at 1.0. The rolls by 7, 5 and 3 move the result below the pairs still waiting,
    // so the end order is C M Y K. With both tints at 1, M is 0.25 + 0.5 = 0.75.
    EXPECT_EQ(text, "{2 copy 2 copy 2 copy\n"
                    "1 mul exch 0 mul add dup 1.0 gt {pop 1.0} if 7 1 roll\n"
                    "0.25 mul exch 0.5 mul add dup 1.0 gt {pop 1.0} if 5 1 roll\n"
                    "0 mul exch 1 mul add dup 1.0 gt {pop 1.0} if 3 1 roll\n"
                    "0 mul exch 0 mul add dup 1.0 gt {pop 1.0} if}");
    // A second request for the same list has to give the same object, not an equal one.
    EXPECT_EQ(colors.ConvertDeviceN("Orange,Blue"), space);
    // Gold has no CMYK numbers to weight, so the list fails although the name is known. In the
    // next call the empty piece between two commas is looked up as a name and not skipped.
    EXPECT_EQ(failureOf([&] { colors.ConvertDeviceN("Orange,Gold"); }), "invalid vector<T> subscript");
    EXPECT_EQ(failureOf([&] { colors.ConvertDeviceN("Orange,,Blue"); }), "Can't find resource color by name []");
}

TEST(TsvgImport, PagesTakeTheirFactsFromThePageOrTheRoot) {
    TsvgTest::Import import;
    // The pages stand in the order 1, 3, 2, which shows that the design keeps document order and
    // doesn't sort by number. Page 9 lies inside a plain group and must not become a page, since
    // pages are taken from the children of the root.
    auto design = import.convert(document(R"(
        <g tsvg:page="1" width="200" height="100" tsvg:output-format="PDF" tsvg:page_name="first"
           tsvg:ia-shape-type="5" tsvg:margin="4"/>
        <g tsvg:page="3" height="50" tsvg:output-order="1"/>
        <g tsvg:page="2" width="1in" height="2in" tsvg:eps-scaled="2" tsvg:origin-x="10" tsvg:origin-y="20"
           tsvg:output-format="tiff" tsvg:spot-color="true" transform='matrix(1,0,0,1,5,6)'/>
        <g><g tsvg:page="9" width="1" height="1"/></g>)",
                                         "width=\"300\" height=\"400\" tsvg:output-format=\"eps\""));
    ASSERT_TRUE(design);
    ASSERT_EQ(design->GetPages().size(), 3u);
    auto first = design->GetPages()[0];
    EXPECT_EQ(first->GetId(), 1);
    EXPECT_EQ(first->GetName(), "first");
    EXPECT_EQ(first->GetOrder(1), 1);
    EXPECT_EQ(first->GetOutputKind(), 2);
    auto layout = std::dynamic_pointer_cast<OLDesignPageLayout>(first->GetLayout());
    ASSERT_TRUE(layout);
    // The shape type 5 of the template is expected to come out as 1, while the margin is taken
    // over as it is.
    EXPECT_EQ(layout->GetShapeType(), 1);
    EXPECT_FLOAT_EQ(layout->GetMargin(), 4);
    EXPECT_FLOAT_EQ(layout->GetMediaBox().x1, 200);
    EXPECT_FLOAT_EQ(layout->GetMediaBox().y1, 100);
    // Template y runs downwards and page y upwards. The page group therefore mirrors y and shifts
    // it by the page height: y = 0 goes to 100 and y = 100 to 0.
    expectMatrix(pageGroup(first)->GetMatrix(), Matrix(1, 0, 0, -1, 0, 100));

    // Without "width" everything of the size comes from the root.
    auto second = design->GetPages()[1];
    // The height of 50 on this page is ignored, because size is taken from one element as a pair:
    // without a width on the page the root's 300 by 400 holds. The output format comes from the
    // root too, here "eps" with kind 1.
    EXPECT_EQ(second->GetId(), 3);
    EXPECT_EQ(second->GetOrder(1), 1);
    EXPECT_EQ(second->GetOutputKind(), 1);
    EXPECT_FLOAT_EQ(second->GetLayout()->GetMediaBox().y1, 400);

    auto third = design->GetPages()[2];
    // Without tsvg:output-order the expected order equals the page number, 2 here and 1 for the
    // first page. Page 3 above states an order of 1 and gets it.
    EXPECT_EQ(third->GetOrder(1), 2);
    EXPECT_EQ(third->GetOutputKind(), 2);
    EXPECT_EQ(third->GetFlag(), 0);
    // One inch is 72 points, so a width of "1in" gives 72.
    EXPECT_FLOAT_EQ(third->GetLayout()->GetMediaBox().x1, 72);
    // (x, y) -> transform -> (x / 2 + 10, 20 - y / 2).
    Matrix placed = pageGroup(third)->GetMatrix();
    float x, y;
    // For the point (100, 100) the page's transform gives (105, 106). Halving and moving to the
    // origin gives x = 52.5 + 10 = 62.5 and y = 20 - 53 = -33. The order matters: applied after
    // the scale, the shift of (5, 6) would give other numbers.
    placed.Transform(100, 100, x, y);
    EXPECT_NEAR(x, 62.5f, 1e-4);
    EXPECT_NEAR(y, 20 - 53.0f, 1e-4);
}

// Faults of a page's own attributes and of the colour library leave the conversion as exceptions.
// Faults of a single child in a page are handled differently: the child is dropped and a line is
// logged, as the next test shows.
TEST(TsvgImport, PageFaultsEndTheConversion) {
    const struct {
        const char* page;
        const char* error;
    } cases[] = {
        {R"(<g tsvg:page="x" width="10" height="10"/>)", "bad lexical cast"},
        {R"(<g tsvg:page="1" width="10" height="10" tsvg:eps-scaled="0"/>)", "Zero EPS scale"},
        {R"(<g tsvg:page="1" width="10" height="10" transform="1 0 0 1 0 0"/>)", "Bad transform"},
        {R"(<g tsvg:page="1" width="10" height="10" transform='translate(5)'/>)", "Bad vector for matrix"},
        {R"(<metadata><tsvg:color_library><tsvg:color tsvg:col_kind="1" tsvg:col_space="2"/></tsvg:color_library></metadata>)",
         "Unknown TSVG color space 2"},
        {R"(<metadata><tsvg:color_library><tsvg:color tsvg:col_kind="3" tsvg:col_space="4"/></tsvg:color_library></metadata>)",
         "Unknown TSVG color space 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // A new importer for each case keeps the colours and pages of one template out of the
        // next.
        TsvgTest::Import import;
        const std::string error = failureOf([&] { import.convert(document(c.page)); });
        // The expected text is searched for within the message, so a fault may carry more detail
        // around it. Printing the whole message also shows an empty one, which means that nothing
        // was thrown.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(TsvgImport, GroupsPlaceTheirContentAndLayersEndWithThemselves) {
    TsvgTest::Import import;
    // The children that must vanish are mixed with good ones, so a fault that ended the reading
    // early would lose later objects. Dropped are a translate with one number, a dash array of one
    // number, an unknown element, a path with the guide attribute, even with the value "false",
    // and a whole clipPath as soon as one of its paths is a guide.
    auto design = import.convert(document(std::string(Library) + R"(
      <g tsvg:page="1" width="200" height="100">
        <g tsvg:layer="Preview" tsvg:display-only="true"><path d="M 0 0 L 1 1"/></g>
        <g transform='matrix(1,0,0,1,10,0)'><path d="M 0 0 L 1 1" transform='matrix(2,0,0,2,0,0)'/></g>
        <path d="M 0 0 L 1 1" transform='translate(5)'/>
        <path d="M 0 0 L 1 1" stroke-dasharray="4"/>
        <foo><path d="M 0 0 L 1 1"/></foo>
        <path d="M 0 0 L 1 1" tsvg:path_is_guide="false"/>
        <clipPath><path d="M 0 0 L 9 9" fill-rule="evenodd"/><path d="M 1 1 L 2 2"/></clipPath>
        <clipPath><path d="M 0 0 L 9 9"/><path tsvg:path_is_guide="1"/></clipPath>
        <g tsvg:layer="Art"><path d="M 0 0 L 1 1"/></g>
        <path d="M 1 2 L 3 4" tsvg:for-online-catalog="" x="10" y="20"/>
        <path d="M 0 0 L 1 1" stroke-width="3" stroke-linecap="Round" stroke-linejoin="bevel"
              stroke-dasharray="3,5,2" fill-rule="evenodd" tsvg:fill-overprint="true">
          <tsvg:fill_color tsvg:col_kind="2" tsvg:col_index="3" tsvg:col_tint="0.3"/>
          <tsvg:stroke_color tsvg:col_kind="2" tsvg:col_index="99"/>
        </path>
      </g>)"));
    ASSERT_TRUE(design);
    auto page = pageGroup(design->GetPages().at(0));
    ASSERT_TRUE(page);
    // Layer, plain group, clip paths (2, the bad clipPath gives none), layer,
    // online path, styled path; failing and unknown children are dropped.
    ASSERT_EQ(page->GetChildren().size(), 7u);
    auto preview = child<DesignGroup>(page, 0);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->GetKind(), 1);
    EXPECT_TRUE(preview->IsDisplayOnly());
    // The flag of the layer is passed down to the objects in it. The layer "Art" further down has
    // no such flag, which shows that the state ends with the layer that set it.
    EXPECT_TRUE(child<DesignObject>(preview, 0)->IsDisplayOnly());
    auto plain = child<DesignGroup>(page, 1);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->IsDisplayOnly());
    // The group and the path keep their own matrices; the shift by 10 is not multiplied into the
    // path's scale by 2.
    expectMatrix(plain->GetMatrix(), Matrix(1, 0, 0, 1, 10, 0));
    expectMatrix(child<DesignObject>(plain, 0)->GetMatrix(), Matrix(2, 0, 0, 2, 0, 0));
    // A clipPath makes no group of its own. Its paths become neighbours of the other objects, at
    // indexes 2 and 3, each marked as a clip, and fill-rule gives the clip rule here.
    auto clip = pathOf(child<DesignObject>(page, 2));
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->GetPathStyle().clip);
    EXPECT_EQ(clip->GetPathStyle().clipRule, 1);
    EXPECT_TRUE(pathOf(child<DesignObject>(page, 3))->GetPathStyle().clip);
    auto art = child<DesignGroup>(page, 4);
    ASSERT_TRUE(art);
    EXPECT_EQ(art->GetName(), u"Art");
    EXPECT_FALSE(art->IsDisplayOnly());

    // The attribute counts by being present, even when empty. For such a path x and y are added to
    // the coordinates, 1 + 10 = 11 and 2 + 20 = 22, and the matrix stays identity, so the shift
    // isn't applied twice.
    auto online = child<DesignObject>(page, 5);
    EXPECT_TRUE(online->GetMatrix().IsIdentity());
    EXPECT_FLOAT_EQ(pathOf(online)->GetSegments()[0].x1, 11);
    EXPECT_FLOAT_EQ(pathOf(online)->GetSegments()[0].y1, 22);

    auto styled = pathOf(child<DesignObject>(page, 6));
    ASSERT_TRUE(styled);
    const PathStyle& style = styled->GetPathStyle();
    EXPECT_FLOAT_EQ(style.lineWidth, 3);
    // "Round" with a capital is not recognised and leaves the cap at 0, while "bevel" is known and
    // gives 2.
    EXPECT_EQ(style.lineCap, 0);
    EXPECT_EQ(style.lineJoin, 2);
    // The first number of stroke-dasharray is read as the phase and the rest as the dashes, so
    // "3,5,2" gives phase 3 and dashes 5 and 2. A single number, as in the dropped path above, is
    // refused as a bad dash array.
    EXPECT_FLOAT_EQ(style.dashPhase, 3);
    EXPECT_EQ(style.dashArray, (std::vector<float>{5, 2}));
    EXPECT_EQ(style.fillRule, 1);
    EXPECT_TRUE(style.fillOverprint);
    ASSERT_TRUE(style.fillColor.GetColorSpace());
    // The component is one minus the tint in the template: 0.3 becomes 0.7.
    EXPECT_NEAR(style.fillColor.GetValue().components.at(0), 0.7f, 1e-6);
    // An unknown library index leaves the colour empty.
    EXPECT_TRUE(style.strokeColor.IsEmpty());

    // What was dropped has to leave a trace in the log, since the conversion itself reports
    // success.
    const std::string log = VytTest::LogText();
    for (const char* text : {"Bad vector for matrix", "Bad dash array", "Can't convert TSVG path",
                             "Can't find resource color by index 99"})
        EXPECT_NE(log.find(text), std::string::npos) << text;
}

TEST(TsvgImport, EachPathHasItsOwnDataWhateverItsLengthAndCharacters) {
    // A path of more than 64 KB of text, then short ones: none keeps
    // anything of the one before.
    std::string longData = "M 0 0";
    // The 12000 pieces come to well over 64 KB, as most of them take nine characters. With the
    // move at the start they make 12001 segments.
    for (int i = 1; i <= 12000; ++i)
        longData += " L " + std::to_string(i) + " " + std::to_string(i % 7);
    TsvgTest::Import import;
    // These short paths stand behind the long one in the same page and are read by the same
    // converter, which is what would show data left over in a shared buffer.
    auto design = import.convert(document("<g tsvg:page=\"1\" width=\"200\" height=\"100\">"
                                          "<path d=\"" + longData + "\"/>"
                                          "<path d=\"m 1 2 l 3 4\"/>"
                                          "<path d=\"M 1\u00e90 5 L 2 2\"/>"
                                          "<path d=\"M 7 8 \u00e9 1 1\"/>"
                                          "<path d=\"M &#x1F600; 5\"/>"
                                          "<path d=\"\"/>"
                                          "<path d=\"Q 3 3 6 0\"/></g>"));
    ASSERT_TRUE(design);
    auto page = pageGroup(design->GetPages().at(0));
    ASSERT_TRUE(page);
    // Paths with empty or unreadable data still become objects, just without segments, so the
    // count stays at seven and the indexes below hold.
    ASSERT_EQ(page->GetChildren().size(), 7u);
    auto segmentsOf = [&](size_t index) { return pathOf(child<DesignObject>(page, index))->GetSegments(); };

    const std::vector<PathSegment> all = segmentsOf(0);
    ASSERT_EQ(all.size(), 12001u);
    // 12000 leaves a remainder of 2 when divided by 7, so the last segment is a line to (12000,
    // 2). It proves that the text was not cut at a buffer's length.
    EXPECT_EQ(all.back(), PathSegment(PathSegmentLineTo, 12000, 12000 % 7));
    struct Case {
        size_t index;
        const char* what;
        std::vector<PathSegment> segments;
    };
    // Relative commands add to the point before: (1, 2) and "l 3 4" give (4, 6). In the second
    // case the "1" counts, the rest of its token is passed over and 5 is the y. The quadratic
    // curve is raised to a cubic from the origin: two thirds of the way to (3, 3) is (2, 2), and
    // from the end (6, 0) the same share gives (4, 2).
    const std::vector<Case> cases = {
        {1, "relative from its own start", {{PathSegmentMoveTo, 1, 2}, {PathSegmentLineTo, 4, 6}}},
        {2, "a number ends at a character outside ASCII", {{PathSegmentMoveTo, 1, 5}, {PathSegmentLineTo, 2, 2}}},
        {3, "a command outside ASCII ends the data", {{PathSegmentMoveTo, 7, 8}}},
        {4, "a character beyond the basic plane is no number", {}},
        {5, "empty data", {}},
        {6, "a quadratic curve from the origin", {{PathSegmentCurveTo, 2, 2, 4, 2, 6, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(segmentsOf(c.index), c.segments) << c.what;
    const std::string log = VytTest::LogText();
    for (const char* text : {"Unknow path segment tag", "Can't read the point"})
        EXPECT_NE(log.find(text), std::string::npos) << text;
}

// One file is read in two ways: parsed as a whole and converted from its root element, and read by
// ConvertFile. The first result is the measure for the second, so the test doesn't need literals
// for most of the facts.
TEST(TsvgImport, AFileReadPageByPageGivesTheDesignOfTheWholeTree) {
    // Pages before and between the library and a pattern they use, a
    // non-page group and a page brought in by an entity among the root's
    // children.
    xercesc::XMLPlatformUtils::Initialize();
    const std::string path = VytTest::TempDir() + "/pages.tsvg";
    // The page in the entity exists just in the document type part. A reader that goes through the
    // file page by page has to expand the reference at its place among the root's children to find
    // it.
    TsvgTest::writeFile(path, "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY page4 "
                              "'<g tsvg:page=\"4\" width=\"40\" height=\"40\"><path d=\"M 0 0 L 4 4\"/></g>'>\n]>\n" +
                                  document(R"(
      <g tsvg:page="1" width="200" height="100">
        <path d="M 0 0 L 1 1"><tsvg:fill_color tsvg:col_kind="2" tsvg:col_index="3" tsvg:col_tint="0.5"/></path>
        <path d="M 0 0 L 2 2"><tsvg:fill_color tsvg:col_kind="5" tsvg:col_pattern_id="P1"/></path>
      </g>
      <g><path d="M 0 0 L 1 1"/></g>)" + std::string(Library) + R"(
      <g tsvg:page="2" width="20" height="20"><g><path d="M 0 0 L 1 1"/><path d="M 1 1 L 2 2"/></g></g>
      &page4;
      <pattern tsvg:pattern-id="P1" tsvg:pattern-bbox="0,0,10,10" tsvg:pattern-matrix="1,0,0,1,0,0"
               tsvg:pattern-xstep="10" tsvg:pattern-ystep="10" tsvg:pattern-type="1" tsvg:pattern-painttype="1"
               tsvg:pattern-tilingtype="1"><g><path d="M 0 0 L 5 5"/></g></pattern>
      <g tsvg:page="3" width="30" height="30"/>)",
                                           "width=\"300\" height=\"400\""));
    TsvgTest::Import whole;
    // The tree is stored in the importer, so it stays alive for the conversion and the
    // comparisons.
    whole.dom = CommonUtils::XML::ParseFile(path);
    ASSERT_TRUE(whole.dom);
    auto expected = whole.converter.Convert(whole.dom->getDocumentElement(), u"");
    TsvgTest::Import byPages;
    auto design = byPages.converter.ConvertFile(path, u"");
    ASSERT_TRUE(expected && design);
    ASSERT_EQ(design->GetPages().size(), 4u);
    // Both lists must have the same length before the loop uses one index for the two of them.
    ASSERT_EQ(design->GetPages().size(), expected->GetPages().size());
    for (size_t i = 0; i < design->GetPages().size(); ++i) {
        SCOPED_TRACE(i);
        auto page = design->GetPages()[i];
        auto other = expected->GetPages()[i];
        EXPECT_EQ(page->GetId(), other->GetId());
        EXPECT_FLOAT_EQ(page->GetLayout()->GetMediaBox().x1, other->GetLayout()->GetMediaBox().x1);
        EXPECT_FLOAT_EQ(page->GetLayout()->GetMediaBox().y1, other->GetLayout()->GetMediaBox().y1);
        std::vector<size_t> counts, otherCounts;
        // The two groups go through the same null check; the page under test then fills counts and
        // the reference page fills otherCounts, with one number each.
        for (auto group : {pageGroup(page), pageGroup(other)}) {
            ASSERT_TRUE(group);
            (group == pageGroup(page) ? counts : otherCounts).push_back(group->GetChildren().size());
        }
        EXPECT_EQ(counts, otherCounts);
    }
    // Page 4 keeps the place of its entity reference, after page 2 and before page 3.
    EXPECT_EQ(design->GetPages()[2]->GetId(), 4);
    // The first page's colours found the library and the pattern after it.
    const PathStyle& spot = pathOf(child<DesignObject>(pageGroup(design->GetPages()[0]), 0))->GetPathStyle();
    const PathStyle& spotExpected = pathOf(child<DesignObject>(pageGroup(expected->GetPages()[0]), 0))->GetPathStyle();
    ASSERT_TRUE(spot.fillColor.GetColorSpace());
    // The two readings made separate designs, so the spaces are compared by their resource ids and
    // not by pointer.
    EXPECT_EQ(spot.fillColor.GetColorSpace()->GetGlobalResourceID(), spotExpected.fillColor.GetColorSpace()->GetGlobalResourceID());
    EXPECT_NEAR(spot.fillColor.GetValue().components.at(0), 0.5f, 1e-6);
    const PathStyle& patterned = pathOf(child<DesignObject>(pageGroup(design->GetPages()[0]), 1))->GetPathStyle();
    EXPECT_FALSE(patterned.fillColor.IsEmpty());

    // A page that fails ends the read with its error; so does a broken file.
    TsvgTest::writeFile(path, document(R"(<g tsvg:page="1" width="10" height="10"/>
        <g tsvg:page="2" width="10" height="10" tsvg:eps-scaled="0"/><g tsvg:page="3" width="10" height="10"/>)"));
    // The first page of this file is good and the second has a zero scale. The call throws, so the
    // caller gets no design holding just the pages read so far.
    TsvgTest::Import failing;
    std::string error = failureOf([&] { failing.converter.ConvertFile(path, u""); });
    EXPECT_NE(error.find("Zero EPS scale"), std::string::npos) << error;
    TsvgTest::writeFile(path, document("<g tsvg:page=\"1\">"));
    // The group is never closed, so the file is not well-formed XML and the error is the parser's,
    // not one from a page.
    TsvgTest::Import broken;
    error = failureOf([&] { broken.converter.ConvertFile(path, u""); });
    EXPECT_NE(error.find("Can't parse TSVG document"), std::string::npos) << error;
}

TEST(TsvgImport, GroupsNestedTooDeepFailAsOneChild) {
    // With the page group this makes 301 groups in a row, so the test holds as long as the limit
    // is below 301; otherwise no group would be refused.
    std::string nested;
    for (int i = 0; i < 300; ++i)
        nested += "<g>";
    nested += "<path d=\"M 0 0 L 1 1\"/>";
    for (int i = 0; i < 300; ++i)
        nested += "</g>";
    TsvgTest::Import import;
    auto design = import.convert(document("<g tsvg:page=\"1\" width=\"10\" height=\"10\">" + nested +
                                          "<path d=\"M 0 0 L 2 2\"/></g>"));
    ASSERT_TRUE(design);
    auto page = pageGroup(design->GetPages().at(0));
    // The branch that goes too deep keeps its outer groups, and the path behind it is still read.
    // That gives two children and shows that the failure is caught at the level where it happens.
    ASSERT_EQ(page->GetChildren().size(), 2u);
    // The page group counts as depth 1. The loop follows the first child down; in the deepest
    // group the refused child was dropped, so child() finds nothing there and ends it.
    size_t depth = 1;
    for (auto group = child<DesignGroup>(page, 0); group; group = child<DesignGroup>(group, 0))
        ++depth;
    EXPECT_EQ(depth, GroupConverter::MaxDepth);
    EXPECT_NE(VytTest::LogText().find("TSVG groups nested too deep"), std::string::npos);
}

TEST(TsvgImport, DisplayOnlyLayersAreHiddenAtAnyDepthOutsidePreview) {
    const std::string page = R"(<g tsvg:page="1" width="10" height="10">
        <g><g tsvg:layer="Inner" tsvg:display-only="true"><path d="M 0 0 L 1 1"/></g></g>
        <g tsvg:layer="Top" tsvg:display-only="true"/></g>)";
    for (bool import : {true, false}) {
        SCOPED_TRACE(import ? "OL" : "CS");
        TsvgTest::Import reader;
        // The flag is set before the conversion because the pages come out of it with their layout
        // in place. Both settings have to treat the layers alike.
        reader.converter.SetImportFlag(import);
        auto design = reader.convert(document(page));
        ASSERT_TRUE(design);
        auto first = design->GetPages().at(0);
        first->GetLayouttedGroup();
        auto group = pageGroup(first);
        auto inner = child<DesignGroup>(child<DesignGroup>(group, 0), 0);
        auto top = child<DesignGroup>(group, 1);
        ASSERT_TRUE(inner && top);
        // Output 4 shows the layers and the others hide them. Going back to 1 after 4 proves that
        // the hidden state is set anew by each configuration and not just cleared once. The inner
        // layer lies one plain group deeper, so the search can't stop at the page's direct
        // children.
        for (int output : {1, 2, 4, 1}) {
            first->GetLayout()->ConfigureLayout(output);
            EXPECT_EQ(inner->IsHidden(), output != 4) << output;
            EXPECT_EQ(top->IsHidden(), output != 4) << output;
        }
    }
}

TEST(TsvgImport, ImportPageReadsOnePageAsFormContent) {
    const std::string text = document(std::string(Library) + R"(
        <g tsvg:page="1" width="10" height="10"><path d="M 0 0 L 1 1"/></g>
        <g tsvg:page="2" width="10" height="10"><path d="M 0 0 L 1 1"/><path d="M 0 0 L 2 2"/></g>
        <metadata><tsvg:color_library><tsvg:color tsvg:col_name="Late" tsvg:col_kind="3" tsvg:col_index="1"/>
        </tsvg:color_library></metadata>)");
    auto dom = TsvgTest::parse(text);
    ASSERT_TRUE(dom);
    // ImportPage fills a design that the caller brings, so this one gets its colour and font
    // managers beforehand.
    auto design = Design::Create();
    design->SetColorManager(ColorManager::Create(TsvgTest::runColors()));
    design->SetFontManager(FontManager::Create());
    {
        DesignConverter converter;
        auto group = converter.ImportPage(design, dom->getDocumentElement(), u"", 2);
        ASSERT_TRUE(group);
        // The result is a group of kind 3 that wraps the page group. The two paths below it
        // identify page 2, as page 1 has one.
        EXPECT_EQ(group->GetKind(), 3);
        ASSERT_EQ(group->GetChildren().size(), 1u);
        EXPECT_EQ(child<DesignGroup>(group, 0)->GetChildren().size(), 2u);
        // The page's content is handed back and the design gets no page from it, but the colours
        // do go into the design's manager. Orange stands before the wanted page and is there; Late
        // is declared behind it and must not be.
        EXPECT_TRUE(design->GetPages().empty());
        EXPECT_TRUE(design->GetColorManager()->GetSeparationColorSpace("Orange", false));
        EXPECT_FALSE(design->GetColorManager()->GetSeparationColorSpace("Late", false));
    }
    // The same design and tree are used again with an id that no page has, which is an error and
    // not an empty group.
    DesignConverter missing;
    EXPECT_EQ(failureOf([&] { missing.ImportPage(design, dom->getDocumentElement(), u"", 0); }),
              "Can't find the page with specified id");
}

TEST(TsvgImport, TheFlipMirrorsPlaceholdersOnlyAndKeepsEveryMatrix) {
    TsvgTest::Import import;
    auto design = import.convert(document(R"(<g tsvg:page="1" width="100" height="800">
        <g transform='matrix(1,0,0,1,3,4)'><path d="M 10 20 L 30 40" transform='matrix(2,0,0,2,1,1)'/></g></g>)"));
    ASSERT_TRUE(design);
    auto page = design->GetPages().at(0);
    auto group = child<DesignGroup>(pageGroup(page), 0);
    // The template has no placeholder, so one is added by hand beside the path to have both kinds
    // under the same group.
    auto placeholder = ImagePlaceholder::Create(20, 50);
    group->AddObject(placeholder);
    ToTSVGCoordSpaceConverter flip;
    // Apply takes the converter through the tree of the design. The page height of 800 is picked
    // up on the way and can be read from the converter afterwards.
    design->Apply(flip);
    EXPECT_FLOAT_EQ(flip.GetPageHeight(), 800);
    expectMatrix(pageGroup(page)->GetMatrix(), Matrix(1, 0, 0, -1, 0, 800));
    expectMatrix(group->GetMatrix(), Matrix(1, 0, 0, 1, 3, 4));
    auto object = child<DesignObject>(group, 0);
    expectMatrix(object->GetMatrix(), Matrix(2, 0, 0, 2, 1, 1));
    // The points of the path stay too: y remains 40, so the mirroring is hidden neither in a
    // matrix nor in the coordinates.
    EXPECT_FLOAT_EQ(pathOf(object)->GetSegments()[1].y1, 40);
    // The placeholder is mirrored within its own height of 50 and not within the page's 800, so it
    // covers the same area as before with its content turned over.
    expectMatrix(placeholder->GetMatrix(), Matrix(1, 0, 0, -1, 0, 50));
}
