/*
 * Runs short content streams through the converter and checks three things: a text dump of the
 * group tree it built, the operators the fake processors noted, and the state left in the context.
 * The fixture takes the set made by CreateAll and puts fakes in place of some categories. Fakes
 * and converter meet in the shared context, which holds the current path, text and clip path, and
 * in the CommandResult, which reports a begun object or hands over a finished one. Context and
 * page live as long as the test, so a second convert starts from whatever the first one left.
 */
#include "imaging/Converter/Pdf/From/CommandCategory.h"
#include "imaging/Converter/Pdf/From/CommandProcessors.h"
#include "imaging/Converter/Pdf/From/ContentConverter.h"
#include "imaging/Converter/Pdf/From/GSCommandProcessor.h"
#include "imaging/Converter/Pdf/From/MarkedContentCommandProcessor.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Resources.h"

#include "ImportTestSupport.h"
#include "PageContentFixture.h"

#include <gtest/gtest.h>

using ImportTest::mentions;
using ImportTest::thrown;
using ZRN::DesignGroup;
using ZRN::ConverterFromPDF::CategoryOfOperator;
using ZRN::ConverterFromPDF::CommandCategory;
using ZRN::ConverterFromPDF::CommandProcessor;
using ZRN::ConverterFromPDF::CommandProcessors;
using ZRN::ConverterFromPDF::CommandResult;
using ZRN::ConverterFromPDF::Context;
using ZRN::ConverterFromPDF::ContentConverter;

namespace {

// Stand-ins for the processors of paths, text, colours and XObjects, each
// noting the operators it saw.
struct Seen {
    // Kept in order of arrival with repeats, so a test can tell both which operators came through
    // and how often.
    std::vector<std::string> names;
    // Joins with single spaces, so re followed by f reads "re f"; if nothing was seen the result
    // is empty, which is how a test shows that a processor was not called.
    std::string Text() const {
        std::string text;
        for (const auto& name : names)
            text += (text.empty() ? "" : " ") + name;
        return text;
    }
};

// The name is noted before process runs, so an operator whose processing throws is still in the
// list.
class FakeProcessor : public CommandProcessor {
public:
    // The list is held by reference and must outlive the processor; the fixture owns the lists,
    // while a processor set lasts only for one conversion.
    FakeProcessor(Context* context, Seen& seen) : CommandProcessor(context), m_seen(seen) {}
    CommandResult ProcessCommand(const PDF::Operation& operation) override {
        const std::string name = operation.GetName();
        m_seen.names.push_back(name);
        return process(name, operation);
    }

protected:
    virtual CommandResult process(const std::string& name, const PDF::Operation& operation) = 0;
    Seen& m_seen;
};

// Only m and re start a path; other path operators such as l are noted and change nothing.
class FakePaths : public FakeProcessor {
    using FakeProcessor::FakeProcessor;
    CommandResult process(const std::string& name, const PDF::Operation&) override {
        CommandResult result;
        if (name == "m" || name == "re") {
            // The new path stays empty and the operands are ignored, so the tests can check where
            // a path is placed but not its shape.
            m_context->SetCurrentPath(ZRN::Path::Create());
            result.begun = true;
        }
        return result;
    }
};

// Serves both painting and clipping operators, which differ in what becomes of the current path.
class FakePainting : public FakeProcessor {
    using FakeProcessor::FakeProcessor;
    CommandResult process(const std::string& name, const PDF::Operation&) override {
        // Clipping keeps the current path, because the painting operator after it, as in "W n",
        // still has to find and end it; any other operator here drops the path.
        if (name == "W" || name == "W*")
            m_context->GetGraphicsState().SetClipPath(m_context->GetCurrentPath());
        else
            m_context->SetCurrentPath(nullptr);
        return CommandResult();
    }
};

class FakeText : public FakeProcessor {
    using FakeProcessor::FakeProcessor;
    CommandResult process(const std::string& name, const PDF::Operation&) override {
        CommandResult result;
        if (name == "BT") {
            // Makes leaked state visible: if a stream left its text in the context, the next BT
            // would end in this exception.
            if (m_context->GetCurrentText())
                VYT_THROW("Current text already exists");
            m_context->SetCurrentText(ZRN::Text::Create());
            result.begun = true;
        } else if (name == "ET") {
            // Once this returns the context no longer holds the text and the result does not carry
            // it either, so the caller must have its own reference to place it.
            m_context->SetCurrentText(nullptr);
        }
        return result;
    }
};

class FakeColors : public FakeProcessor {
    using FakeProcessor::FakeProcessor;
    CommandResult process(const std::string&, const PDF::Operation&) override { return CommandResult(); }
};

// Do /Bad throws, Do /None makes nothing, any other makes a group.
class FakeXObjects : public FakeProcessor {
    using FakeProcessor::FakeProcessor;
    CommandResult process(const std::string&, const PDF::Operation& operation) override {
        // The operand list is checked before it is indexed, and the null test on the next
        // statement covers both a missing operand and a cast that yields null.
        auto name = operation.GetOperands().empty() ? nullptr
                                                     : PDF::ObjectCast<PDF::Name>(operation.GetOperands()[0]);
        std::string value = name ? name->GetValue() : "";
        if (value == "Bad")
            VYT_THROW("Form failed");
        CommandResult result;
        // Kind 3 sets these groups apart in the dump from the ones q opens, which show as "group
        // 0". For None the object stays null.
        if (value != "None")
            result.object = DesignGroup::Create(3);
        return result;
    }
};

// A page's content under way: the content group is the target and the
// chain's only member; the document has a catalog whose optional content
// may be set, and page resources.
struct PdfImportContent : ::testing::Test, ImportTest::PageContent {
    // Each call builds new fakes on the same context and the same lists, so the noted operators
    // add up over several conversions in one test.
    CommandProcessors processors() {
        CommandProcessors set = CommandProcessors::CreateAll(&context);
        set.Set(CommandCategory::Path, std::make_unique<FakePaths>(&context, paths));
        set.Set(CommandCategory::PathPaint, std::make_unique<FakePainting>(&context, painting));
        // A second FakePainting writes to the same list as the first, so W and f appear there in
        // the order the stream gave them.
        set.Set(CommandCategory::ClipPath, std::make_unique<FakePainting>(&context, painting));
        set.Set(CommandCategory::Text, std::make_unique<FakeText>(&context, texts));
        set.Set(CommandCategory::Color, std::make_unique<FakeColors>(&context, colors));
        set.Set(CommandCategory::XObject, std::make_unique<FakeXObjects>(&context, xobjects));
        return set;
    }

