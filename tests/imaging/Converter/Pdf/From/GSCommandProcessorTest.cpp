#include "imaging/Converter/Pdf/From/GSCommandProcessor.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/Document/Operation.h"

#include "ImportTestSupport.h"

#include <gtest/gtest.h>

using ImportTest::mentions;
using ImportTest::thrown;
using ZRN::DesignGroup;
using ZRN::ConverterFromPDF::Context;
using ZRN::ConverterFromPDF::GSCommandProcessor;

namespace {

struct PdfImportGSCommands : ::testing::Test {
    PdfImportGSCommands() {
        VytTest::EnsureLog();
        context.GetGraphicsState().SetTargetGroup(page);
        context.PushGroup(page);
    }
    // Every operation of the content text, in order.
    void run(const std::string& text) {
        auto content = ImportTest::ParseContent(text, nullptr, nullptr);
        for (const auto& operation : content->GetOperations())
            processor.ProcessCommand(*operation);
    }
    std::shared_ptr<DesignGroup> page = DesignGroup::Create(0);
    Context context;
    GSCommandProcessor processor{&context};
};

} // namespace

TEST_F(PdfImportGSCommands, CmAppliesTheGivenMatrixFirst) {
    run("1 0 0 1 10 20 cm 2 0 0 2 0 0 cm");
    float x = 0, y = 0;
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
    for (const Case& c : cases)
        EXPECT_TRUE(mentions(thrown([&] { run(c.content); }), c.message)) << c.content;
    EXPECT_TRUE(context.GetGraphicsState().GetMatrix().IsIdentity());
}

TEST_F(PdfImportGSCommands, QAndQIgnoreOperandsAndNestGroups) {
    run("2 0 0 2 0 0 cm 1 2 q /x q");
    EXPECT_EQ(2u, context.GetGraphicsStateDepth());
    EXPECT_EQ(3u, context.GetGroupChainDepth());
    ASSERT_EQ(1u, page->GetChildren().size());
    EXPECT_EQ(2.0f, page->GetChildren()[0]->GetMatrix().GetValue(0));
    run("5 Q Q");
    EXPECT_EQ(0u, context.GetGraphicsStateDepth());
    EXPECT_EQ(1u, context.GetGroupChainDepth());
    EXPECT_EQ(page, context.GetGraphicsState().GetTargetGroup());
    // Straight to the processor, an unmatched Q still fails.
    EXPECT_TRUE(mentions(thrown([&] { run("Q"); }), "Restore empty graphics stack"));
}

TEST_F(PdfImportGSCommands, OtherOperatorsAreRefused) {
    auto operation = PDF::Operation::Create(nullptr, "re");
    EXPECT_TRUE(mentions(thrown([&] { processor.ProcessCommand(*operation); }), "Invalid graphics state operation"));
}
