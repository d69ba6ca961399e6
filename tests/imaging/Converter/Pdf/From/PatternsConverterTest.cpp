/*
 * Reads small handwritten PDFs and one real file, converts their patterns and checks the tiling
 * and shading patterns that come out. The converter takes a resource the reader listed, stores the
 * result in the colour manager and writes its id back into the resource, so an empty id means not
 * converted yet. Tests enter through Convert, through GetPattern as content does, or through the
 * whole DesignConverter. They share one context, and several of them check that a conversion
 * leaves its graphics state, groups and resources as they were.
 */
#include "imaging/Converter/Pdf/From/PatternsConverter.h"

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Patterns/TilingPattern.h"
#include "imaging/ColorManagement/Shadings/AxialShading.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Converter/Pdf/From/ShadingsConverter.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Objects/Function.h"
#include "imaging/Objects/Functions/StitchingFunction.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/PageTreeNode.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Page.h"
#include "pdf/Document/Pattern.h"
#include "pdf/Document/PatternGroup.h"
#include "pdf/Document/Shading.h"

#include "PathDump.h"
#include "ResourceImportTestSupport.h"
#include "tests/imaging/FontManagement/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace ZRN;
using ZRN::ConverterFromPDF::PatternsConverter;
using ResourceImportTest::thrown;

namespace {

// A black to white ramp along x from 0 to 100. The text serves both as an object of its own and
// inlined in a pattern dictionary, which is how the tests get listed and unlisted shadings.
const char* const axial =
    "<</ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] "
    "/Function <</FunctionType 2 /Domain [0 1] /N 1 /C0 [0 0 0] /C1 [1 1 1]>>>>";

// A tiling pattern stream with the given extra entries and content.
std::string tiling(const std::string& entries, const std::string& content = "") {
    // The dictionary entries stand before the bar and the stream content after it. Extra entries
    // come last, so they can repeat a fixed key: Failures passes a second /PatternType 3 and
    // expects that value to be the one that counts.
    return "stream:/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 " + entries +
           "|" + content;
}

// Matrices are compared as text; %g drops trailing zeros, so 0.5 prints as "0.5" and 1 as "1".
std::string text(const Matrix& m) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%g %g %g %g %g %g", m.a, m.b, m.c, m.d, m.e, m.f);
    return buffer;
}

// Objects passed to ReadPage are numbered from 5: the first is object 5, the next 6, and content
// or dictionaries refer to them by those numbers.
class PdfImportPattern : public ResourceImportTest::ImportFixture {
protected:
    // Null when the reader did not list the object as a pattern; ConvertFirst and Failures rely on
    // that.
    std::shared_ptr<PDF::Pattern> ResourceOf(int number) const {
        return m_document->FindPatternByObject(Object(number));
    }
    // Goes through the id that Convert leaves on the resource, so a pattern that is made but not
    // registered in the manager would not be found.
    std::shared_ptr<ZRN::Pattern> ConvertResource(const std::shared_ptr<PDF::Pattern>& resource) {
        PatternsConverter(&m_context).Convert(resource);
        return m_manager->GetPattern(resource->GetId());
    }
    // Object 5 of a file whose objects are given, converted as the pattern
    // the reader listed for it (or one made over it, when it listed none).
    std::shared_ptr<ZRN::Pattern> ConvertFirst(const std::vector<std::string>& objects,
                                               const std::string& resources = "") {
        // Reading comes first, since the lookup below searches the document it produces.
        ReadPage(resources, objects);
        std::shared_ptr<PDF::Pattern> resource = ResourceOf(5);
        if (!resource)
            resource = PDF::Pattern::CreateFromObject(m_document.get(), Object(5));
        return ConvertResource(resource);
    }
    // A pattern of the other kind gives null as well, so one ASSERT_TRUE in a test covers both a
    // missing and a wrong result.
    std::shared_ptr<TilingPattern> Tiling(const std::vector<std::string>& objects, const std::string& resources = "") {
        return std::dynamic_pointer_cast<TilingPattern>(ConvertFirst(objects, resources));
    }
    std::shared_ptr<ShadingPattern> ShadingOf(const std::vector<std::string>& objects) {
        return std::dynamic_pointer_cast<ShadingPattern>(ConvertFirst(objects));
    }
};

} // namespace