    void convert(const std::string& text) {
        // The set has to be a named object that lives through the conversion. The base method is
        // called by its qualified name because this convert hides it.
        CommandProcessors set = processors();
        PageContent::convert(text, set);
    }

    std::string dump() const { return ImportTest::DumpContent(*page); }

    Seen paths, painting, texts, colors, xobjects;
};

// Must match the dump's number format exactly, two decimals and single spaces, as whole dumps are
// compared as strings.
const char* const identity = "[1.00 0.00 0.00 1.00 0.00 0.00]";

} // namespace

TEST_F(PdfImportContent, OperatorsFallIntoTheirCategories) {
    struct Case {
        const char* names;
        CommandCategory category;
    };
    // The last row holds near misses, such as bmc, Bt, SCNx and qq, so the lookup has to match
    // whole names and respect case.
    const Case cases[] = {
        {"q Q cm w j J M d ri i gs", CommandCategory::GraphicsState},
        {"m l c v y re h", CommandCategory::Path},
        {"BT ET TJ Tj ' \"", CommandCategory::Text},
        {"Tc Tw Tz TL Tf Tr Ts Td TD Tm T*", CommandCategory::TextState},
        {"s S f F f* B B* b b* n", CommandCategory::PathPaint},
        {"W W*", CommandCategory::ClipPath},
        {"cs CS sc SC scn SCN g G rg RG k K", CommandCategory::Color},
        {"Do BI", CommandCategory::XObject},
        {"sh", CommandCategory::Shading},
        {"MP DP BMC BDC EMC", CommandCategory::MarkedContent},
        {"d0 d1 BX EX ID EI bmc Bt SCNx qq x", CommandCategory::None},
    };
    for (const Case& c : cases) {
        std::istringstream names(c.names);
        std::string name;
        while (names >> name)
            EXPECT_EQ(c.category, CategoryOfOperator(name)) << name;
    }
    EXPECT_EQ(CommandCategory::None, CategoryOfOperator(""));
    // The length is passed because a plain literal would stop at the zero byte and become "q", a
    // valid operator; the two-character name must not match.
    EXPECT_EQ(CommandCategory::None, CategoryOfOperator(std::string("q\0", 2)));
}

// The remaining chain depth of 1 is the page's own group, which the fixture put there.
TEST_F(PdfImportContent, AnEmptyStreamAddsNothing) {
    convert("");
    EXPECT_EQ("", dump());
    EXPECT_EQ(0u, context.GetGraphicsStateDepth());
    EXPECT_EQ(1u, context.GetGroupChainDepth());
}

