/*
 * Parses short pieces of content text, hands each operation to GSCommandProcessor and checks what
 * it did to the Context: matrix, path style, graphics state stack, group chain and open text. The
 * fixture keeps one context for the whole test, so several runs in one test build on each other
 * unless the test resets the style. Tables of bad operands pair a piece of content with part of
 * the message expected.
 */
#include "imaging/Converter/Pdf/From/GSCommandProcessor.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/Document/Operation.h"
#include "imaging/Objects/TextSpan.h"

#include "ImportTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

using ImportTest::mentions;
using ImportTest::thrown;
using ZRN::DesignGroup;
using ZRN::ConverterFromPDF::Context;
using ZRN::ConverterFromPDF::GSCommandProcessor;

namespace {

// The content is parsed without a document or a resource provider, so a resource name stays a
// plain name, and dictionaries for gs are written directly in the content.
struct PdfImportGSCommands : ::testing::Test {
    // The page group is both the target of the graphics state and the bottom of the group chain,
    // so the chain has depth 1 while no q is open.
    PdfImportGSCommands() {
        VytTest::EnsureLog();
        context.GetGraphicsState().SetTargetGroup(page);
        context.PushGroup(page);
    }
    // Every operation of the content text, in order.
    void run(const std::string& text) {
        // Parsing is complete before the first operation runs. When an operation throws, the ones
        // before it have already taken effect and the ones after it do not run.
        auto content = ImportTest::ParseContent(text, nullptr, nullptr);
        for (const auto& operation : content->GetOperations())
            processor.ProcessCommand(*operation);
    }
    // Members are built in this order and destroyed in reverse, so the context exists before the
    // processor gets its address and outlives it.
    std::shared_ptr<DesignGroup> page = DesignGroup::Create(0);
    Context context;
    GSCommandProcessor processor{&context};
};

} // namespace

TEST_F(PdfImportGSCommands, CmAppliesTheGivenMatrixFirst) {
    run("1 0 0 1 10 20 cm 2 0 0 2 0 0 cm");
    float x = 0, y = 0;
    // The later matrix applies first: (1, 1) is scaled to (2, 2) and then moved to (12, 22). The
    // other order would give (22, 42).
    context.GetGraphicsState().GetMatrix().Transform(1, 1, x, y);
    EXPECT_FLOAT_EQ(12, x);
    EXPECT_FLOAT_EQ(22, y);
}

TEST_F(PdfImportGSCommands, CmNeedsSixNumbers) {
    struct Case {
        const char* content;
        const char* message;
    };
    const Case cases[] = {
        {"1 0 0 1 5 cm", "Bad cm operands"},
        {"1 0 0 1 5 5 5 cm", "Bad cm operands"},
        {"cm", "Bad cm operands"},
        {"1 0 0 1 /x 5 cm", "Can't be converted to float"},
    };
    // The number of operands is checked as well as their type. In the last row four good numbers
    // come before the bad one.
    for (const Case& c : cases)
        EXPECT_TRUE(mentions(thrown([&] { run(c.content); }), c.message)) << c.content;
    // None of the failures touched the matrix, not even the row that fails at its fifth operand.
    EXPECT_TRUE(context.GetGraphicsState().GetMatrix().IsIdentity());
}

// Each q saves the graphics state and opens a group inside the current one, and each Q undoes
// both. Stray operands, numbers or names, make no difference to either.
TEST_F(PdfImportGSCommands, QAndQIgnoreOperandsAndNestGroups) {
    run("2 0 0 2 0 0 cm 1 2 q /x q");
    EXPECT_EQ(2u, context.GetGraphicsStateDepth());
    // The page group plus one group for each open q.
    EXPECT_EQ(3u, context.GetGroupChainDepth());
    // The page has one child and not two, because the second q put its group inside that of the
    // first.
    ASSERT_EQ(1u, page->GetChildren().size());
    // The group took over the scale by 2 that cm had set before the q.
    EXPECT_EQ(2.0f, page->GetChildren()[0]->GetMatrix().GetValue(0));
    run("5 Q Q");
    EXPECT_EQ(0u, context.GetGraphicsStateDepth());
    EXPECT_EQ(1u, context.GetGroupChainDepth());
    EXPECT_EQ(page, context.GetGraphicsState().GetTargetGroup());
    // Straight to the processor, an unmatched Q still fails.
    EXPECT_TRUE(mentions(thrown([&] { run("Q"); }), "Restore empty graphics stack"));
}