TEST_F(PdfImportPattern, TilingEntriesAndMatrix) {
    struct Case {
        std::string entries;
        std::string matrix;
    };
    // The first case has no Matrix and must fall back to the identity; the last has unequal scales
    // and a negative offset, so swapped or dropped elements would show.
    for (const Case& c : std::vector<Case>{{"", "1 0 0 1 0 0"}, {"/Matrix [1 0 0 1 10 20]", "1 0 0 1 10 20"},
                                           {"/Matrix [2 0 0 0.5 -3 4.25]", "2 0 0 0.5 -3 4.25"}}) {
        // The numbers all differ from usual defaults and mostly from each other, so an entry read
        // from the wrong key gives a visible mismatch.
        auto pattern = Tiling({"stream:/PatternType 1 /PaintType 2 /TilingType 3 /BBox [1 2 11 22] /XStep 12 "
                               "/YStep 24.5 " + c.entries + "|"});
        ASSERT_TRUE(pattern) << c.entries;
        EXPECT_EQ(1, pattern->GetPatternType());
        EXPECT_EQ(c.matrix, text(pattern->matrix)) << c.entries;
        EXPECT_EQ(2, pattern->GetPaintType());
        EXPECT_EQ(3, pattern->GetTilingType());
        const Rect box = pattern->GetBBox();
        EXPECT_EQ((std::vector<float>{1, 2, 11, 22}), (std::vector<float>{box.x0, box.y0, box.x1, box.y1}));
        EXPECT_EQ(12.0f, pattern->GetXStep());
        EXPECT_EQ(24.5f, pattern->GetYStep());
        // The id on the resource is how later lookups find the converted pattern.
        EXPECT_FALSE(ResourceOf(5)->GetId().empty());
    }
}

// A cell without content still gets a group, so users of the pattern need not handle a missing
// one.
TEST_F(PdfImportPattern, EmptyContentGivesEmptyPlainGroup) {
    auto pattern = Tiling({tiling("")});
    ASSERT_TRUE(pattern);
    ASSERT_TRUE(pattern->GetContent());
    EXPECT_EQ(0, pattern->GetContent()->GetKind());
    EXPECT_TRUE(pattern->GetContent()->GetChildren().empty());
}

TEST_F(PdfImportPattern, ContentLandsInTheCellGroup) {
    // Each q and Q pair gives one child group, even the second pair with nothing in it, hence two
    // children.
    auto pattern = Tiling({tiling("", "q 1 0 0 1 5 5 cm Q q Q")});
    ASSERT_TRUE(pattern);
    const auto& children = pattern->GetContent()->GetChildren();
    ASSERT_EQ(2u, children.size());
    EXPECT_TRUE(std::dynamic_pointer_cast<DesignGroup>(children[0]));
    // Nothing of the cell is left open in the context.
    EXPECT_EQ(0u, m_context.GetGraphicsStateDepth());
    // A group or saved state left behind here would make later page content land inside the cell.
    EXPECT_EQ(0u, m_context.GetGroupChainDepth());
}

TEST_F(PdfImportPattern, Failures) {
    struct Case {
        std::vector<std::string> objects;
        std::string message;
    };
    // Missing, mistyped and malformed entries fail differently. For BBox, no entry gives "Bad
    // BBox", a name gives "bad cast" and three numbers give "Bad rect array". The last case refers
    // to object 7, which the file does not hold, and fails just like a pattern with no Shading at
    // all.
    const std::vector<Case> cases = {
        {{tiling("/PatternType 3")}, "Invalid PatternType"},
        {{"stream:/PaintType 1|"}, "Pattern: Bad PatternType"},
        {{"stream:/PatternType 1 /PaintType 1 /TilingType 1 /BBox /Box /XStep 1 /YStep 1|"}, "bad cast"},
        {{"stream:/PatternType 1 /PaintType 1 /TilingType 1 /XStep 1 /YStep 1|"}, "Pattern: Bad BBox"},
        {{"stream:/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1] /XStep 1 /YStep 1|"}, "Bad rect array"},
        {{tiling("/Matrix /Identity")}, "bad cast"},
        {{tiling("/Matrix [1 0 0 1 10]")}, "Bad vector for matrix"},
        {{"stream:/PatternType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1|"}, "Pattern: Bad PaintType"},
        {{"<</PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1>>"}, "Pattern not a stream"},
        {{"<</PatternType 2>>"}, "Null shading dictionary"},
        {{"<</PatternType 2 /Shading 7 0 R>>"}, "Null shading dictionary"},
    };
    for (const Case& c : cases) {
        // The message is compared whole, so rewording an exception in the converter or the reader
        // breaks this table.
        EXPECT_EQ(c.message, thrown([&] { ConvertFirst(c.objects); })) << c.objects[0];
        // A failed conversion must leave the id empty, or the resource would look converted while
        // the manager has nothing for it. Some of these objects may not be listed at all, so null
        // is allowed.
        std::shared_ptr<PDF::Pattern> resource = ResourceOf(5);
        if (resource) {
            EXPECT_TRUE(resource->GetId().empty()) << c.objects[0];
        }
    }
}

