/*
 * Tests how patterns are written as PDF objects and then used as colours. The lower tests call the
 * converters one by one on the fixture's context, in the order the lookups need: colour spaces and
 * shadings first, then patterns, then the colours that paint with them. The design tests leave
 * that order to DesignConverter and inspect the document it returns, including nested patterns,
 * forms and soft masks. The last test generates a file and compares rendered pixels.
 */
#include "PatternExportSupport.h"

#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ColorsConverter.h"
#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "imaging/Design/DesignTransparencyGroup.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/SoftMask.h"
#include "pdf/Document/IResourceProvider.h"
#include "pdf/Document/PatternGroup.h"
#include "pdf/Document/Shading.h"
#include "pdf/Generating/DocumentGenerator.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ExportTest;
using ZRN::ConverterToPDFNew::ColorsConverter;
using ZRN::ConverterToPDFNew::ColorSpacesConverter;
using ZRN::ConverterToPDFNew::DesignConverter;
using ZRN::ConverterToPDFNew::PatternsConverter;
using ZRN::ConverterToPDFNew::ShadingsConverter;

namespace {

// Decodes the written stream, so the checks see plain operators instead of compressed bytes. A
// missing stream gives "(no data)", which keeps it apart from a stream that is present but empty.
std::string dataOf(const std::shared_ptr<PDF::Dictionary>& written) {
    auto stream = PDF::ObjectCast<PDF::Stream>(written);
    if (!stream || !stream->GetDataSource())
        return "(no data)";
    ProcessorTest::Bytes bytes = ProcessorTest::decoded(stream->GetDataSource());
    return std::string(bytes.begin(), bytes.end());
}

// A pattern belongs to a fixture's manager and may need a shading written into that fixture's
// document, so a case holds a function that builds it inside the test. The keys are compared with
// keysOf, which leaves out Length and shows references as R, so object numbers don't matter.
struct DefinitionCase {
    const char* name;
    std::function<std::shared_ptr<Pattern>(PatternFixture&)> build;
    const char* keys;
};

// Converts the shading as well as building it: a shading pattern only refers to its shading, and
// its conversion fails when the document has none written under that identifier.
std::shared_ptr<Shading> writtenAxial(PatternFixture& f) {
    auto shading = f.axial(f.rgb(), Fixture::ramp({1, 0, 0}, {0, 0, 1}));
    shading->SetCoords({0, 0, 10, 0});
    ShadingsConverter(&f.context).ConvertDefinition(shading);
    return shading;
}

const DefinitionCase definitionCases[] = {
    {"a shading pattern with identity matrices",
     [](PatternFixture& f) -> std::shared_ptr<Pattern> { return f.shadingPattern(writtenAxial(f)); },
     "<</ExtGState R/Matrix [1 0 0 1 0 0]/PatternType 2/Shading R/Type /Pattern>>"},
    {"a scale by 2 placed by a translation of (0, 100)",
     [](PatternFixture& f) -> std::shared_ptr<Pattern> {
         auto pattern = f.shadingPattern(writtenAxial(f));
         // The pattern's own matrix applies first and the base matrix second: (x, y) becomes (2x,
         // 2y), then (2x, 2y + 100). In the opposite order the translation would be doubled too,
         // giving 200 instead of the expected 100.
         pattern->matrix = Matrix(2, 0, 0, 2, 0, 0);
         pattern->baseMatrix = Matrix(1, 0, 0, 1, 0, 100);
         return pattern;
     },
     "<</ExtGState R/Matrix [2 0 0 2 0 100]/PatternType 2/Shading R/Type /Pattern>>"},
    {"a coloured tiling pattern with an empty cell",
     [](PatternFixture& f) -> std::shared_ptr<Pattern> { return f.tiling(1, DesignGroup::Create(0)); },
     "<</BBox [0 0 10 10]/Filter /FlateDecode/Matrix [1 0 0 1 0 0]/PaintType 1/PatternType 1/Resources <</ProcSet [/PDF]>>"
     "/TilingType 1/Type /Pattern/XStep 10/YStep 10>>"},
    {"an uncoloured tiling pattern, moved",
     [](PatternFixture& f) -> std::shared_ptr<Pattern> {
         auto pattern = f.tiling(2, DesignGroup::Create(0));
         pattern->SetTilingType(3);
         // Wider than the 10 unit box, which leaves a gap of 2.5 between columns, and shows that
         // the step is written by itself and not taken from the box.
         pattern->SetXStep(12.5f);
         pattern->matrix = Matrix(1, 0, 0, 1, 3, 4);
         return pattern;
     },
     "<</BBox [0 0 10 10]/Filter /FlateDecode/Matrix [1 0 0 1 3 4]/PaintType 2/PatternType 1/Resources <</ProcSet [/PDF]>>"
     "/TilingType 3/Type /Pattern/XStep 12.5/YStep 10>>"},
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of DefinitionCase.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const DefinitionCase& value, std::ostream* out) {
    *out << value.name;
}

class PdfExportPattern : public ::testing::TestWithParam<DefinitionCase> {};

TEST_P(PdfExportPattern, WritesTheKeysOfItsKind) {
    PatternFixture f;
    std::shared_ptr<Pattern> pattern = GetParam().build(f);
    PatternsConverter(&f.context).ConvertDefinition(pattern);
    ASSERT_EQ(1u, f.context.document->GetPatterns().size());
    EXPECT_EQ(GetParam().keys, keysOf(f.written(*pattern))) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfExportPattern, ::testing::ValuesIn(definitionCases),
                         [](const ::testing::TestParamInfo<DefinitionCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // descriptive names can't be used here. The number is the position in
                             // the table and shifts when a case is inserted.
                             return "Case" + std::to_string(info.index);
                         });

TEST(PdfExportPatternShading, RefersToTheWrittenShadingAndAnExtGStateOfItsOwn) {
    PatternFixture f;
    auto shading = writtenAxial(f);
    auto pattern = f.shadingPattern(shading);
    // Gives the pattern's graphics state a value that differs from the default, so that the CA
    // entry below must come from this pattern.
    pattern->GetExtGState().strokeAlpha = 0.5f;
    PatternsConverter(&f.context).ConvertDefinition(pattern);
    auto written = f.written(*pattern);
    ASSERT_TRUE(written);
    auto shadingReference = PDF::ObjectCast<PDF::Reference>(f.context.document->GetShadings().at(0)->GetObject());
    // Both sides are unresolved references, so equal text means the same object, not merely a
    // shading with equal content.
    EXPECT_EQ(show(shadingReference), show(written->Get("Shading", false, false)));
    auto extGState = PDF::ObjectCast<PDF::Dictionary>(written->Get("ExtGState", true, false));
    ASSERT_TRUE(extGState);
    EXPECT_EQ("/ExtGState", show(extGState->Get("Type", false, false)));
    EXPECT_EQ("0.5", show(extGState->Get("CA", false, false)));
    // With no soft mask set, the state says so explicitly instead of leaving the key out.
    EXPECT_EQ("/None", show(extGState->Get("SMask", false, false)));
}

TEST(PdfExportPatternTiling, TheCellIsWrittenFromADefaultStateIntoItsOwnResources) {
    PatternFixture f;
    std::shared_ptr<ColorSpace> gold = f.separation("Gold");
    ColorSpacesConverter(&f.context).ConvertDefinition(gold);
    auto content = DesignGroup::Create(0);
    std::shared_ptr<Path> square = f.fill(Rect(0, 0, 5, 5), ProcessorTest::colorOf(gold, {1}), content);
    // The alpha makes the cell need an ExtGState, just as Gold makes it need a colour space. Both
    // must end up in the cell's resources.
    square->GetPathStyle().fillAlpha = 0.5f;
    auto pattern = f.tiling(1, content);

    ConverterToPDFNew::TargetScope scope(f.context, f.target);
    // What the page has set must not leak into the cell.
    ColorsConverter(&f.context).Convert(ProcessorTest::colorOf(gold, {1}), true);
    // Records as the current fill the very colour the cell uses. If the cell started from this
    // state, its fill could pass for already set and the scn looked for below would be missing.
    f.context.GetGraphicsState().pathStyle.fillColor = ProcessorTest::colorOf(gold, {1});
    const std::string page = textOf(*f.target->GetContent());
    PatternsConverter(&f.context).ConvertDefinition(pattern);

    // Page text, current target and page resources must be as they were: converting a pattern
    // switches to a target for the cell and has to switch back.
    EXPECT_EQ(page, textOf(*f.target->GetContent()));
    EXPECT_EQ(f.target, f.context.GetCurrentTarget());
    EXPECT_TRUE(f.target->GetResources("ExtGState").empty());
    auto cell = f.context.document->GetPatterns().at(0)->GetPatternGroup();
    ASSERT_TRUE(cell);
    EXPECT_EQ(1u, cell->GetResources("ColorSpace").size());
    EXPECT_EQ(1u, cell->GetResources("ExtGState").size());
    const std::string data = dataOf(f.written(*pattern));
    EXPECT_NE(std::string::npos, data.find("scn")) << data;
    EXPECT_NE(std::string::npos, data.find("gs")) << data;
    EXPECT_NE(std::string::npos, data.find("re")) << data;
}

TEST(PdfExportPatternTiling, AnEmptyCellHasAnEmptyStream) {
    PatternFixture f;
    auto pattern = f.tiling(1, DesignGroup::Create(0));
    PatternsConverter(&f.context).ConvertDefinition(pattern);
    EXPECT_EQ("", dataOf(f.written(*pattern)));
}

// A pattern without identifier.
struct Anonymous : Pattern {
    Anonymous() : Pattern(1) {}
    std::shared_ptr<BaseObject> Clone(bool) const override { return nullptr; }
    const std::string& GetGlobalResourceID() override {
        // The method returns a reference, so the string has to outlive the call.
        static const std::string none;
        return none;
    }
};

TEST(PdfExportPatternErrors, EachFailureRegistersNothing) {
    PatternFixture f;
    // One converter and one document serve all the failures, so the final check that no pattern is
    // registered covers every one of them.
    PatternsConverter patterns(&f.context);
    EXPECT_EQ("Can't get pattern ID", messageOf([&] { patterns.ConvertDefinition(std::make_shared<Anonymous>()); }));

    auto unwritten = f.axial(f.rgb(), Fixture::ramp({0, 0, 0}, {1, 1, 1}));
    const std::string id = unwritten->GetGlobalResourceID();
    EXPECT_EQ("Can't find pattern PDF shading [" + id + "]",
              messageOf([&] { patterns.ConvertDefinition(f.shadingPattern(unwritten)); }));
    // Without a shading there is no identifier to report, hence the empty brackets.
    EXPECT_EQ("Can't find pattern shading []",
              messageOf([&] { patterns.ConvertDefinition(f.shadingPattern(nullptr)); }));

    // A written shading without an object to refer to.
    auto bare = f.axial(f.gray(), Fixture::ramp({0}, {1}));
    auto registered = PDF::Shading::Create(f.context.document.get(), nullptr);
    // Registered under the identifier of bare, the entry is found by the lookup, and the
    // conversion gets as far as the missing reference.
    registered->SetId(bare->GetGlobalResourceID());
    f.context.document->AddShading(registered);
    EXPECT_EQ("Null PDF shading reference [" + bare->GetGlobalResourceID() + "]",
              messageOf([&] { patterns.ConvertDefinition(f.shadingPattern(bare)); }));
    EXPECT_TRUE(f.context.document->GetPatterns().empty());
}

// Colours painting with written patterns, as the path-style writer asks.
struct ColorCase {
    const char* name;
    int paintType;
    bool fill;
    // Holds the placeholders /SPACE and /PT, because the real names derive from object references
    // that exist only after writing.
    const char* expected;
};

const ColorCase colorCases[] = {
    {"coloured fill: the name alone", 1, true, "cs /SPACE\nscn /PT\n"},
    {"coloured stroke", 1, false, "CS /SPACE\nSCN /PT\n"},
    {"uncoloured fill: its tint before the name", 2, true, "cs /SPACE\nscn 0.3 /PT\n"},
    {"uncoloured stroke", 2, false, "CS /SPACE\nSCN 0.3 /PT\n"},
};

void PrintTo(const ColorCase& value, std::ostream* out) {
    *out << value.name;
}

class PdfExportPatternColors : public ::testing::TestWithParam<ColorCase> {};

TEST_P(PdfExportPatternColors, SelectTheSpaceThenThePattern) {
    PatternFixture f;
    const ColorCase& c = GetParam();
    auto pattern = f.tiling(c.paintType);
    // An uncoloured pattern needs the space with a DeviceGray base, whose one component is the
    // tint; a coloured one brings its own colours and takes none.
    const ColorInstance color = c.paintType == 1 ? f.paint(pattern) : f.paint(pattern, 0.3f);
    // Both the space and the pattern must be written before the colour, which looks up each of
    // them in turn.
    ColorSpacesConverter(&f.context).ConvertDefinition(color.GetColorSpace());
    PatternsConverter(&f.context).ConvertDefinition(pattern);

    ConverterToPDFNew::TargetScope scope(f.context, f.target);
    ColorsConverter(&f.context).Convert(color, c.fill);
    const std::string name = f.writtenReference(f.context.document, *pattern)->MakeResourceName("PT");
    auto space = PDF::ObjectCast<PDF::Reference>(
        f.context.GetColorSpace(color.GetColorSpace()->GetGlobalResourceID())->GetObject(false));
    std::string expected = std::regex_replace(c.expected, std::regex("/PT"), "/" + name);
    expected = std::regex_replace(expected, std::regex("/SPACE"), "/" + space->MakeResourceName("CS"));
    EXPECT_EQ(expected, textOf(*f.target->GetContent())) << c.name;
    // The name in the content is of use only if the target's resources map it to this pattern's
    // object.
    EXPECT_EQ(show(f.writtenReference(f.context.document, *pattern)),
              show(f.target->GetResources("Pattern").at(name)));
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfExportPatternColors, ::testing::ValuesIn(colorCases),
                         [](const ::testing::TestParamInfo<ColorCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST(PdfExportPatternColorErrors, MissingPatternsAndShadings) {
    VytTest::EnsureLog();
    PatternFixture f;
    // With the space written, the failures below can only come from the pattern.
    ColorSpacesConverter(&f.context).ConvertDefinition(f.patternSpace);
    ConverterToPDFNew::TargetScope scope(f.context, f.target);
    ColorsConverter colors(&f.context);

    EXPECT_EQ("Null pattern in color", messageOf([&] { colors.Convert(ColorInstance(f.patternSpace, nullptr), true); }));
    auto unwritten = f.tiling();
    EXPECT_EQ("Can't get PDF pattern " + unwritten->GetGlobalResourceID(),
              messageOf([&] { colors.Convert(f.paint(unwritten), true); }));

    // The log is shared and may already hold text from other tests, so only what is added from
    // here on is searched.
    const size_t before = VytTest::LogText().size();
    // A shading pattern without a shading, or whose shading has no colour space, is skipped with a
    // log entry instead of failing. The empty content checked next also shows that the two
    // failures above left no half-written operators on this target.
    colors.Convert(f.paint(f.shadingPattern(nullptr)), true);
    colors.Convert(f.paint(f.shadingPattern(f.axial(nullptr, Fixture::ramp({0}, {1})))), false);
    EXPECT_EQ("", textOf(*f.target->GetContent()));
    const std::string logged = VytTest::LogText().substr(before);
    EXPECT_NE(std::string::npos, logged.find("Ignore ShadingPattern")) << logged;
}

// Two pages filled with one tiling pattern, one of them also with a shading
// pattern.
struct TwoPages : PatternFixture {
    std::shared_ptr<DesignPage> second;
    // Initialised before the constructor body runs, which already paints both pages with it.
    std::shared_ptr<TilingPattern> checks = tiling();

    TwoPages() {
        layout(page)->SetMediaBox(Rect(0, 0, 40, 10));
        second = DesignPage::Create(design.get());
        second->SetLayout(DefaultDesignPageLayout::Create(second.get()));
        layout(second)->SetMediaBox(Rect(0, 0, 40, 10));
        design->AddPage(second);
        fill(Rect(0, 0, 40, 10), paint(checks));
        fill(Rect(0, 0, 40, 10), paint(checks), second->GetGroup());
    }
    // The cast is unchecked, so a page must have been given a DefaultDesignPageLayout before it is
    // passed in; the second page gets its own just before.
    static std::shared_ptr<DefaultDesignPageLayout> layout(const std::shared_ptr<DesignPage>& of) {
        return std::static_pointer_cast<DefaultDesignPageLayout>(of->GetLayout());
    }
};

TEST(PdfExportPatternDesign, APatternOnSeveralPagesIsWrittenOnce) {
    TwoPages f;
    auto shading = f.axial(f.rgb(), Fixture::ramp({1, 0, 0}, {0, 0, 1}));
    shading->SetCoords({0, 0, 40, 0});
    f.fill(Rect(0, 0, 40, 5), f.paint(f.shadingPattern(shading)), f.second->GetGroup());
    auto document = DesignConverter(1).Convert(*f.design);
    // One entry for the tiling pattern shared by both pages and one for the shading pattern on the
    // second.
    ASSERT_EQ(2u, document->GetPatterns().size());
    const std::string name = f.writtenReference(document, *f.checks)->MakeResourceName("PT");
    auto pages = document->GetCatalog()->GetPages()->GetKids();
    for (const auto& kid : pages) {
        std::shared_ptr<PDF::Object> object = kid;
        auto written = PDF::ObjectCast<PDF::Page>(object);
        ASSERT_TRUE(written);
        // The same name must work on every page, since it is derived from the one reference they
        // share.
        EXPECT_TRUE(written->GetResource(name, "Pattern")) << name;
    }
}

TEST(PdfExportPatternDesign, CellsFormsAndMasksWaitForWhatTheyDrawWith) {
    PatternFixture f;
    // A cell that draws a form, a form that paints with another pattern,
    // the pattern's cell under a soft mask that draws a form again.
    auto innerForm = DesignGroup::Create(3);
    f.fill(Rect(0, 0, 5, 5), f.black(), innerForm);
    auto mask = DesignTransparencyGroup::Create();
    mask->AddObject(innerForm);
    // The mask is registered with the design as well as set on the path that uses it.
    f.design->AddSoftMask(mask);
    auto maskedCell = DesignGroup::Create(0);
    std::shared_ptr<Path> masked = f.fill(Rect(0, 0, 5, 5), f.black(), maskedCell);
    masked->GetPathStyle().softMaskKind = 2;
    masked->GetPathStyle().softMask = mask;
    auto inner = f.tiling(1, maskedCell);
    auto form = DesignGroup::Create(3);
    f.fill(Rect(0, 0, 10, 10), f.paint(inner), form);
    auto outerCell = DesignGroup::Create(0);
    outerCell->AddObject(form);
    auto outer = f.tiling(1, outerCell);
    // The page starts a chain: outer cell, form, inner pattern, masked path, mask, inner form.
    // Each link must be written before the one that names it, so the converter has to work from
    // the far end back, and still end with just two patterns and one mask.
    f.fill(Rect(0, 0, 40, 40), f.paint(outer));

    auto document = DesignConverter(1).Convert(*f.design);
    EXPECT_EQ(2u, document->GetPatterns().size());
    EXPECT_EQ(1u, document->GetSoftMasks().size());
}

TEST(PdfExportPatternDesign, AShadingPatternsOwnSoftMaskIsWrittenForIt) {
    PatternFixture f;
    auto mask = DesignTransparencyGroup::Create();
    f.fill(Rect(0, 0, 5, 5), ProcessorTest::colorOf(f.gray(), {1}), mask);
    f.design->AddSoftMask(mask);
    auto shading = f.axial(f.rgb(), Fixture::ramp({1, 0, 0}, {0, 0, 1}));
    shading->SetCoords({0, 0, 40, 0});
    auto pattern = f.shadingPattern(shading);
    pattern->GetExtGState().softMaskKind = 1;
    // No path uses this mask directly; the pattern's graphics state is the only way the converter
    // can come across it.
    pattern->GetExtGState().softMask = mask;
    f.fill(Rect(0, 0, 40, 40), f.paint(pattern));

    auto document = DesignConverter(1).Convert(*f.design);
    ASSERT_EQ(1u, document->GetSoftMasks().size());
    // DesignConverter returns a document of its own, so the fixture's written(), which reads the
    // context's document, can't be used here.
    auto written = PDF::ObjectCast<PDF::Dictionary>(
        PDF::DocumentObject::Resolve(f.writtenReference(document, *pattern)));
    ASSERT_TRUE(written);
    auto extGState = PDF::ObjectCast<PDF::Dictionary>(written->Get("ExtGState", true, false));
    ASSERT_TRUE(extGState);
    auto smask = PDF::ObjectCast<PDF::Dictionary>(extGState->Get("SMask", true, false));
    ASSERT_TRUE(smask);
    EXPECT_EQ(show(document->GetSoftMasks()[0]->GetObject()), show(smask->Get("G", false, false)));
}

TEST(PdfExportPatternDesign, ACellPaintingWithItsOwnPatternFails) {
    PatternFixture f;
    auto content = DesignGroup::Create(0);
    auto pattern = f.tiling(1, content);
    // The group is filled only after the pattern exists, which is what lets the cell paint with
    // its own pattern. While that cell is being written the pattern isn't registered yet, so the
    // lookup fails with the message for an unwritten pattern instead of recursing.
    f.fill(Rect(0, 0, 5, 5), f.paint(pattern), content);
    f.fill(Rect(0, 0, 40, 40), f.paint(pattern));
    EXPECT_EQ("Can't get PDF pattern " + pattern->GetGlobalResourceID(),
              messageOf([&] { DesignConverter(1).Convert(*f.design); }));
}

// Rendered: tiles of a black 5 x 5 square in 10 x 10 cells, the left half
// coloured, the right half uncoloured at grey 0.5.
TEST(PdfExportPatternFile, TilesRenderInTheirColours) {
    PatternFixture f;
    std::static_pointer_cast<DefaultDesignPageLayout>(f.page->GetLayout())->SetMediaBox(Rect(0, 0, 40, 20));
    f.fill(Rect(0, 0, 20, 20), f.paint(f.tiling(1)));
    f.fill(Rect(20, 0, 40, 20), f.paint(f.tiling(2), 0.5f));
    const std::string path = VytTest::TempDir() + "/tiles.pdf";
    PDF::DocumentGenerator::GenerateFile(DesignConverter(1).Convert(*f.design), path);

    std::string output;
    // A missing qpdf makes the test fail, while a missing pdftoppm only skips the rendering part.
    ASSERT_EQ(0, run("qpdf --check '" + path + "'", output)) << output;
    if (run("command -v pdftoppm", output) != 0)
        GTEST_SKIP() << "pdftoppm is not installed";
    const std::string image = VytTest::TempDir() + "/tiles";
    // At 72 dpi a point is one pixel, so the 40 x 20 page becomes 40 x 20 grey bytes.
    ASSERT_EQ(0, run("pdftoppm -gray -r 72 -singlefile '" + path + "' '" + image + "'", output)) << output;
    const std::string pixels = fileText(image + ".pgm");
    ASSERT_GT(pixels.size(), 40u * 20u);
    // The raster is the last 800 bytes of the PGM file, so the header before it needn't be parsed.
    const std::string raster = pixels.substr(pixels.size() - 40 * 20);
    // Rows run top down; the squares sit at the bottom left of each cell.
    auto at = [&](int x, int y) { return int(static_cast<unsigned char>(raster[(19 - y) * 40 + x])); };
    // (2, 2) and (12, 12) lie 2 units into a cell, inside its 5 x 5 square; (7, 7) lies outside it
    // and shows the white page. The tolerance of 8 allows for rounding in the renderer.
    EXPECT_NEAR(0, at(2, 2), 8);
    EXPECT_NEAR(0, at(12, 12), 8);
    EXPECT_NEAR(255, at(7, 7), 8);
    // Grey 0.5 is 127.5 of 255. The uncoloured cell's content is black as well, so a result near
    // 128 shows that the tint decides and not the colour inside the cell.
    EXPECT_NEAR(128, at(22, 2), 8);
    EXPECT_NEAR(128, at(32, 12), 8);
    EXPECT_NEAR(255, at(27, 7), 8);
}

} // namespace