TEST_F(PdfImportContent, PathsArePlacedAtPaintingOrClippingWithTheirStartMatrix) {
    // The first re comes after the shift by 5 but before the scaling, so its path keeps [1 0 0 1 5
    // 5] although f runs under the doubled matrix. The second starts after both and gets [2 0 0 2
    // 5 5].
    convert("1 0 0 1 5 5 cm 0 0 10 10 re 2 0 0 2 0 0 cm f 0 0 10 10 re W n 0 0 m 1 1 l");
    // The second path is placed at W, once; the third is never painted.
    EXPECT_EQ("path [1.00 0.00 0.00 1.00 5.00 5.00]\npath [2.00 0.00 0.00 2.00 5.00 5.00]\n", dump());
    EXPECT_EQ(nullptr, context.GetCurrentPath()) << "the unpainted path is dropped";
}

TEST_F(PdfImportContent, QOpensAGroupAndObjectsTakeTheirMatrixRelativeToIt) {
    // The first q opens its group at identity, so the shift by 50 made inside it ends up on the
    // path. The scaling by 2 precedes the second q, so that group takes it and the path inside is
    // left with identity.
    convert("q 1 0 0 1 50 50 cm 0 0 10 10 re f Q 2 0 0 2 0 0 cm q 0 0 1 1 re f Q");
    EXPECT_EQ(std::string("group 0 ") + identity + "\n  path [1.00 0.00 0.00 1.00 50.00 50.00]\n" +
                  "group 0 [2.00 0.00 0.00 2.00 0.00 0.00]\n  path " + identity + "\n",
              dump());
}

TEST_F(PdfImportContent, TextIsPlacedAtItsEndOnce) {
    // Tf and Tr after ET change text state with no text open, and must not place the finished text
    // again.
    convert("BT 1 0 0 1 0 0 Tm ET /F1 12 Tf 3 Tr");
    EXPECT_EQ(std::string("text ") + identity + "\n", dump());
}

TEST_F(PdfImportContent, TagsGoToTheFirstObjectsAndTheFirstGroupOfTheirMarkedContent) {
    // The first path and the first group get the tag. The path inside the group and the one after
    // it stay untagged, as does the last path, which follows EMC.
    convert("/XXQvtdTagA BMC 0 0 1 1 re f q 0 0 2 2 re f Q 0 0 3 3 re f EMC 0 0 4 4 re f");
    EXPECT_EQ(std::string("path ") + identity + " tag A\ngroup 0 " + identity + " tag A\n  path " + identity +
                  "\npath " + identity + "\npath " + identity + "\n",
              dump());
}

TEST_F(PdfImportContent, HiddenContentKeepsColourAndTextStateButPlacesNothing) {
    AddHiddenLayer("oc1");

    // The scaling sits between q and Q, so it is undone before the visible path, which is
    // therefore expected at identity.
    convert("/OC /oc1 BDC 0 0 1 rg 0 0 10 10 re f BT 14 TL (x) Tj ET q 2 0 0 2 0 0 cm /Fm Do Q EMC "
            "0 0 5 5 re f");
    EXPECT_EQ("rg", colors.Text());
    EXPECT_EQ("TL", texts.Text());
    // One re and one f in total: the pair after EMC. The hidden pair never reached the processors.
    EXPECT_EQ("re f", paths.Text() + " " + painting.Text());
    EXPECT_EQ("", xobjects.Text());
    // The q inside still opens its group, which stays empty.
    EXPECT_EQ(std::string("group 0 ") + identity + "\npath " + identity + "\n", dump());
}

TEST_F(PdfImportContent, WhatAStreamLeavesOpenIsClosedAtItsEnd) {
    // Two q, a marked content, a text and a path are still open when the stream ends. The shift
    // comes after the first q, so it appears on the second group, which is also the first group in
    // the marked content and takes its tag.
    convert("q 1 0 0 1 5 5 cm /XXQvtdTagT BMC q 0 0 1 1 re f BT (x) Tj 0 0 m");
    EXPECT_EQ(0u, context.GetGraphicsStateDepth());
    EXPECT_EQ(0u, context.GetMarkedContentDepth());
    EXPECT_EQ(1u, context.GetGroupChainDepth());
    EXPECT_EQ(page, context.GetGraphicsState().GetTargetGroup());
    EXPECT_TRUE(context.GetGraphicsState().GetMatrix().IsIdentity());
    EXPECT_EQ(nullptr, context.GetCurrentText());
    EXPECT_EQ(nullptr, context.GetCurrentPath());
    // The groups keep what was placed in them; the text is dropped.
    EXPECT_EQ(std::string("group 0 ") + identity + "\n  group 0 [1.00 0.00 0.00 1.00 5.00 5.00] tag T\n    path " +
                  identity + "\n",
              dump());

    // The next stream begins cleanly: its BT does not meet the old text.
    page->GetChildren().clear();
    convert("BT ET 0 0 1 1 re f");
    EXPECT_EQ(std::string("text ") + identity + "\npath " + identity + "\n", dump());
}