TEST_F(PdfImportPattern, ListedShadingIsReusedInlineOneConvertedOnTheSpot) {
    // Object 5 is the shading itself, 6 a pattern that refers to it and 7 a pattern with the same
    // shading written inline.
    ReadPage("", {axial, "<</PatternType 2 /Shading 5 0 R /Matrix [1 0 0 1 10 20]>>",
                  std::string("<</PatternType 2 /Shading ") + axial + ">>"});
    std::shared_ptr<PDF::Shading> listed = m_document->FindShadingByObject(Object(5));
    ASSERT_TRUE(listed);
    // Converted ahead of the pattern, so the check below can tell reuse from a second conversion.
    ConverterFromPDF::ShadingsConverter(&m_context).Convert(listed);
    std::shared_ptr<Shading> converted = m_manager->GetShading(listed->GetId());
    ASSERT_TRUE(converted);

    auto first = std::dynamic_pointer_cast<ShadingPattern>(ConvertResource(ResourceOf(6)));
    ASSERT_TRUE(first);
    EXPECT_EQ(2, first->GetPatternType());
    // Compares pointers: the pattern must share the shading already in the manager, not hold an
    // equal copy.
    EXPECT_EQ(converted, first->GetShading());
    EXPECT_EQ("1 0 0 1 10 20", text(first->matrix));

    auto inlineShading = PDF::ObjectCast<PDF::Dictionary>(DictionaryOf(7)->Get("Shading", true, false));
    // Confirms the premise of the second half: the reader does not list an inline shading, so the
    // pattern converter has to convert it itself.
    EXPECT_FALSE(m_document->FindShadingByObject(inlineShading));
    auto second = std::dynamic_pointer_cast<ShadingPattern>(ConvertResource(ResourceOf(7)));
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->GetShading());
    // The inline shading is still registered under its own id, so it can be looked up like a
    // listed one.
    EXPECT_EQ(second->GetShading(), m_manager->GetShading(second->GetShading()->GetGlobalResourceID()));
    EXPECT_EQ("1 0 0 1 0 0", text(second->matrix));
}

// The opposite order to the test above: nothing converts object 5 beforehand, so converting the
// pattern has to do it.
TEST_F(PdfImportPattern, ListedShadingNotYetConvertedIsConvertedFirst) {
    ReadPage("", {axial, "<</PatternType 2 /Shading 5 0 R>>"});
    auto pattern = std::dynamic_pointer_cast<ShadingPattern>(ConvertResource(ResourceOf(6)));
    ASSERT_TRUE(pattern);
    std::shared_ptr<PDF::Shading> listed = m_document->FindShadingByObject(Object(5));
    // The id was written to the listed resource, not just to the pattern's shading, so a later
    // walk over the shadings can find it converted.
    ASSERT_FALSE(listed->GetId().empty());
    EXPECT_EQ(m_manager->GetShading(listed->GetId()), pattern->GetShading());
}

