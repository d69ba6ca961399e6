/*
 * Interprets content text and inspects the paths and groups it leaves in the page group, mostly as
 * text dumps. The graphics state, current path and clip path live in the fixture's context and
 * carry over from one convert call to the next, so loops reset what a case could leave behind.
 * Some checks call the path, paint and clip processors directly, and one test imports a page from
 * a whole file to follow extended graphics state. The last two tests compare style addresses to
 * prove that paths or groups made under equal state share one style until one of them is changed.
 */
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Pdf/From/ClipPathCommandProcessor.h"
#include "imaging/Converter/Pdf/From/ContentConverter.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Converter/Pdf/From/PathCommandProcessor.h"
#include "imaging/Converter/Pdf/From/PathPaintCommandProcessor.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/FontManagement/FontManager.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Resources.h"
#include "pdf/Document/SoftMask.h"

#include "ImportTestSupport.h"
#include "PageContentFixture.h"
#include "PathDump.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using ImportTest::mentions;
using ImportTest::thrown;
using ZRN::DesignGroup;
using ZRN::ConverterFromPDF::ClipPathCommandProcessor;
using ZRN::ConverterFromPDF::Context;
using ZRN::ConverterFromPDF::ContentConverter;
using ZRN::ConverterFromPDF::PathCommandProcessor;
using ZRN::ConverterFromPDF::PathPaintCommandProcessor;

namespace {

// A page's content interpreted with every processor import has; fill and
// stroke start black on the grey space, so that what painting empties shows.
struct PdfImportPaths : ::testing::Test, ImportTest::PageContent {
    // Initialize comes before UseColors, which asks the manager for DeviceGray at once to reset
    // the graphics state.
    PdfImportPaths() {
        colors->Initialize("", "", "");
        UseColors(colors);
    }
    std::string paths() const { return ImportTest::DumpPaths(*page); }
    // The path the n-th placed object holds.
    std::shared_ptr<ZRN::Path> placed(size_t index) const {
        // Counts the children of the page group, where a group takes an index as well. An index
        // past the end throws, and a child that is not an object holding a path gives null.
        auto object = std::dynamic_pointer_cast<ZRN::DesignObject>(page->GetChildren().at(index));
        return object ? std::dynamic_pointer_cast<ZRN::Path>(object->GetObject()) : nullptr;
    }

    std::shared_ptr<ZRN::ColorManager> colors = ZRN::ColorManager::Create();
};

} // namespace