TEST_F(PdfImportContent, AQWithoutItsOwnQIsSkippedWithOneWarning) {
    // A state saved by whatever drew this stream.
    context.GetGraphicsState().ConcatMatrix(ZRN::Matrix(3, 0, 0, 3, 0, 0));
    // Saves the state without opening a group, so the dump below holds no group for it.
    context.SaveGraphicsState();
    context.GetGraphicsState().ConcatMatrix(ZRN::Matrix(1, 0, 0, 1, 7, 7));
    ReaderTest::LogWatch log;
    // Had either Q been obeyed, the shift would be gone and the path would sit at [3 0 0 3 0 0].
    // The expected 21 is the shift of 7 scaled by 3.
    convert("Q Q 0 0 1 1 re f");
    EXPECT_EQ(1, log.Count("Q without a q of its own content is skipped"));
    // The state saved before the stream is still on the stack for its owner to restore.
    EXPECT_EQ(1u, context.GetGraphicsStateDepth());
    EXPECT_EQ("path [3.00 0.00 0.00 3.00 21.00 21.00]\n", dump());
}

TEST_F(PdfImportContent, AnEmcWithoutItsOwnBeginLeavesOuterMarkedContentAlone) {
    context.PushMarkedContent(ZRN::ConverterFromPDF::MarkedContent(std::string("Outer")));
    // The first two EMC have no begin in this stream and must not pop Outer. The third closes
    // /Tag, so the path afterwards is again directly under Outer and takes its tag.
    convert("EMC EMC /Tag BMC EMC 0 0 1 1 re f");
    EXPECT_EQ(1u, context.GetMarkedContentDepth());
    EXPECT_EQ(std::string("path ") + identity + " tag Outer\n", dump());
}

TEST_F(PdfImportContent, ObjectsUnderASingularMatrixAreSkippedWithOneWarning) {
    ReaderTest::LogWatch log;
    // Two paths, a text and a form fall under the zero matrix, yet only one warning is expected.
    // The inner q still opens its group, and the path after the outer Q is drawn as usual.
    convert("q 0 0 0 0 0 0 cm q 0 0 1 1 re f Q BT ET 0 0 2 2 re f /Fm Do Q 0 0 3 3 re f");
    EXPECT_EQ(1, log.Count("Objects under a singular transformation matrix are not drawn"));
    // The fake notes a name as soon as it is called, so an empty list means the form was skipped
    // before its processor ran.
    EXPECT_EQ("", xobjects.Text()) << "a form under it is not even converted";
    EXPECT_EQ(std::string("group 0 ") + identity + "\n  group 0 [0.00 0.00 0.00 0.00 0.00 0.00]\npath " + identity +
                  "\n",
              dump());
}

TEST_F(PdfImportContent, XObjectsArePlacedAtTheCurrentMatrix) {
    convert("/XXQvtdTagX BMC 1 0 0 1 4 4 cm /Fm Do EMC");
    EXPECT_EQ("group 3 [1.00 0.00 0.00 1.00 4.00 4.00] tag X\n", dump());
    // A processor that returns no object for Do is an error, not an object quietly left out.
    EXPECT_TRUE(mentions(thrown([&] { convert("/None Do"); }), "Can't process XObject"));
}

TEST_F(PdfImportContent, AFailingProcessorEndsTheStreamWithTheConverterFrameAdded) {
    // The frames added on the way up are read here; the next check shows that the processor's own
    // message is still in the exception's text.
    std::string frames = ImportTest::framesOf([&] { convert("0 0 1 1 re f /Bad Do"); });
    EXPECT_TRUE(mentions(frames, "ContentConverter::Convert")) << frames;
    EXPECT_TRUE(mentions(thrown([&] { convert("/Bad Do"); }), "Form failed"));
}

TEST_F(PdfImportContent, ATargetIsNeeded) {
    // The fixture has already set a target, so it is taken away here; drawing without one must
    // throw instead of losing the path.
    context.GetGraphicsState().SetTargetGroup(nullptr);
    EXPECT_TRUE(mentions(thrown([&] { convert("0 0 1 1 re f"); }), "Null target"));
}

TEST_F(PdfImportContent, OperatorsWithoutAProcessorAreSkipped) {
    // Uses the set as CreateAll made it, without the fixture's fakes.
    CommandProcessors set = CommandProcessors::CreateAll(&context);
    ContentConverter(&context).Convert(
        ImportTest::ParseContent("d0 BX EX 1 0 0 1 2 2 cm", document,
                                 resources.get()),
        set);
    EXPECT_EQ("", dump());
    // Element 4 is the horizontal shift, so a value of 2 shows that cm after the skipped operators
    // was still carried out.
    EXPECT_EQ(2.0f, context.GetGraphicsState().GetMatrix().GetValue(4));
}