// The record holds what the ExtGState sets on the default state, never the
// state of the content that happened to be interpreted when the pattern was
// first met, and that state is left as it was.
TEST_F(PdfImportPattern, ExtGStateRecordStartsFromTheDefaultState) {
    // CA sets the stroke alpha alone, so the stroke gets 0.5 while the fill keeps the default 1.
    auto pattern = ShadingOf({std::string("<</PatternType 2 /Shading ") + axial + " /ExtGState <</CA 0.5>>>>"});
    ASSERT_TRUE(pattern);
    const float expected = 0.5f;
    EXPECT_EQ(expected, pattern->GetExtGState().strokeAlpha);
    EXPECT_EQ(1.0f, pattern->GetExtGState().fillAlpha);

    // Met in content whose state has other alphas: the same record.
    ReadPage("", {std::string("<</PatternType 2 /Shading ") + axial + " /ExtGState <</CA 0.5>>>>"});
    // The alphas 0.25 and 0.75 differ from both the 0.5 in the file and the default 1, so a value
    // leaking either way would show in the checks below.
    PathStyle& current = m_context.GetGraphicsState().GetPathStyle();
    current.fillAlpha = 0.25f;
    current.strokeAlpha = 0.75f;
    auto met = std::dynamic_pointer_cast<ShadingPattern>(PatternsConverter(&m_context).GetPattern(Object(5)));
    ASSERT_TRUE(met);
    EXPECT_EQ(expected, met->GetExtGState().strokeAlpha);
    EXPECT_EQ(1.0f, met->GetExtGState().fillAlpha);
    // The same file gives the same id although the current state differs, so the id does not
    // depend on where the pattern was met.
    EXPECT_EQ(pattern->GetGlobalResourceID(), met->GetGlobalResourceID());
    EXPECT_EQ(0.25f, m_context.GetGraphicsState().GetPathStyle().fillAlpha);
    EXPECT_EQ(0.75f, m_context.GetGraphicsState().GetPathStyle().strokeAlpha);
}

// An unusable ExtGState costs the pattern only that record: the conversion goes on, the reason is
// logged, and the valid CA beside the bad Subtype is dropped too, which leaves the stroke alpha at
// 1.
TEST_F(PdfImportPattern, FailingExtGStateIsLeftOut) {
    auto pattern =
        ShadingOf({std::string("<</PatternType 2 /Shading ") + axial + " /ExtGState <</Subtype /Foo /CA 0.5>>>>"});
    ASSERT_TRUE(pattern);
    EXPECT_EQ(1.0f, pattern->GetExtGState().strokeAlpha);
    EXPECT_NE(std::string::npos, VytTest::LogText().find("Pattern ExtGState left out: Invalid subtype entry"));
}

TEST_F(PdfImportPattern, EntryPointConvertsListedPatternOnFirstUse) {
    ReadPage("", {tiling("", "q Q")});
    std::shared_ptr<PDF::Pattern> resource = ResourceOf(5);
    ASSERT_TRUE(resource);
    // Makes sure that the call below is what converts the pattern, not the reading of the file.
    ASSERT_TRUE(resource->GetId().empty());
    std::shared_ptr<ZRN::Pattern> used = PatternsConverter(&m_context).GetPattern(Object(5));
    ASSERT_TRUE(used);
    EXPECT_EQ(resource->GetId(), used->GetGlobalResourceID());
    // Converted once: the later walk of the list and later uses find it.
    PatternsConverter(&m_context).Convert(resource);
    // The pointer is unchanged after a second Convert, so the repeated call did not replace the
    // stored pattern.
    EXPECT_EQ(used, PatternsConverter(&m_context).GetPattern(Object(5)));
    EXPECT_EQ(used, m_manager->GetPattern(resource->GetId()));
}

TEST_F(PdfImportPattern, EntryPointUnlistedObjects) {
    // A dictionary with no PatternType is neither listed nor convertible, and it gives the same
    // error as a null object.
    ReadPage("", {"<</Kind /NotAPattern>>"});
    EXPECT_EQ("Unknown PDF Pattern", thrown([&] { PatternsConverter(&m_context).GetPattern(Object(5)); }));
    EXPECT_EQ("Unknown PDF Pattern", thrown([&] { PatternsConverter(&m_context).GetPattern(nullptr); }));

    // A shading pattern written straight into a resource dictionary is never
    // listed; it is converted where it is used.
    ReadPage("", {std::string("<</Pattern <</P0 <</PatternType 2 /Shading ") + axial + ">>>>>>"});
    // Object 5 is a resource dictionary this time, so the pattern has to be dug out of it by name.
    auto direct = DictionaryOf(5)->Get("Pattern", true, false);
    auto p0 = PDF::ObjectCast<PDF::Dictionary>(PDF::ObjectCast<PDF::Dictionary>(direct)->Get("P0", true, false));
    ASSERT_TRUE(p0);
    EXPECT_FALSE(m_document->FindPatternByObject(p0));
    auto pattern = std::dynamic_pointer_cast<ShadingPattern>(PatternsConverter(&m_context).GetPattern(p0));
    ASSERT_TRUE(pattern);
    EXPECT_TRUE(std::dynamic_pointer_cast<AxialShading>(pattern->GetShading()));
    // The second use finds the first result even though no listed resource carries its id.
    EXPECT_EQ(pattern, PatternsConverter(&m_context).GetPattern(p0));
}