TEST_F(PdfImportPaths, SegmentsAndPaintingStyles) {
    struct Case {
        const char* content;
        const char* dump;
    };
    // The curves show how short forms are filled in: v takes the current point (5, 6) as its first
    // control point, and y uses its end point (13, 14) also as the second. The starred operators
    // give rule 1 and the others rule 0; s, b and b* close the path before painting. With n the
    // path is still placed, painted with nothing. In the last case the translation by 50 is
    // already applied in the dump.
    const Case cases[] = {
        {"10 10 m 20 10 l 20 20 l h S", "stroke rule 0 lw 1.00: M 10.00 10.00 L 20.00 10.00 L 20.00 20.00 h\n"},
        {"0 0 100 50 re f",
         "fill rule 0 lw 1.00: M 0.00 0.00 L 100.00 0.00 L 100.00 50.00 L 0.00 50.00 h\n"},
        {"0 0 m 1 2 3 4 5 6 c 7 8 9 10 v 11 12 13 14 y F",
         "fill rule 0 lw 1.00: M 0.00 0.00 C 1.00 2.00 3.00 4.00 5.00 6.00 C 5.00 6.00 7.00 8.00 9.00 10.00 "
         "C 11.00 12.00 13.00 14.00 13.00 14.00\n"},
        {"0 0 m 1 0 l s", "stroke rule 0 lw 1.00: M 0.00 0.00 L 1.00 0.00 h\n"},
        {"0 0 m 1 0 l f*", "fill rule 1 lw 1.00: M 0.00 0.00 L 1.00 0.00\n"},
        {"0 0 m 1 0 l B", "fill+stroke rule 0 lw 1.00: M 0.00 0.00 L 1.00 0.00\n"},
        {"0 0 m 1 0 l B*", "fill+stroke rule 1 lw 1.00: M 0.00 0.00 L 1.00 0.00\n"},
        {"0 0 m 1 0 l b", "fill+stroke rule 0 lw 1.00: M 0.00 0.00 L 1.00 0.00 h\n"},
        {"0 0 m 1 0 l b*", "fill+stroke rule 1 lw 1.00: M 0.00 0.00 L 1.00 0.00 h\n"},
        {"0 0 m 1 0 l n", "none rule 0 lw 1.00: M 0.00 0.00 L 1.00 0.00\n"},
        // A second m starts a subpath of the same path.
        {"0 0 m 1 0 l 5 5 m 6 5 l 3 w S", "stroke rule 0 lw 3.00: M 0.00 0.00 L 1.00 0.00 M 5.00 5.00 L 6.00 5.00\n"},
        // h, painting and clipping without a path do nothing; so does a second S.
        {"h S W n 0 0 m S S", "stroke rule 0 lw 1.00: M 0.00 0.00\n"},
        {"q 1 0 0 1 50 50 cm 0 0 10 10 re f Q",
         "fill rule 0 lw 1.00: M 50.00 50.00 L 60.00 50.00 L 60.00 60.00 L 50.00 60.00 h\n"},
    };
    for (const Case& c : cases) {
        // All cases write to the same page, so the paths of the case before have to go first.
        page->GetChildren().clear();
        // One case sets the width to 3 outside q and Q, which would otherwise last into the cases
        // after it.
        context.GetGraphicsState().GetPathStyle().lineWidth = 1;
        convert(c.content);
        EXPECT_EQ(c.dump, paths()) << c.content;
        // Painting, n included, ends the current path. A path left over would be continued by the
        // next case.
        EXPECT_EQ(nullptr, context.GetCurrentPath()) << c.content;
    }
}

TEST_F(PdfImportPaths, TaggedMarkedContentTagsTheFirstPathAndGroup) {
    // One tag covers two paths with a group between them. It goes to the first path and to the
    // first group, and neither the path inside the group nor the second path on the page gets it.
    convert("/XXQvtdTagA BMC 0 0 1 1 re f q 0 0 2 2 re f Q 0 0 3 3 re f EMC");
    const std::string identity = "[1.00 0.00 0.00 1.00 0.00 0.00]";
    EXPECT_EQ("path " + identity + " tag A\ngroup 0 " + identity + " tag A\n  path " + identity + "\npath " +
                  identity + "\n",
              ImportTest::DumpContent(*page));
}

