/*
 * Checks the import context directly, with no content stream: defaults, current text, resources,
 * fonts, graphics states, group chain and marked content. States can be saved in two ways.
 * SaveGraphicsState and RestoreGraphicsState deal with the state alone, while PushGraphicsState
 * and PopGraphicsState also open and leave a nested group, which moves the target and the groups
 * matrix along. The second way needs a target group, so tests of nesting start from PageContext.
 * Refused calls are expected to throw, and are matched by a part of their message.
 */
#include "imaging/Converter/Pdf/From/Context.h"

#include "imaging/Design/DesignGroup.h"
#include "imaging/Objects/Text.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/Document/Resources.h"
#include "tests/imaging/Objects/Text/TextTestFont.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>

using ZRN::DesignGroup;
using ZRN::Matrix;
using ZRN::ConverterFromPDF::Context;
using ZRN::ConverterFromPDF::MarkedContent;

namespace {

// Turns an exception into its message so that a test can compare text. Only exceptions derived
// from std::exception are caught.
template <class Call>
std::string thrown(Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    // A plain text instead of a failure here: the caller's search for the expected message then
    // fails and reports the test.
    return "no exception";
}

// Searches anywhere in the text, so words added before or after the expected part do not matter.
bool mentions(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Compares with a small float tolerance, since the matrices come from products and inverses. The
// checks do not stop at the first mismatch, so one run names each wrong element.
void expectMatrix(const Matrix& expected, const Matrix& actual) {
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(expected.GetValue(i), actual.GetValue(i)) << "element " << i;
}

// A context in the state in which content of a page starts: the page's
// content group is the target and the chain's only member.
struct PageContext {
    // Target and chain must start with the same group: a push adds its group to the target's
    // children but works out the matrix from the chain.
    PageContext() {
        context.GetGraphicsState().SetTargetGroup(page);
        context.PushGroup(page);
    }
    std::shared_ptr<DesignGroup> page = DesignGroup::Create(2);
    Context context;
};

} // namespace

// With no groups pushed the groups matrix is identity, so it can be used before any group exists.
// The missing target is what makes a push fail on a new context.
TEST(PdfImportContext, StartsEmpty) {
    Context context;
    EXPECT_EQ(nullptr, context.GetDesign());
    EXPECT_EQ(nullptr, context.GetColorManager());
    EXPECT_EQ(nullptr, context.GetFontManager());
    EXPECT_EQ(nullptr, context.GetDocument());
    EXPECT_EQ(nullptr, context.GetCurrentPath());
    EXPECT_EQ(nullptr, context.GetCurrentText());
    EXPECT_FALSE(context.IsInText());
    EXPECT_FALSE(context.HasMarkedContent());
    EXPECT_EQ(1, context.GetAlternatesMode());
    EXPECT_FALSE(context.IsConvertTextToDivs());
    EXPECT_TRUE(context.GetGroupsMatrix().IsIdentity());
    EXPECT_EQ(nullptr, context.GetGraphicsState().GetTargetGroup());
}

// The flag follows the pointer: setting a text raises it and setting null clears both.
TEST(PdfImportContext, CurrentTextSetsTheInTextFlag) {
    Context context;
    auto text = ZRN::Text::Create();
    context.SetCurrentText(text);
    EXPECT_TRUE(context.IsInText());
    EXPECT_EQ(text, context.GetCurrentText());
    context.SetCurrentText(nullptr);
    EXPECT_FALSE(context.IsInText());
    EXPECT_EQ(nullptr, context.GetCurrentText());
}

TEST(PdfImportContext, ResourcesComeFromTheCurrentProvider) {
    Context context;
    EXPECT_TRUE(mentions(thrown([&] { context.GetResource("GS1", "ExtGState"); }), "Null resource provider"));

    auto resources = PDF::Resources::Create(nullptr, PDF::Dictionary::Create());
    auto state = PDF::Dictionary::Create();
    resources->AddResource("GS1", "ExtGState", state);
    // Passed as a raw pointer, so the resources must stay alive while the context uses them; here
    // the local shared pointer sees to that.
    context.SetResourceProvider(resources.get());
    EXPECT_EQ(state, context.GetResource("GS1", "ExtGState"));
    // An unknown name or an unknown category gives null, whereas an empty name is treated as a
    // caller's mistake and throws.
    EXPECT_EQ(nullptr, context.GetResource("GS2", "ExtGState"));
    EXPECT_EQ(nullptr, context.GetResource("GS1", "Font"));
    EXPECT_TRUE(mentions(thrown([&] { context.GetResource("", "ExtGState"); }), "Null or empty resource name"));

    // Setting null is allowed and brings back the first state, in which lookups throw.
    context.SetResourceProvider(nullptr);
    EXPECT_TRUE(mentions(thrown([&] { context.GetResource("GS1", "ExtGState"); }), "Null resource provider"));
}

TEST(PdfImportContext, FontsAreFoundByTheIdentityOfTheirDictionary) {
    Context context;
    auto dictionary = PDF::Dictionary::Create();
    dictionary->Set("Type", PDF::Name::Create("Font"));
    // Same entries but a different object, to show that lookup does not compare contents.
    auto equalCopy = PDF::Dictionary::Create();
    equalCopy->Set("Type", PDF::Name::Create("Font"));
    auto first = VytTest::TextTestFont::Create();
    auto second = VytTest::TextTestFont::Create();

    EXPECT_EQ(nullptr, context.GetFont(dictionary));
    context.RegisterFont(dictionary, first);
    EXPECT_EQ(first, context.GetFont(dictionary));
    EXPECT_EQ(nullptr, context.GetFont(equalCopy));

    // A second registration for the same dictionary replaces the first font.
    context.RegisterFont(dictionary, second);
    EXPECT_EQ(second, context.GetFont(dictionary));
    // Registering null neither fails nor removes the entry, so the second font is still found.
    context.RegisterFont(dictionary, nullptr);
    EXPECT_EQ(second, context.GetFont(dictionary));
}

TEST(PdfImportContext, RestoreBringsBackTheSavedStateAndRefusesAnEmptyStack) {
    Context context;
    // Both ways of going back refuse an empty stack, with the same message.
    EXPECT_TRUE(mentions(thrown([&] { context.RestoreGraphicsState(); }), "Restore empty graphics stack"));
    EXPECT_TRUE(mentions(thrown([&] { context.PopGraphicsState(); }), "Restore empty graphics stack"));

    context.GetGraphicsState().GetPathStyle().lineWidth = 2;
    context.SaveGraphicsState();
    // These changes follow the save, so restoring must undo both: the width goes from 7 back to 2
    // and the matrix back to identity.
    context.GetGraphicsState().GetPathStyle().lineWidth = 7;
    context.GetGraphicsState().ConcatMatrix(Matrix(3, 0, 0, 3, 0, 0));
    context.RestoreGraphicsState();
    EXPECT_EQ(2, context.GetGraphicsState().GetPathStyle().lineWidth);
    EXPECT_TRUE(context.GetGraphicsState().GetMatrix().IsIdentity());

    // A failed restore changes nothing.
    context.GetGraphicsState().GetPathStyle().lineWidth = 9;
    // The one saved state has been used up by the restore above, so the stack is empty again.
    EXPECT_TRUE(mentions(thrown([&] { context.RestoreGraphicsState(); }), "Restore empty graphics stack"));
    EXPECT_EQ(9, context.GetGraphicsState().GetPathStyle().lineWidth);
}

TEST(PdfImportContext, SaveWithoutTargetGroupFailsAndSavesNothing) {
    Context context;
    EXPECT_TRUE(mentions(thrown([&] { context.PushGraphicsState(); }), "Null current group"));
    // If the failed push had left a state behind, this restore would succeed instead of throwing.
    EXPECT_TRUE(mentions(thrown([&] { context.RestoreGraphicsState(); }), "Restore empty graphics stack"));
}

TEST(PdfImportContext, SaveOpensANestedGroupRelativeToTheChain) {
    PageContext page;
    Context& context = page.context;
    // The scaling and the alpha are set before the push, because the new group takes its matrix
    // and style from the state at that moment.
    context.GetGraphicsState().ConcatMatrix(Matrix(2, 0, 0, 2, 0, 0));
    context.GetGraphicsState().GetPathStyle().fillAlpha = 0.5f;
    context.PushGraphicsState();

    auto group = context.GetGraphicsState().GetTargetGroup();
    ASSERT_NE(nullptr, group);
    ASSERT_EQ(1u, page.page->GetChildren().size());
    // The new target is also attached to the old one, so whatever is placed in it belongs to the
    // page's tree.
    EXPECT_EQ(group, page.page->GetChildren()[0]);
    EXPECT_EQ(0, group->GetKind());
    EXPECT_EQ(0.5f, group->GetPathStyle().fillAlpha);
    expectMatrix(Matrix(2, 0, 0, 2, 0, 0), group->GetMatrix());
    expectMatrix(Matrix(2, 0, 0, 2, 0, 0), context.GetGroupsMatrix());
    // An object at the same CTM sits at identity inside the group.
    Matrix inGroup = context.GetGraphicsState().GetMatrix().Multiply(context.GetGroupsMatrix().Invert());
    EXPECT_TRUE(inGroup.IsIdentity());

    // A nested save after a shift gets only the shift.
    context.GetGraphicsState().ConcatMatrix(Matrix(1, 0, 0, 1, 5, 0));
    // The current matrix is now [2 0 0 2 10 0], the shift of 5 scaled by 2. Taking out the chain's
    // scaling leaves [1 0 0 1 5 0] for the inner group.
    context.PushGraphicsState();
    auto inner = context.GetGraphicsState().GetTargetGroup();
    ASSERT_EQ(1u, group->GetChildren().size());
    EXPECT_EQ(inner, group->GetChildren()[0]);
    expectMatrix(Matrix(1, 0, 0, 1, 5, 0), inner->GetMatrix());
    // The chain multiplied out gives the full matrix again, with the shift back at 10.
    expectMatrix(Matrix(2, 0, 0, 2, 10, 0), context.GetGroupsMatrix());

    // Each pop brings back the previous target and shortens the chain by one group, so the two
    // stay in step.
    context.PopGraphicsState();
    EXPECT_EQ(group, context.GetGraphicsState().GetTargetGroup());
    expectMatrix(Matrix(2, 0, 0, 2, 0, 0), context.GetGroupsMatrix());
    context.PopGraphicsState();
    EXPECT_EQ(page.page, context.GetGraphicsState().GetTargetGroup());
    EXPECT_TRUE(context.GetGroupsMatrix().IsIdentity());
    // The CTM is the one the outer q saved.
    expectMatrix(Matrix(2, 0, 0, 2, 0, 0), context.GetGraphicsState().GetMatrix());
    EXPECT_TRUE(mentions(thrown([&] { context.PopGraphicsState(); }), "Restore empty graphics stack"));
}

TEST(PdfImportContext, GroupsMatrixMapsTheInnermostGroupToTheFirst) {
    Context context;
    auto outer = DesignGroup::Create(2);
    outer->SetMatrix(Matrix(2, 0, 0, 2, 0, 0));
    auto inner = DesignGroup::Create(0);
    inner->SetMatrix(Matrix(1, 0, 0, 1, 5, 0));
    context.PushGroup(outer);
    // A null group is accepted as a member of the chain and leaves the product unchanged, but it
    // still needs a pop of its own.
    context.PushGroup(nullptr);
    context.PushGroup(inner);
    float x = 0, y = 0;
    // The inner matrix applies first: (1, 1) is shifted to (6, 1), then doubled to (12, 2). The
    // other order would give (7, 2).
    context.GetGroupsMatrix().Transform(1, 1, x, y);
    EXPECT_FLOAT_EQ(12, x);
    EXPECT_FLOAT_EQ(2, y);

    // Two pops remove the inner group and the null one, leaving only the outer scaling.
    context.PopGroup();
    context.PopGroup();
    expectMatrix(Matrix(2, 0, 0, 2, 0, 0), context.GetGroupsMatrix());
    context.PopGroup();
    // One pop more than there were pushes: an empty chain lets it pass without an exception.
    context.PopGroup();
    EXPECT_TRUE(context.GetGroupsMatrix().IsIdentity());
}

TEST(PdfImportContext, SavesUnderACollapsedMatrixStillNest) {
    PageContext page;
    Context& context = page.context;
    context.GetGraphicsState().ConcatMatrix(Matrix(0, 0, 0, 0, 0, 0));
    // The chain still has an inverse at this point, so the group simply takes the zero matrix.
    context.PushGraphicsState();
    auto collapsed = context.GetGraphicsState().GetTargetGroup();
    EXPECT_TRUE(collapsed->GetMatrix().IsNull());

    // The chain can no longer be inverted; nothing inside can be seen.
    context.PushGraphicsState();
    auto inner = context.GetGraphicsState().GetTargetGroup();
    ASSERT_EQ(1u, collapsed->GetChildren().size());
    EXPECT_EQ(inner, collapsed->GetChildren()[0]);
    // With no inverse to work from, the new group falls back to identity and the push still
    // succeeds, which keeps pushes and pops paired.
    EXPECT_TRUE(inner->GetMatrix().IsIdentity());

    context.PopGraphicsState();
    context.PopGraphicsState();
    EXPECT_EQ(page.page, context.GetGraphicsState().GetTargetGroup());
}

TEST(PdfImportContext, MarkedContentStack) {
    Context context;
    EXPECT_TRUE(mentions(thrown([&] { context.GetMarkedContent(); }), "There are no marked contents entered"));
    // Popping an empty stack does nothing, unlike reading from it, which throws.
    context.PopMarkedContent();
    EXPECT_FALSE(context.HasMarkedContent());

    // A record made from a tag is visible by default, and one made from a number takes it as
    // visibility and has an empty tag.
    MarkedContent tagged("Logo");
    EXPECT_EQ(1, tagged.visibility);
    EXPECT_EQ("Logo", tagged.tag);
    EXPECT_EQ(0, tagged.taggedGroupCount);
    MarkedContent hidden(0);
    EXPECT_EQ(0, hidden.visibility);
    EXPECT_EQ("", hidden.tag);

    context.PushMarkedContent(tagged);
    context.PushMarkedContent(hidden);
    EXPECT_TRUE(context.HasMarkedContent());
    // The latest record is the one returned: the hidden one covers the tagged one until it is
    // popped.
    EXPECT_EQ(0, context.GetMarkedContent().visibility);
    context.PopMarkedContent();
    // The record is the context's own, changed in place.
    context.GetMarkedContent().taggedGroupCount++;
    EXPECT_EQ(1, context.GetMarkedContent().taggedGroupCount);
    // The push stored a copy, so counting in the context's record leaves the local one at 0.
    EXPECT_EQ(0, tagged.taggedGroupCount);
    EXPECT_EQ("Logo", context.GetMarkedContent().tag);
    context.PopMarkedContent();
    EXPECT_FALSE(context.HasMarkedContent());
}