// A pattern met again inside its own conversion (its cell paints with it,
// directly or through forms) gives no pattern and is not converted again;
// once that conversion is over, it converts as usual.
TEST_F(PdfImportPattern, PatternUsedInsideItsOwnConversionIsDropped) {
    ReadPage("", {tiling("", "q Q")});
    std::shared_ptr<PDF::Pattern> resource = ResourceOf(5);
    ASSERT_TRUE(resource);
    const PDF::Object* key = resource->GetDictionary().get();
    // Marks the pattern by hand as being converted, which puts the context in the state a cell
    // would meet halfway through. The key is the address of the pattern's dictionary, so the
    // resource and the object found in the file have to lead to the same dictionary.
    ASSERT_TRUE(m_context.BeginConverting(key));
    EXPECT_FALSE(PatternsConverter(&m_context).GetPattern(Object(5)));
    // Convert must skip it as well and leave the id empty, so that the pattern can still be
    // converted later.
    PatternsConverter(&m_context).Convert(resource);
    EXPECT_TRUE(resource->GetId().empty());
    EXPECT_NE(std::string::npos, VytTest::LogText().find("Pattern used inside its own content is dropped"));
    // The mark has to be removed with the same key; while it is set, GetPattern returns null for
    // this pattern.
    m_context.EndConverting(key);
    EXPECT_TRUE(PatternsConverter(&m_context).GetPattern(Object(5)));
    EXPECT_FALSE(resource->GetId().empty());
    // The successful conversion set and cleared its own mark; one left behind would make later
    // first uses drop the pattern.
    EXPECT_FALSE(m_context.IsConverting(key));
}

// A pattern converted where content first uses it leaves that content's
// interpretation as it was: resources, graphics state and its saved states,
// group chain, marked content.
TEST_F(PdfImportPattern, ContentNamingThePatternGetsItsStateBack) {
    // CS0 is named by the page and not by the cell, so it can be resolved afterwards only if the
    // page's resources are back in place.
    ReadPage("/ColorSpace <</CS0 [/ICCBased 6 0 R]>>", {tiling("", "q 2 0 0 2 0 0 cm Q"), "stream:/N 1|"});
    std::vector<std::shared_ptr<PDF::Page>> pages;
    ConverterFromPDF::DesignConverter::getAllPages(m_document->GetCatalog()->GetPages()->GetKids(), pages);
    ASSERT_EQ(1u, pages.size());
    std::shared_ptr<PDF::Page> page = pages[0];
    auto pageGroup = DesignGroup::Create(2);
    // Builds the state of a page in the middle of its content: resources, a target group, one
    // saved state, a moved matrix and one open marked content. Each has its own check after the
    // conversion.
    m_context.SetResourceProvider(page.get());
    m_context.GetGraphicsState().SetTargetGroup(pageGroup);
    m_context.PushGroup(pageGroup);
    m_context.PushGraphicsState();
    m_context.GetGraphicsState().ConcatMatrix(Matrix(1, 0, 0, 1, 30, 40));
    m_context.PushMarkedContent(ConverterFromPDF::MarkedContent(std::string("Tag")));
    // Taken after the matrix change, because that setup may have moved the target from the page
    // group to a group below it.
    const auto innerGroup = m_context.GetGraphicsState().GetTargetGroup();

    auto pattern = std::dynamic_pointer_cast<TilingPattern>(PatternsConverter(&m_context).GetPattern(Object(5)));
    ASSERT_TRUE(pattern);
    // The cell's single q and Q pair became one child, so its content really was interpreted while
    // the page state was set aside.
    EXPECT_EQ(1u, pattern->GetContent()->GetChildren().size());

    EXPECT_TRUE(m_context.GetResource("CS0", "ColorSpace"));
    EXPECT_EQ(innerGroup, m_context.GetGraphicsState().GetTargetGroup());
    EXPECT_EQ("1 0 0 1 30 40", text(m_context.GetGraphicsState().GetMatrix()));
    EXPECT_EQ(1u, m_context.GetGraphicsStateDepth());
    // The setup pushed one group itself and the rest of it opened the other; a cell group left
    // open would make it three.
    EXPECT_EQ(2u, m_context.GetGroupChainDepth());
    EXPECT_EQ(1u, m_context.GetMarkedContentDepth());
    // The page's groups received nothing of the cell.
    EXPECT_TRUE(innerGroup->GetChildren().empty());
}