TEST_F(PdfImportPaths, BadOperandsFailAndKeepWhatWasAppended) {
    struct Case {
        const char* content;
        const char* message;
    };
    // The first four operators continue a path and fail because none was begun. The next ones have
    // a path, or need none as with m and re, but get the wrong number of operands. The last has
    // the right number but a name in place of a coordinate.
    const Case cases[] = {
        {"10 10 l", "Null current path [l]"},
        {"1 2 3 4 5 6 c", "Null current path [c]"},
        {"1 2 3 4 v", "Null current path [v]"},
        {"1 2 3 4 y", "Null current path [y]"},
        {"0 0 m 10 10 20 20 c", "Invalid parameters for CurveTo"},
        {"0 0 m 1 l", "Invalid parameters for LineTo"},
        {"0 0 m 1 2 3 v", "Invalid parameters for LCurveTo"},
        {"0 0 m 1 2 3 y", "Invalid parameters for RCurveTo"},
        {"0 m", "Invalid parameters for MoveTo"},
        {"1 2 3 re", "Invalid parameters for Rect"},
        {"0 0 m /x 1 l", "Can't be converted to float"},
    };
    for (const Case& c : cases) {
        // A case that fails after its m leaves that path in the context, so it is cleared before
        // the next one.
        context.SetCurrentPath(nullptr);
        EXPECT_TRUE(mentions(thrown([&] { convert(c.content); }), c.message)) << c.content;
    }

    // Called without the content converter, to see what ProcessCommand reports for single
    // operations.
    PathCommandProcessor processor(&context);
    context.SetCurrentPath(nullptr);
    auto run = [&](const std::string& text) {
        bool begun = false;
        auto content = ImportTest::ParseContent(text, nullptr, nullptr);
        // The call stands left of the || on purpose: with begun first, the operations after a
        // reported path would be skipped and their segments would be missing.
        for (const auto& operation : content->GetOperations())
            begun = processor.ProcessCommand(*operation).begun || begun;
        return begun;
    };
    EXPECT_TRUE(run("0 0 m"));
    // The second m and the re add subpaths to the path already under way, so neither counts as a
    // new one.
    EXPECT_FALSE(run("1 1 l 2 2 m 0 0 1 1 re h")) << "a new path is reported once";
    EXPECT_THROW(run("3 3 l 4 c"), CommonUtils::Exception);
    // The first two runs leave nine segments: m, l and m give three, re gives five (a move, three
    // lines and a close), and h one. The l before the failing c adds the tenth, while c itself
    // adds nothing.
    EXPECT_EQ(10u, context.GetCurrentPath()->GetSegments().size()) << "the segments before stay";

    // The operator f belongs to painting, so both the path and the clip processor must refuse it,
    // and W is refused by the painting processor.
    auto other = PDF::Operation::Create(nullptr, "f");
    EXPECT_TRUE(mentions(thrown([&] { processor.ProcessCommand(*other); }), "Invalid path command"));
    auto notPaint = PDF::Operation::Create(nullptr, "W");
    EXPECT_TRUE(mentions(thrown([&] { PathPaintCommandProcessor(&context).ProcessCommand(*notPaint); }),
                         "Invalid path paint command"));
    EXPECT_TRUE(mentions(thrown([&] { ClipPathCommandProcessor(&context).ProcessCommand(*other); }),
                         "Invalid clip path command"));
}

TEST_F(PdfImportPaths, AClipPathIsPlacedOnceAndOnlyItCarriesTheClipMark) {
    // W and W* only mark the current path; the painting operator after them places it, even if
    // that is n. The second path is filled without a mark, which shows that the first mark does
    // not carry over. The third has clip rule 1 from W* next to painting rule 0, so the two rules
    // are kept apart.
    convert("0 0 100 100 re W n 0 0 10 10 re f 5 5 m 6 6 l W* S");
    EXPECT_EQ("none rule 0 clip 0 lw 1.00: M 0.00 0.00 L 100.00 0.00 L 100.00 100.00 L 0.00 100.00 h\n"
              "fill rule 0 lw 1.00: M 0.00 0.00 L 10.00 0.00 L 10.00 10.00 L 0.00 10.00 h\n"
              "stroke rule 0 clip 1 lw 1.00: M 5.00 5.00 L 6.00 6.00\n",
              paths());
    // The state's clip path stays until Q; its mark was cleared by painting.
    EXPECT_EQ(placed(2), context.GetGraphicsState().GetClipPath());
    EXPECT_FALSE(context.GetGraphicsState().GetPathStyle().clip);
    // The new clip path holds inside q and Q, and Q brings back the earlier one. The index 2 still
    // fits because new children go to the end.
    convert("q 0 0 1 1 re W n Q");
    EXPECT_EQ(placed(2), context.GetGraphicsState().GetClipPath());
}