TEST_F(PdfImportGSCommands, LineSettingsIntentAndFlatness) {
    run("2.5 w 1 J 2 j 7 M [3 2] 1 d /Perceptual ri 0.5 i");
    // A reference to the live style, so the checks after the second run see the new values.
    const ZRN::PathStyle& style = context.GetGraphicsState().GetPathStyle();
    EXPECT_FLOAT_EQ(2.5f, style.lineWidth);
    EXPECT_EQ(1, style.lineCap);
    EXPECT_EQ(2, style.lineJoin);
    EXPECT_FLOAT_EQ(7, style.miterLimit);
    EXPECT_EQ((std::vector<float>{3, 2}), style.dashArray);
    EXPECT_FLOAT_EQ(1, style.dashPhase);
    EXPECT_EQ("Perceptual", style.renderingIntent);
    EXPECT_FLOAT_EQ(0.5f, style.flatness);
    // An empty dash array is valid and brings back a solid line.
    run("[] 0 d / ri");
    EXPECT_TRUE(style.dashArray.empty());
    EXPECT_EQ("RelativeColorimetric", style.renderingIntent) << "an empty name stores the default";
}

// The count of operands is checked before their types, so "1 2 w" gets the operator's own message
// while "1.5 J", with the right count, gets the conversion message. For d and ri a wrong count and
// a wrong type of operand have different messages.
TEST_F(PdfImportGSCommands, WrongOperandsFailWithTheirOperatorsMessage) {
    struct Case {
        const char* content;
        const char* message;
    };
    const Case cases[] = {
        {"w", "Bad w operands"},
        {"1 2 w", "Bad w operands"},
        {"J", "Bad J operands"},
        {"1.5 J", "Can't be converted to int"},
        {"1 2 j", "Bad j operands"},
        {"M", "Bad M operands"},
        {"[1] d", "Bad d operands num"},
        {"3 1 d", "Bad d arr operand"},
        // The phase is read before the array is looked at.
        {"3 /x d", "Can't be converted to float"},
        {"[1 /x] 0 d", "Can't be converted to float"},
        {"ri", "Bad ri operands num"},
        {"1 ri", "Bad ri operand"},
        {"i", "Bad i operands num"},
        {"gs", "Bad gs operands num"},
        {"<<>> <<>> gs", "Bad gs operands num"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(mentions(thrown([&] { run(c.content); }), c.message)) << c.content;
}

TEST_F(PdfImportGSCommands, ExtGStateEntries) {
    // One dictionary holds all the entries, with values chosen to differ from one another where a
    // mix-up is likely, such as CA and ca. The unknown key Foo must be passed over without an
    // error.
    run("<</Type /ExtGState /LW 3 /LC 2 /LJ 1 /ML 4 /D [[5 1] 2] /OPM 1 /CA 0.25 /ca 0.5 /AIS true "
        "/BM /Multiply /RI /Saturation /TR /Identity /HT /Default /FL 9 /SA true /TK false /SM 0.02 /Foo 1>> gs");
    const ZRN::PathStyle& style = context.GetGraphicsState().GetPathStyle();
    EXPECT_FLOAT_EQ(3, style.lineWidth);
    EXPECT_EQ(2, style.lineCap);
    EXPECT_EQ(1, style.lineJoin);
    EXPECT_FLOAT_EQ(4, style.miterLimit);
    // D wraps the two operands of the d operator in an array: first the dash array, then the
    // phase.
    EXPECT_EQ((std::vector<float>{5, 1}), style.dashArray);
    EXPECT_FLOAT_EQ(2, style.dashPhase);
    EXPECT_EQ(1, style.overprintMode);
    EXPECT_FLOAT_EQ(0.25f, style.strokeAlpha);
    EXPECT_FLOAT_EQ(0.5f, style.fillAlpha);
    EXPECT_TRUE(style.alphaIsShape);
    EXPECT_EQ("Multiply", style.blendMode);
    EXPECT_EQ("Saturation", style.renderingIntent);
    EXPECT_TRUE(style.transferFunction);
    EXPECT_TRUE(style.halftone);
    // Flatness, stroke adjustment, text knockout and smoothness are kept
    // to be written back.
    EXPECT_FLOAT_EQ(9, style.flatness);
    EXPECT_TRUE(style.strokeAdjustment);
    EXPECT_FALSE(style.textKnockout);
    EXPECT_FLOAT_EQ(0.02f, style.smoothness);
}

// An array names blend modes in order of preference: readers take the
// first they know, Normal when they know none.
TEST_F(PdfImportGSCommands, BlendModeArraysTakeTheFirstKnownMode) {
    const std::pair<const char*, const char*> cases[] = {
        {"<</BM [/Multiply /Normal]>>", "Multiply"},
        {"<</BM [/NoSuchMode /Screen /Multiply]>>", "Screen"},
        {"<</BM [/NoSuchMode]>>", "Normal"},
        {"<</BM []>>", "Normal"},
    };
    for (const auto& c : cases) {
        // Each row starts from a fresh style, so the mode set by the row before cannot be taken
        // for its result.
        context.GetGraphicsState().GetPathStyle() = ZRN::PathStyle();
        run(std::string(c.first) + " gs");
        EXPECT_EQ(c.second, context.GetGraphicsState().GetPathStyle().blendMode) << c.first;
    }
}

// OP alone sets both flags, while op alone sets only the fill flag. When both are present, op
// decides for fills and OP for strokes, whichever of them is true.
TEST_F(PdfImportGSCommands, OverprintFlags) {
    struct Case {
        const char* dictionary;
        bool stroke;
        bool fill;
    };
    const Case cases[] = {
        {"<</OP true /op false>>", true, false},
        {"<</OP true>>", true, true},
        {"<</op true>>", false, true},
        {"<</OP false /op true>>", false, true},
    };
    for (const Case& c : cases) {
        ZRN::PathStyle& style = context.GetGraphicsState().GetPathStyle();
        // The assignment replaces the contents and not the object, so the reference still shows
        // the state that gs changes next.
        style = ZRN::PathStyle();
        run(std::string(c.dictionary) + " gs");
        EXPECT_EQ(c.stroke, style.strokeOverprint) << c.dictionary;
        EXPECT_EQ(c.fill, style.fillOverprint) << c.dictionary;
    }
}

// A soft mask is checked from the outside in: the entry itself, its S, its G, and then whether a
// mask can be found for that G. The D row [1 2] has the right count but no inner array, and fails
// with the message of the d operator.
TEST_F(PdfImportGSCommands, BadExtGStatesFailAndKeepWhatCameBefore) {
    struct Case {
        const char* dictionary;
        const char* message;
    };
    const Case cases[] = {
        {"<</Type /ExtGState /Subtype /Foo>>", "Invalid subtype entry"},
        {"<</BM 1>>", "Bad ExtGS BM operand"},
        {"<</BM [1 /Multiply]>>", "Bad ExtGS BM operand"},
        {"<</RI 1>>", "Bad ExtGS RI operand"},
        {"<</D 1>>", "Bad ExtGS D operand"},
        {"<</D [[1] 2 3]>>", "Bad ExtGS D operand"},
        {"<</D [1 2]>>", "Bad d arr operand"},
        {"<</SMask 1>>", "Bad ExtGS SMask operand"},
        {"<</SMask <</S 1>>>>", "Bad ExtGS SMask S operand"},
        {"<</SMask <</S /Luminosity /G 5>>>>", "Bad ExtGS SMask G operand"},
        {"<</SMask <</S /Alpha /G <<>>>>>>", "Can't find soft mask for ExtGS"},
        {"<</LW /x>>", "Can't be converted to float"},
        {"<</OP 1>>", "Can't be converted to bool"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(mentions(thrown([&] { run(std::string(c.dictionary) + " gs"); }), c.message)) << c.dictionary;

    // Keys are taken in byte order: AIS comes before the bad BM, CA after it.
    thrown([&] { run("<</CA 0.5 /BM 7 /AIS true>> gs"); });
    EXPECT_TRUE(context.GetGraphicsState().GetPathStyle().alphaIsShape);
    // CA was never reached, so the alpha is still the default 1. None of the rows above sets it.
    EXPECT_FLOAT_EQ(1, context.GetGraphicsState().GetPathStyle().strokeAlpha);
    // Without a subtype, or with one that is no name, the dictionary passes.
    run("<</Type /ExtGState /LW 4>> gs <</Subtype 5 /LC 1>> gs");
    EXPECT_FLOAT_EQ(4, context.GetGraphicsState().GetPathStyle().lineWidth);
    EXPECT_EQ(1, context.GetGraphicsState().GetPathStyle().lineCap);
}

TEST_F(PdfImportGSCommands, AMissingExtGStateIsLoggedAndSkipped) {
    // Has to exist before the run, so that the message is logged while it is watching.
    ReaderTest::LogWatch log;
    run("/GS1 gs 2 w");
    // The name could not be resolved to a dictionary. That gives one log entry and no exception,
    // so the w after it still takes effect.
    EXPECT_EQ(1, log.Count("ovec[0] is PDF::Name"));
    EXPECT_FLOAT_EQ(2, context.GetGraphicsState().GetPathStyle().lineWidth);
}

TEST_F(PdfImportGSCommands, LineSettingsReachAnOpenText) {
    auto text = ZRN::Text::Create();
    context.SetCurrentText(text);
    struct Case {
        const char* content;
        bool reaches;
    };
    // Only line geometry opens a span; intent, alphas and the matrix do not.
    const Case cases[] = {
        {"3 w", true},       {"1 J", true},         {"1 j", true},          {"5 M", true},
        {"[1] 0 d", true},   {"<</LW 2>> gs", true}, {"<</D [[] 0]>> gs", true},
        {"<</CA 0.5>> gs", false}, {"/Perceptual ri", false}, {"1 0 0 1 1 1 cm", false}, {"1 i", false},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so that the count below belongs to that row alone.
        text->GetSpans().clear();
        run(c.content);
        ASSERT_EQ(c.reaches ? 1u : 0u, text->GetSpans().size()) << c.content;
        if (c.reaches) {
            // The style is not reset between rows, so the expected width is read from the state:
            // after "3 w" the span opened by "1 J" must also carry 3.
            EXPECT_EQ(context.GetGraphicsState().GetPathStyle().lineWidth,
                      text->GetSpans().front()->GetPathStyle().lineWidth)
                << c.content;
        }
    }
    // Outside a text object nothing is touched.
    context.SetCurrentText(nullptr);
    run("7 w");
    // The last row of the table opened no span, so the list was already empty before this w and
    // must stay so.
    EXPECT_EQ(0u, text->GetSpans().size());
}

TEST_F(PdfImportGSCommands, OtherOperatorsAreRefused) {
    // Built directly and not parsed, to give the processor a path operator that it does not
    // handle.
    auto operation = PDF::Operation::Create(nullptr, "re");
    EXPECT_TRUE(mentions(thrown([&] { processor.ProcessCommand(*operation); }), "Invalid graphics state operation"));
}