TEST_F(PdfImportPattern, DriverConvertsShadingsThenPatterns) {
    // Objects 5, 6 and 7 are a shading, a pattern using it and a tiling pattern, and the whole
    // import has to convert all three without help from the test.
    ReadPage("", {axial, "<</PatternType 2 /Shading 5 0 R>>", tiling("/Matrix [1 0 0 1 10 20]", "q Q")});
    std::shared_ptr<Design> design = ConverterFromPDF::DesignConverter().Convert(m_document);
    ASSERT_TRUE(design);
    std::shared_ptr<ColorManager> manager = design->GetColorManager();
    ASSERT_EQ(1u, m_document->GetShadings().size());
    ASSERT_EQ(2u, m_document->GetPatterns().size());
    std::shared_ptr<Shading> shading = manager->GetShading(m_document->GetShadings()[0]->GetId());
    ASSERT_TRUE(shading);
    auto shadingPattern =
        std::dynamic_pointer_cast<ShadingPattern>(manager->GetPattern(ResourceOf(6)->GetId()));
    ASSERT_TRUE(shadingPattern);
    // Sharing one shading depends on shadings being registered before, or by, the conversion of
    // the patterns that refer to them.
    EXPECT_EQ(shading, shadingPattern->GetShading());
    auto tilingPattern = std::dynamic_pointer_cast<TilingPattern>(manager->GetPattern(ResourceOf(7)->GetId()));
    ASSERT_TRUE(tilingPattern);
    EXPECT_EQ("1 0 0 1 10 20", text(tilingPattern->matrix));
    EXPECT_EQ(1u, tilingPattern->GetContent()->GetChildren().size());
}

namespace {

// Joins with single spaces and no trailing one, so 0, 0.5 and 10 give "0 0.5 10"; an empty list
// gives an empty column.
std::string numbers(const std::vector<float>& values) {
    std::string out;
    for (float value : values) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", value);
        out += (out.empty() ? "" : " ") + std::string(buffer);
    }
    return out;
}

// The line qpdf_patterns.py prints for the pattern.
std::string factsOf(const ZRN::Pattern& pattern) {
    // Columns are separated by tabs and have to match the script's output to the character. The
    // tiling "" case of this file would give TILING, "1 1", "0 0 10 10", "10 10" and "1 0 0 1 0
    // 0".
    std::ostringstream line;
    if (auto tiling = dynamic_cast<const TilingPattern*>(&pattern)) {
        const Rect box = tiling->GetBBox();
        line << "TILING\t" << tiling->GetPaintType() << " " << tiling->GetTilingType() << "\t"
             << numbers({box.x0, box.y0, box.x1, box.y1}) << "\t"
             << numbers({tiling->GetXStep(), tiling->GetYStep()}) << "\t" << text(tiling->matrix);
        return line.str();
    }
    // What is not a tiling pattern is taken for a shading pattern that has its shading and colour
    // space set.
    auto shadingPattern = dynamic_cast<const ShadingPattern*>(&pattern);
    const Shading& shading = *shadingPattern->GetShading();
    line << "SHADING\t" << text(pattern.matrix) << "\t" << shading.GetShadingType() << "\t"
         << shading.GetColorSpace()->GetFamilyName() << "\t";
    if (auto axialShading = dynamic_cast<const AxialShading*>(&shading)) {
        std::string extend;
        for (bool flag : axialShading->GetExtend())
            extend += (extend.empty() ? "" : " ") + std::string(flag ? "true" : "false");
        line << numbers(axialShading->GetCoords()) << "\t" << numbers(axialShading->GetDomain()) << "\t" << extend;
    } else {
        // Other shading types leave coordinates, domain and extend empty but keep the two tabs, so
        // the function stays in the same column.
        line << "\t\t";
    }
    line << "\t";
    // Writes the function type and the number of functions a stitching function joins, 0 for other
    // types; without a function the column stays empty.
    if (const auto& function = shading.GetFunction()) {
        auto stitching = std::dynamic_pointer_cast<StitchingFunction>(function);
        line << function->GetType() << " " << (stitching ? stitching->GetFunctions().size() : 0);
    }
    return line.str();
}

} // namespace