// The extended state of one gs lasts for every path painted under it, not
// only the first: blend mode, soft mask and intent stay until Q.
TEST(PdfImportPathsInFiles, ExtendedStateLastsForEveryPathUntilRestore) {
    // The extra objects are numbered from 100: GS1, then the mask's form at 101, then GS2. GS2
    // sets the soft mask alone, so the blend mode and intent of GS1 must survive it. The last fill
    // comes after Q.
    const std::string bytes = ImportTest::SmallPdf(
        {{"/MediaBox [0 0 100 100] /Resources <</ExtGState <</GS1 100 0 R /GS2 102 0 R>>>>",
          "q /GS1 gs 0 0 10 10 re f 0 0 5 5 re f /GS2 gs 0 0 1 1 re f Q 0 0 2 2 re f"}},
        {"<</Type /ExtGState /BM /Multiply /RI /Saturation /SMask <</S /Luminosity /G 101 0 R>>>>",
         "<</Type /XObject /Subtype /Form /BBox [0 0 1 1] /Group <</S /Transparency>> /Length 0>>\nstream\n\n"
         "endstream",
         "<</Type /ExtGState /SMask /None>>"});
    auto document = ImportTest::ReadPdf(bytes);
    ASSERT_TRUE(document);
    // The None entry of GS2 adds no mask to the document's list.
    ASSERT_EQ(1u, document->GetSoftMasks().size());
    // The mask's group as the driver registers it.
    auto design = ZRN::Design::Create();
    design->SetColorManager(ZRN::ColorManager::Create());
    design->SetFontManager(ZRN::FontManager::Create());
    auto maskGroup = ZRN::DesignSoftMaskGroup::Create();
    design->AddSoftMask(maskGroup);
    // This id ties the document's mask to the group in the design. It has to be set before the
    // page is converted, since the gs operator finds the group through it.
    document->GetSoftMasks()[0]->SetId(maskGroup->GetId());

    auto designPage = ZRN::ConverterFromPDF::DesignConverter().ConvertPage(design, document, 0);
    // Styles are copied in painting order: two fills under GS1, one after GS2, and one after Q.
    std::vector<ZRN::PathStyle> styles;
    ImportTest::WalkPaths(*designPage->GetGroup(), ZRN::Matrix(),
                          [&](const ZRN::Path& path, const ZRN::Matrix&) { styles.push_back(path.GetPathStyle()); });
    ASSERT_EQ(4u, styles.size());
    const auto expectedMask = design->GetSoftMask(document->GetSoftMasks()[0]->GetId());
    ASSERT_TRUE(expectedMask);
    // The third path is included: turning the mask off changes its kind but leaves the blend mode,
    // the intent and the pointer to the mask group.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ("Multiply", styles[i].blendMode) << i;
        EXPECT_EQ("Saturation", styles[i].renderingIntent) << i;
        EXPECT_EQ(expectedMask, styles[i].softMask) << i;
    }
    EXPECT_EQ(2, styles[0].softMaskKind);
    EXPECT_EQ(2, styles[1].softMaskKind);
    EXPECT_EQ(0, styles[2].softMaskKind) << "SMask None turns the mask off and keeps the group";
    EXPECT_EQ("Normal", styles[3].blendMode) << "Q ends it";
    EXPECT_EQ(nullptr, styles[3].softMask);
    EXPECT_TRUE(styles[0].HasTransparency());
}

