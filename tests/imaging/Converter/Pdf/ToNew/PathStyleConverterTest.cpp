/*
 * Checks that PathStyleConverter writes only the settings that differ from the graphics state
 * already written, and which ExtGState dictionaries it selects. Styles are converted in turn into
 * one target, and the state kept in the context between those calls decides what each one adds.
 * The tests then compare the operators, or follow the gs names into the target's resources to
 * compare the dictionaries. The last test takes two pages through a real file: qpdf checks it, the
 * reader loads it again, and pdftoppm renders it where it is installed.
 */
#include "ExportTestSupport.h"

#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "imaging/Converter/Pdf/ToNew/PathStyleConverter.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Generating/DocumentGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>

using namespace ExportTest;
using ZRN::ConverterToPDFNew::PathStyleConverter;

namespace {

// Styles written one after another into one target, and what they write.
struct StyleCase {
    const char* name;
    std::function<std::vector<PathStyle>(Fixture&)> styles;
    const char* expected;
};

PathStyle red(Fixture& f) {
    PathStyle style;
    style.fillColor = ProcessorTest::colorOf(f.rgb(), {1, 0, 0});
    return style;
}

PathStyle dashed() {
    PathStyle style;
    style.dashArray = {3, 2};
    return style;
}

// The style part of a content: colours are the colour operators' business
// and left out; ExtGState names differ by object number and show as GS.
std::string styleOf(const PDF::Content& content) {
    std::string kept;
    for (const std::shared_ptr<PDF::Operation>& operation : content.GetOperations()) {
        const std::string& op = operation->GetName();
        // Only these four are dropped. A colour written with another operator, such as rg or k,
        // would stay in the text and fail the case.
        if (op == "cs" || op == "CS" || op == "scn" || op == "SCN")
            continue;
        kept += op;
        for (const std::shared_ptr<PDF::Object>& operand : operation->GetOperands())
            kept += " " + show(operand);
        kept += "\n";
    }
    // With the numbers gone a case shows how often a dictionary is selected, but not which one.
    // Tests that need to tell dictionaries apart compare the operands themselves.
    return std::regex_replace(kept, std::regex("/GS[0-9]+_0"), "/GS");
}

const StyleCase styleCases[] = {
    {"the default style writes nothing", [](Fixture&) { return std::vector<PathStyle>{PathStyle()}; }, ""},
    {"two red paths write no style beyond their colour",
     [](Fixture& f) { return std::vector<PathStyle>{red(f), red(f)}; }, ""},
    {"width 2 after width 1 is the width alone",
     [](Fixture&) {
         // Width 1 is where the graphics state starts, so the default style before this one writes
         // nothing and only the change to 2 shows.
         PathStyle wide;
         wide.lineWidth = 2;
         return std::vector<PathStyle>{PathStyle(), wide};
     },
     "w 2\n"},
    {"a dash after a solid line is written once, and a solid line again clears it",
     [](Fixture&) { return std::vector<PathStyle>{PathStyle(), dashed(), dashed(), PathStyle()}; },
     "d [3 2] 0\nd [] 0\n"},
    {"a new phase alone rewrites the dash",
     [](Fixture&) {
         // The array and the phase are operands of the same d, so a change of phase has to repeat
         // the array.
         PathStyle shifted = dashed();
         shifted.dashPhase = 1;
         return std::vector<PathStyle>{dashed(), shifted};
     },
     "d [3 2] 0\nd [3 2] 1\n"},
    {"cap, join, miter limit and flatness as their operators",
     [](Fixture&) {
         // The style is converted twice but each operator is expected once, since the second time
         // nothing differs.
         PathStyle style;
         style.lineCap = 1;
         style.lineJoin = 2;
         style.miterLimit = 10;
         style.flatness = 0.5f;
         return std::vector<PathStyle>{style, style};
     },
     // Flatness is an ExtGState entry too, but "i" has already set it.
     "J 1\nj 2\nM 10\ni 0.5\n"},
    {"an intent is written as ri",
     [](Fixture&) {
         PathStyle style;
         style.renderingIntent = "Perceptual";
         return std::vector<PathStyle>{style, style};
     },
     "ri /Perceptual\n"},
    {"an empty intent is the default one",
     [](Fixture&) {
         PathStyle style;
         // The cleared string counts as equal to the default intent, so neither ri nor gs may
         // appear.
         style.renderingIntent.clear();
         return std::vector<PathStyle>{style};
     },
     ""},
    {"alpha, default and alpha again select two dictionaries three times",
     [](Fixture&) {
         // Of the four styles, the first selects the 0.5 dictionary, the second changes nothing,
         // the default one must select another dictionary to get back to 1, and the last returns
         // to 0.5. A default style is thus silent only while no other setting is in force.
         PathStyle half;
         half.fillAlpha = 0.5f;
         return std::vector<PathStyle>{half, half, PathStyle(), half};
     },
     "gs /GS\ngs /GS\ngs /GS\n"},
    {"a soft-mask group held without a kind needs no dictionary",
     [](Fixture&) {
         PathStyle style;
         // The group alone does not switch a mask on, so the style still equals the default one.
         style.softMask = DesignSoftMaskGroup::Create();
         return std::vector<PathStyle>{style};
     },
     ""},
};

void PrintTo(const StyleCase& value, std::ostream* out) {
    *out << value.name;
}

class PdfExportPathStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(PdfExportPathStyle, WritesOnlyWhatDiffers) {
    Fixture f;
    ConverterToPDFNew::TargetScope scope(f.context, f.target);
    // A new converter is made for each style. What was already written is remembered by the
    // context, not by the converter.
    for (const PathStyle& style : GetParam().styles(f))
        PathStyleConverter(&f.context).Convert(style);
    EXPECT_EQ(GetParam().expected, styleOf(*f.target->GetContent())) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfExportPathStyle, ::testing::ValuesIn(styleCases),
                         [](const ::testing::TestParamInfo<StyleCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

// The "gs" operands of a content, in order.
std::vector<std::string> selected(const PDF::Content& content) {
    std::vector<std::string> names;
    for (const auto& operation : content.GetOperations())
        if (operation->GetName() == "gs")
            names.push_back(operation->GetOperands().at(0)->ToString());
    return names;
}

// Returns the operands themselves and not their text, because in content read back from a file
// they are dictionaries and not names.
std::vector<std::shared_ptr<PDF::Object>> selectedObjects(const PDF::Content& content) {
    std::vector<std::shared_ptr<PDF::Object>> objects;
    for (const auto& operation : content.GetOperations())
        if (operation->GetName() == "gs")
            objects.push_back(operation->GetOperands().at(0));
    return objects;
}

std::string extGStateOf(const std::shared_ptr<PDF::Page>& target, const std::string& operand) {
    // The operand is a name with its leading slash, while the resource is listed without it.
    std::shared_ptr<PDF::Object> resource = target->GetResource(operand.substr(1), "ExtGState");
    // The entry may be a reference or the dictionary itself; both end up as the dictionary's text.
    auto reference = PDF::ObjectCast<PDF::Reference>(resource);
    return reference ? show(reference->GetObject()) : show(resource);
}

TEST(PdfExportPathStyleColor, TheWrittenStateKeepsAColourUntilAnotherIsWritten) {
    Fixture f;
    ConverterToPDFNew::TargetScope scope(f.context, f.target);
    PathStyle style = red(f);
    PathStyleConverter(&f.context).Convert(style);
    // The text after the first style is the yardstick: the second, equal style must add nothing to
    // it.
    const std::string once = textOf(*f.target->GetContent());
    PathStyleConverter(&f.context).Convert(style);
    EXPECT_EQ(once, textOf(*f.target->GetContent())) << "the second red path writes its colour again";
    EXPECT_TRUE(f.context.GetGraphicsState().pathStyle.fillColor == style.fillColor);
    // An empty colour paints nothing and leaves the written one in place.
    PathStyleConverter(&f.context).Convert(PathStyle());
    EXPECT_TRUE(f.context.GetGraphicsState().pathStyle.fillColor == style.fillColor);
    // This style has a stroke colour but an empty fill colour, so only the stroke side of the
    // written state may change.
    PathStyle stroked;
    stroked.strokeColor = f.black();
    PathStyleConverter(&f.context).Convert(stroked);
    EXPECT_TRUE(f.context.GetGraphicsState().pathStyle.strokeColor == stroked.strokeColor);
}

TEST(PdfExportPathStyleExtGState, SharedByTargetsThatEachListIt) {
    Fixture f;
    PathStyle half;
    half.fillAlpha = 0.5f;
    std::vector<std::string> first;
    {
        // The enclosing block ends this scope before the second target gets its own.
        ConverterToPDFNew::TargetScope scope(f.context, f.target);
        // The default style in the middle needs its own dictionary, so the selected names run A,
        // B, A.
        for (const PathStyle& style : {half, PathStyle(), half})
            PathStyleConverter(&f.context).Convert(style);
        first = selected(*f.target->GetContent());
        ASSERT_EQ(3u, first.size());
        EXPECT_EQ(first[0], first[2]);
        EXPECT_NE(first[0], first[1]);
        // Entries at their defaults are spelled out beside the ca that differs, so selecting this
        // dictionary also replaces what an earlier one set. CA stays 1 because only the fill alpha
        // was changed: in PDF the lower-case key is for fills and the upper-case one for strokes.
        EXPECT_EQ("<</AIS false/BM /Normal/CA 1/OP false/OPM 0/RI /RelativeColorimetric/SA false/SMask /None"
                  "/Type /ExtGState/ca 0.5/op false>>",
                  extGStateOf(f.target, first[0]));
        EXPECT_EQ("<</AIS false/BM /Normal/CA 1/OP false/OPM 0/RI /RelativeColorimetric/SA false/SMask /None"
                  "/Type /ExtGState/ca 1/op false>>",
                  extGStateOf(f.target, first[1]));
    }
    // newTarget replaces f.target, and the first target's resources are still needed for the
    // comparison at the end.
    auto firstTarget = f.target;
    f.newTarget();
    // The first target ended with the 0.5 state in force, yet one gs is expected again below: a
    // new target starts from the default state, as its content cannot rely on another's.
    ConverterToPDFNew::TargetScope scope(f.context, f.target);
    PathStyleConverter(&f.context).Convert(half);
    const std::vector<std::string> second = selected(*f.target->GetContent());
    ASSERT_EQ(1u, second.size());
    EXPECT_EQ(first[0], second[0]) << "one dictionary per state in the document";
    EXPECT_EQ(extGStateOf(firstTarget, first[0]), extGStateOf(f.target, second[0]))
        << "listed in the second target's own resources";
}

// Targets written one after another, each dropped before the next is made
// (as forms are): every one lists the state its content sets.
TEST(PdfExportPathStyleExtGState, ListedByEachOfTargetsWrittenInTurn) {
    Fixture f;
    PathStyle half;
    half.fillAlpha = 0.5f;
    for (int i = 0; i < 3; ++i) {
        // Once the earlier target is freed, a new one can land at the same address. Bookkeeping by
        // address alone would then take the state for listed and leave the name without a
        // resource.
        f.newTarget();
        ConverterToPDFNew::TargetScope scope(f.context, f.target, true);
        PathStyleConverter(&f.context).Convert(half);
        const std::vector<std::string> names = selected(*f.target->GetContent());
        ASSERT_EQ(1u, names.size());
        EXPECT_NE(std::string::npos, extGStateOf(f.target, names[0]).find("/ca 0.5")) << "target " << i;
    }
}

TEST(PdfExportPathStyleExtGState, EntriesFromTheStyle) {
    Fixture f;
    ConverterToPDFNew::TargetScope scope(f.context, f.target);
    PathStyle style;
    style.overprintMode = 1;
    style.fillOverprint = true;
    style.strokeAlpha = 0.25f;
    style.alphaIsShape = true;
    style.blendMode = "Multiply";
    PathStyleConverter(&f.context).Convert(style);
    const std::vector<std::string> names = selected(*f.target->GetContent());
    // Five settings differ from the defaults, but they go out together in one dictionary and so
    // need a single gs.
    ASSERT_EQ(1u, names.size());
    // The fill overprint lands in op and the stroke alpha in CA, while their counterparts OP and
    // ca keep their defaults. Swapping the upper-case and lower-case keys would show here.
    EXPECT_EQ("<</AIS true/BM /Multiply/CA 0.25/OP false/OPM 1/RI /RelativeColorimetric/SA false/SMask /None"
              "/Type /ExtGState/ca 1/op true>>",
              extGStateOf(f.target, names[0]));
}

// One page of two half-transparent black squares and one opaque one, and a
// second page with a half-transparent square, written to a file.
struct AlphaPages : Fixture {
    std::shared_ptr<DesignPage> second;

    AlphaPages() {
        // The static cast checks nothing, so this relies on the fixture giving its page a
        // DefaultDesignPageLayout. The box has room for four squares of 10 side by side.
        std::static_pointer_cast<DefaultDesignPageLayout>(page->GetLayout())->SetMediaBox(Rect(0, 0, 40, 10));
        second = DesignPage::Create(design.get());
        auto layout = DefaultDesignPageLayout::Create(second.get());
        layout->SetMediaBox(Rect(0, 0, 40, 10));
        second->SetLayout(layout);
        design->AddPage(second);
        // The squares cover x from 0 to 30. The strip from 30 to 40 stays empty and shows the bare
        // page when it is rendered.
        filled(page->GetGroup(), 0, 0.5f);
        filled(page->GetGroup(), 10, 0.5f);
        filled(page->GetGroup(), 20, 1);
        filled(second->GetGroup(), 0, 0.5f);
    }

    // The position goes into the rectangle itself and not into a matrix, so no cm is involved. The
    // square is as high as the page.
    void filled(const std::shared_ptr<DesignGroup>& group, float x, float alpha) {
        std::shared_ptr<Path> path = Path::Create();
        path->SetSegments({PathSegment(PathSegmentRect, x, 0, 10, 10)});
        path->GetPathStyle().fillColor = black();
        path->GetPathStyle().fillAlpha = alpha;
        add(path, group);
    }
};

TEST(PdfExportPathStyleFile, WrittenDictionariesReadBackAndRender) {
    AlphaPages f;
    const std::string path = VytTest::TempDir() + "/alpha.pdf";
    PDF::DocumentGenerator::GenerateFile(ConverterToPDFNew::DesignConverter(1).Convert(*f.design), path);

    std::string output;
    // Without qpdf the test fails here, while a missing pdftoppm only skips the rendering further
    // down.
    ASSERT_EQ(0, run("qpdf --check '" + path + "'", output)) << output;
    ASSERT_EQ(0, run("qpdf --json '" + path + "'", output));
    // Page one: a dictionary at 0.5 and one back at 1; page two shares the
    // first, as every page and form does with an equal state.
    const std::regex alphaEntry("\"/ca\": ([0-9.]+)");
    std::vector<std::string> alphas;
    for (std::sregex_iterator it(output.begin(), output.end(), alphaEntry), end; it != end; ++it)
        alphas.push_back((*it)[1]);
    // The order in which the objects are listed does not matter, so the values are sorted before
    // they are compared.
    std::sort(alphas.begin(), alphas.end());
    // The two pages select a dictionary three times, twice on page one and once on page two, but
    // the file may hold only two. The pattern is case-sensitive and so leaves out the CA entries.
    EXPECT_EQ((std::vector<std::string>{"0.5", "1"}), alphas) << output;
    const std::regex noMask("\"/SMask\": \"/None\"");
    // One match is expected for each of the two dictionaries.
    EXPECT_EQ(2, std::distance(std::sregex_iterator(output.begin(), output.end(), noMask), std::sregex_iterator()))
        << output;

    ReadBack back(path);
    ASSERT_EQ(2u, back.pages.size());
    // The reader puts each page's dictionary in place of its name.
    const auto first = selectedObjects(*back.pages[0]->GetContent());
    // Three squares need only two selections, because the second one has the same alpha as the
    // first.
    ASSERT_EQ(2u, first.size()) << textOf(*back.pages[0]->GetContent());
    const auto second = selectedObjects(*back.pages[1]->GetContent());
    ASSERT_EQ(1u, second.size());
    EXPECT_EQ(show(first[0]), show(second[0]));

    // Half-transparent black on white is mid grey; the opaque square black.
    if (run("command -v pdftoppm", output) != 0)
        GTEST_SKIP() << "pdftoppm is not installed";
    // The path has no extension, since pdftoppm adds .pgm to it, and with -singlefile no page
    // number either.
    const std::string image = VytTest::TempDir() + "/alpha";
    // At 72 dots per inch a point is a pixel, so the 40 by 10 page becomes 400 pixels of one byte
    // each.
    ASSERT_EQ(0, run("pdftoppm -gray -r 72 -f 1 -l 1 -singlefile '" + path + "' '" + image + "'", output)) << output;
    const std::string pixels = fileText(image + ".pgm");
    ASSERT_GT(pixels.size(), 40u * 10u);
    // The pixels are the last 400 bytes of the file, so the header before them need not be parsed.
    const std::string raster = pixels.substr(pixels.size() - 40 * 10);
    // Reads row 5, halfway down the squares and clear of their edges. The cast matters where char
    // is signed: white would come out as -1 and not 255.
    auto at = [&](int x) { return int(static_cast<unsigned char>(raster[5 * 40 + x])); };
    // Half of black over white is 0.5 * 0 + 0.5 * 255 = 127.5. The margin of 4 leaves room for the
    // renderer's rounding.
    EXPECT_NEAR(128, at(5), 4);
    EXPECT_NEAR(128, at(15), 4);
    EXPECT_NEAR(0, at(25), 4);
    EXPECT_NEAR(255, at(35), 4);
}

} // namespace