// Every listed pattern and every pattern the tiling cells' resources name,
// against what qpdf reads in the file.
TEST_F(PdfImportPattern, RealFileAgainstQpdf) {
    if (VytTest::CommandOutput("qpdf --version 2>&1").find("qpdf") == std::string::npos)
        GTEST_SKIP() << "qpdf is missing";
    const std::string path = "shading/pdfium__bug_42271010.pdf";
    ReadCorpus(path);
    // Shadings go first, as in the full import, so listed patterns find theirs already converted.
    for (const auto& shading : m_document->GetShadings())
        ConverterFromPDF::ShadingsConverter(&m_context).Convert(shading);
    // The set sorts the lines and merges equal ones, so a pattern that is both listed and named by
    // a cell counts once, and the order of conversion does not matter. The script has to print its
    // lines in that same order.
    std::set<std::string> lines;
    for (const auto& resource : m_document->GetPatterns()) {
        lines.insert(factsOf(*ConvertResource(resource)));
        // Patterns without a cell, such as shading patterns, have no resources of their own to
        // follow.
        const auto& cell = resource->GetPatternGroup();
        if (!cell)
            continue;
        // Each step gives null when its entry is missing, and the next one passes the null on, so
        // a cell without Resources or without a Pattern entry is skipped below.
        auto resources = PDF::ObjectCast<PDF::Dictionary>(cell->GetDictionary());
        resources = resources ? PDF::ObjectCast<PDF::Dictionary>(resources->Get("Resources", true, false)) : nullptr;
        auto named = resources ? PDF::ObjectCast<PDF::Dictionary>(resources->Get("Pattern", true, false)) : nullptr;
        if (!named)
            continue;
        // These patterns need not be on the reader's list, so they go through GetPattern, which
        // converts an unlisted one where it is used.
        for (const auto& entry : named->GetEntries())
            lines.insert(factsOf(*PatternsConverter(&m_context).GetPattern(named->Get(entry.first, true, false))));
    }
    std::string ours;
    for (const std::string& line : lines)
        ours += line + "\n";
    EXPECT_EQ(VytTest::CommandOutput("python3 tests/imaging/Converter/Pdf/From/qpdf_patterns.py '../shared/corpus/" +
                                     path + "'"),
              ours);
    // Guards against a comparison that passes because both sides found nothing.
    EXPECT_EQ(2u, lines.size());
}

namespace {

// Copies the styles in drawing order, so index 0 is the first path painted; the positions of the
// paths are ignored.
std::vector<PathStyle> pathStyles(const DesignGroup& group) {
    std::vector<PathStyle> styles;
    ImportTest::WalkPaths(group, Matrix(), [&](const Path& path, const Matrix&) { styles.push_back(path.GetPathStyle()); });
    return styles;
}

} // namespace

// The cell resolves names in the pattern's own resources, also when the page
// that first uses it names something else alike, and paints grey 0 until it
// sets a colour.
TEST_F(PdfImportPattern, CellNamesAndStartingColour) {
    // The page calls DeviceCMYK CS0 and the cell calls DeviceRGB CS0. The cell fills one rectangle
    // before it sets a colour and one after, so a single import shows both the starting colour and
    // the name lookup.
    ReadPage("/ColorSpace <</CS0 /DeviceCMYK>>",
             {tiling("/Resources <</ColorSpace <</CS0 /DeviceRGB>>>>",
                     "0 0 5 5 re f /CS0 cs 1 0 0 sc 0 0 5 5 re f")});
    std::vector<std::shared_ptr<PDF::Page>> pages;
    ConverterFromPDF::DesignConverter::getAllPages(m_document->GetCatalog()->GetPages()->GetKids(), pages);
    ASSERT_EQ(1u, pages.size());
    // Puts the page's resources in force first, so that its CS0 is there to be picked up by
    // mistake.
    m_context.SetResourceProvider(pages[0].get());
    auto pattern = std::dynamic_pointer_cast<TilingPattern>(PatternsConverter(&m_context).GetPattern(Object(5)));
    ASSERT_TRUE(pattern);
    std::vector<PathStyle> styles = pathStyles(*pattern->GetContent());
    ASSERT_EQ(2u, styles.size());
    EXPECT_EQ(m_manager->GetColorSpace("DeviceGray"), styles[0].fillColor.GetColorSpace());
    EXPECT_EQ(std::vector<float>{0}, styles[0].fillColor.GetValue().components);
    // Had the page's name won, this would be DeviceCMYK.
    EXPECT_EQ(m_manager->GetColorSpace("DeviceRGB"), styles[1].fillColor.GetColorSpace());
    EXPECT_EQ((std::vector<float>{1, 0, 0}), styles[1].fillColor.GetValue().components);
}

