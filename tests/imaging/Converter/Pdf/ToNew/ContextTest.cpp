/*
 * Checks that the export context guards its two stacks and remembers what was already written.
 * Reading or popping an empty graphics state or target stack must throw a fixed message, and a
 * pushed state either keeps or resets the styles below it. External graphics states are added
 * under a hash while one target is current and must still be found after another target takes its
 * place.
 */
#include "ExportTestSupport.h"

#include "pdf/BaseTypes/Reference.h"

#include <gtest/gtest.h>

using namespace ExportTest;
using ZRN::ConverterToPDFNew::Context;

namespace {

// The lookup predicate: fill alpha alone decides here, so two styles that differ in anything else
// count as the same state.
bool sameAlpha(const PathStyle& written, const PathStyle& asked) {
    return written.fillAlpha == asked.fillAlpha;
}

TEST(PdfExportContext, EmptyStacksFailClearly) {
    Context context(1);
    EXPECT_EQ("Empty graphics state stack", messageOf([&] { context.GetGraphicsState(); }));
    EXPECT_EQ("Empty graphics state stack", messageOf([&] { context.PopGraphicsState(); }));
    EXPECT_EQ("Empty target stack", messageOf([&] { context.GetCurrentContent(); }));
    EXPECT_EQ("Empty target stack", messageOf([&] { context.GetCurrentResourceProvider(); }));
    EXPECT_EQ("Empty target stack", messageOf([&] { context.GetCurrentTarget(); }));
    EXPECT_EQ("Empty target stack", messageOf([&] { context.PopTarget(); }));
}

TEST(PdfExportContext, StateWithoutResetKeepsStylesAndStartsAtIdentity) {
    Fixture f;
    Context& context = f.context;
    context.PushGraphicsState(true);
    context.GetGraphicsState().pathStyle.lineWidth = 3;
    context.GetGraphicsState().textStyle.fontSize = 12;
    context.GetGraphicsState().matrix = Matrix(2, 0, 0, 2, 0, 0);
    // False carries the styles over, so 3 and 12 survive, while the matrix restarts at identity
    // instead of taking the scale of 2 from below.
    context.PushGraphicsState(false);
    EXPECT_EQ(3, context.GetGraphicsState().pathStyle.lineWidth);
    EXPECT_EQ(12, context.GetGraphicsState().textStyle.fontSize);
    EXPECT_TRUE(context.GetGraphicsState().matrix.IsIdentity());
    context.PushGraphicsState(true);
    EXPECT_EQ(1, context.GetGraphicsState().pathStyle.lineWidth);
    // Two pops uncover the first state, whose scale of 2 the pushes above it did not touch.
    context.PopGraphicsState();
    context.PopGraphicsState();
    EXPECT_EQ(2, context.GetGraphicsState().matrix.a);
}

// Shared by every target of the document, found by hash then predicate:
// each target lists the ones it names in its own resources.
TEST(PdfExportContext, ExtGStatesAreSharedByTheWholeDocument) {
    Fixture f;
    Context& context = f.context;
    PathStyle half;
    half.fillAlpha = 0.5f;
    auto nine = PDF::Reference::Create(9, 0);
    auto eight = PDF::Reference::Create(8, 0);
    {
        ZRN::ConverterToPDFNew::TargetScope scope(context, f.target);
        EXPECT_EQ(nullptr, context.GetExtGS(half, 1, sameAlpha));
        context.AddExtGS(half, 1, nine);
        context.AddExtGS(PathStyle(), 2, eight);
        EXPECT_EQ(nine, context.GetExtGS(half, 1, sameAlpha));
        EXPECT_EQ(eight, context.GetExtGS(PathStyle(), 2, sameAlpha));
        // Hash 2 holds only the default style, which the predicate rejects for alpha 0.5; the
        // matching state under hash 1 is not searched.
        EXPECT_EQ(nullptr, context.GetExtGS(half, 2, sameAlpha)) << "another hash holds other states";
    }
    f.newTarget();
    {
        ZRN::ConverterToPDFNew::TargetScope scope(context, f.target);
        EXPECT_EQ(nine, context.GetExtGS(half, 1, sameAlpha));
    }
    EXPECT_EQ(nullptr, context.GetGroup(f.page->GetGroup().get()));
    EXPECT_EQ(nullptr, context.GetLayer(1));
}

} // namespace
