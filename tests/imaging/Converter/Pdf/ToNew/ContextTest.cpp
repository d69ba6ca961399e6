#include "ExportTestSupport.h"

#include <gtest/gtest.h>

using namespace ExportTest;
using ZRN::ConverterToPDFNew::Context;

namespace {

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
    EXPECT_EQ("Empty target stack", messageOf([&] { context.GetExtGS(PathStyle(), sameAlpha); }));
}

TEST(PdfExportContext, StateWithoutResetKeepsStylesAndStartsAtIdentity) {
    Fixture f;
    Context& context = f.context;
    context.PushGraphicsState(true);
    context.GetGraphicsState().pathStyle.lineWidth = 3;
    context.GetGraphicsState().textStyle.fontSize = 12;
    context.GetGraphicsState().matrix = Matrix(2, 0, 0, 2, 0, 0);
    context.PushGraphicsState(false);
    EXPECT_EQ(3, context.GetGraphicsState().pathStyle.lineWidth);
    EXPECT_EQ(12, context.GetGraphicsState().textStyle.fontSize);
    EXPECT_TRUE(context.GetGraphicsState().matrix.IsIdentity());
    context.PushGraphicsState(true);
    EXPECT_EQ(1, context.GetGraphicsState().pathStyle.lineWidth);
    context.PopGraphicsState();
    context.PopGraphicsState();
    EXPECT_EQ(2, context.GetGraphicsState().matrix.a);
}

TEST(PdfExportContext, ExtGStatesAreSharedWithinOneTargetOnly) {
    Fixture f;
    Context& context = f.context;
    PathStyle half;
    half.fillAlpha = 0.5f;
    auto first = f.target;
    {
        ZRN::ConverterToPDFNew::TargetScope scope(context, first);
        EXPECT_EQ("", context.GetExtGS(half, sameAlpha));
        context.AddExtGS(half, "GS9_0");
        context.AddExtGS(PathStyle(), "GS8_0");
        EXPECT_EQ("GS9_0", context.GetExtGS(half, sameAlpha));
        EXPECT_EQ("GS8_0", context.GetExtGS(PathStyle(), sameAlpha));
    }
    f.newTarget();
    {
        ZRN::ConverterToPDFNew::TargetScope scope(context, f.target);
        EXPECT_EQ("", context.GetExtGS(half, sameAlpha));
    }
    EXPECT_EQ(nullptr, context.GetGroup(f.page->GetGroup().get()));
    EXPECT_EQ(nullptr, context.GetLayer(1));
}

} // namespace