// A cell that paints with its own pattern, directly or through a form it
// draws: the import goes through and that one use keeps the colour it had.
TEST_F(PdfImportPattern, CellPaintingWithItsOwnPattern) {
    // Selects the pattern by the name P0 and fills one rectangle with it. In both cases P0 is
    // object 5, the pattern whose cell is being read.
    const std::string selfUse = "/Pattern cs /P0 scn 0 0 5 5 re f";
    struct Case {
        std::string name;
        std::vector<std::string> objects;
    };
    // In the second case the cell only draws form 6, and the form's own resources name the
    // pattern, so the loop has to be noticed across a nested content stream.
    const std::vector<Case> cases = {
        {"directly", {tiling("/Resources <</Pattern <</P0 5 0 R>>>>", selfUse)}},
        {"through a form",
         {tiling("/Resources <</XObject <</Fm 6 0 R>>>>", "/Fm Do"),
          "stream:/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources <</Pattern <</P0 5 0 R>>>>|" +
              selfUse}},
    };
    for (const Case& c : cases) {
        // The page names P0 too, so the reader reaches the pattern from the page as well as from
        // its own cell.
        ReadPage("/Pattern <</P0 5 0 R>>", c.objects);
        std::shared_ptr<Design> design = ConverterFromPDF::DesignConverter().Convert(m_document);
        ASSERT_TRUE(design) << c.name;
        std::shared_ptr<PDF::Pattern> resource = ResourceOf(5);
        ASSERT_TRUE(resource) << c.name;
        auto pattern = std::dynamic_pointer_cast<TilingPattern>(design->GetColorManager()->GetPattern(resource->GetId()));
        ASSERT_TRUE(pattern) << c.name;
        std::vector<PathStyle> styles = pathStyles(*pattern->GetContent());
        // The rectangle is still painted; only the colour change is dropped. Its fill has no
        // pattern and keeps the single component 0 that a cell starts with.
        ASSERT_EQ(1u, styles.size()) << c.name;
        EXPECT_FALSE(styles[0].fillColor.GetPattern()) << c.name;
        EXPECT_EQ(std::vector<float>{0}, styles[0].fillColor.GetValue().components) << c.name;
        EXPECT_NE(std::string::npos, VytTest::LogText().find("Pattern used inside its own content is dropped"));
    }
}

// The same file as in the qpdf comparison, but taken through the whole import, so it also checks
// that the cell's content uses the converted shading pattern.
TEST_F(PdfImportPattern, RealFileImportsWhole) {
    auto document = ImportTest::ReadPdfFile("../shared/corpus/shading/pdfium__bug_42271010.pdf");
    ASSERT_TRUE(document);
    std::shared_ptr<Design> design = ConverterFromPDF::DesignConverter().Convert(document);
    ASSERT_TRUE(design);
    // Only the tiling pattern is listed; the shading pattern is reached through the cell that
    // paints with it, which means it is converted at that use.
    ASSERT_EQ(1u, document->GetPatterns().size());
    auto tilingPattern =
        std::dynamic_pointer_cast<TilingPattern>(design->GetColorManager()->GetPattern(document->GetPatterns()[0]->GetId()));
    ASSERT_TRUE(tilingPattern);
    // The cell paints one rectangle with the axial shading pattern.
    std::vector<PathStyle> styles = pathStyles(*tilingPattern->GetContent());
    ASSERT_EQ(1u, styles.size());
    auto shadingPattern = std::dynamic_pointer_cast<ShadingPattern>(styles[0].fillColor.GetPattern());
    ASSERT_TRUE(shadingPattern);
    EXPECT_TRUE(std::dynamic_pointer_cast<AxialShading>(shadingPattern->GetShading()));
}