TEST_F(PdfImportPaths, PathsPaintedAlikeShareOneStyleUntilOneChanges) {
    // Two fills alike, a fill in another line width, a stroke, and a fill
    // alike the first two after them.
    convert("0 0 10 10 re f 20 0 10 10 re f 2 w 40 0 10 10 re f 0 0 m 5 5 l S 1 w 60 0 10 10 re f");
    // Addresses are kept instead of copies, because sharing means being the same object. The page
    // holds the paths, so the pointers stay valid.
    std::vector<const ZRN::PathStyle*> styles;
    for (size_t i = 0; i < 5; ++i) {
        // A pointer to const selects the reading form of GetPathStyle. The writing form gives the
        // path a style of its own, so asking through it would undo the sharing under test.
        std::shared_ptr<const ZRN::Path> path = placed(i);
        ASSERT_TRUE(path) << i;
        styles.push_back(&path->GetPathStyle());
    }
    EXPECT_EQ(styles[0], styles[1]);
    // The wider fill and the stroke have styles of their own. The last fill, painted once the
    // width is back at 1, gets the first style again although two others came in between.
    EXPECT_NE(styles[0], styles[2]);
    EXPECT_NE(styles[2], styles[3]);
    EXPECT_EQ(styles[0], styles[4]);
    EXPECT_EQ(2.0f, styles[2]->lineWidth);
    // A stroke carries no fill colour, so its style differs from the fill before it although both
    // have width 2.
    EXPECT_TRUE(styles[3]->fillColor.IsEmpty());

    // Changing one path's colour leaves the others that shared its style.
    placed(1)->GetPathStyle().fillColor = ZRN::ColorInstance();
    // Read through a const reference again, so that looking at the path does not separate it from
    // anything further.
    const ZRN::Path& changed = *placed(1);
    EXPECT_TRUE(changed.GetPathStyle().fillColor.IsEmpty());
    EXPECT_FALSE(styles[0]->fillColor.IsEmpty());
    EXPECT_EQ(styles[0], &std::as_const(*placed(4)).GetPathStyle());
    // The second path has lost its only colour and dumps as none. The first and last, which shared
    // its style before, are still filled.
    EXPECT_EQ("fill rule 0 lw 1.00: M 0.00 0.00 L 10.00 0.00 L 10.00 10.00 L 0.00 10.00 h\n"
              "none rule 0 lw 1.00: M 20.00 0.00 L 30.00 0.00 L 30.00 10.00 L 20.00 10.00 h\n"
              "fill rule 0 lw 2.00: M 40.00 0.00 L 50.00 0.00 L 50.00 10.00 L 40.00 10.00 h\n"
              "stroke rule 0 lw 2.00: M 0.00 0.00 L 5.00 5.00\n"
              "fill rule 0 lw 1.00: M 60.00 0.00 L 70.00 0.00 L 70.00 10.00 L 60.00 10.00 h\n",
              paths());
}

TEST_F(PdfImportPaths, GroupsSavedAlikeShareOneStyleUntilOneChanges) {
    // Two groups begun in one state, and a third after the line width changed.
    convert("q 0 0 1 1 re f Q q 0 0 2 2 re f Q 3 w q 0 0 3 3 re f Q");
    // Each q opens a group that takes the style of the state at that point, so the width 3 set
    // before the third q shows up in the third group alone.
    std::vector<std::shared_ptr<DesignGroup>> groups;
    for (size_t i = 0; i < 3; ++i) {
        groups.push_back(std::dynamic_pointer_cast<DesignGroup>(page->GetChildren().at(i)));
        ASSERT_TRUE(groups.back()) << i;
    }
    // Reading goes through as_const for all groups, since the writing access would split the
    // shared style before it is compared.
    const ZRN::PathStyle* first = &std::as_const(*groups[0]).GetPathStyle();
    EXPECT_EQ(first, &std::as_const(*groups[1]).GetPathStyle());
    EXPECT_NE(first, &std::as_const(*groups[2]).GetPathStyle());
    EXPECT_EQ(3.0f, std::as_const(*groups[2]).GetPathStyle().lineWidth);

    // Changing one group's style leaves the other that shared it.
    groups[1]->GetPathStyle().blendMode = "Multiply";
    EXPECT_EQ("Multiply", std::as_const(*groups[1]).GetPathStyle().blendMode);
    EXPECT_EQ(first, &std::as_const(*groups[0]).GetPathStyle());
    // Read through the old address: the shared style itself was not written to, so the first group
    // keeps its blend mode.
    EXPECT_EQ("Normal", first->blendMode);
    // Asks the holders of the styles directly, so the split is confirmed by their own record as
    // well as by the differing values.
    EXPECT_FALSE(groups[0]->GetSharedPathStyle().SharesWith(groups[1]->GetSharedPathStyle()));
}
