#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/Operation.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Filters/Filter.h"

#include "DocumentTestSupport.h"

#include <gtest/gtest.h>

using namespace PDF;
using namespace DocumentTest;

namespace {

std::string dataOf(const Stream& stream) {
    auto memory = ObjectCast<MemoryDataSource>(stream.GetDataSource());
    return memory ? std::string(memory->GetData().begin(), memory->GetData().end()) : "(none)";
}

std::string decodedOf(const Stream& stream) {
    auto decoded = MemoryDataSource::Create();
    DataSourceDecoder().Decode(stream.GetDataSource(), decoded);
    return std::string(decoded->GetData().begin(), decoded->GetData().end());
}

std::vector<std::shared_ptr<Object>> identity() {
    return {integer(1), integer(0), integer(0), integer(1), integer(0), integer(0)};
}

} // namespace

TEST(Content, OperationsAreAppendedInOrder) {
    auto content = Content::Create(nullptr);
    std::vector<std::shared_ptr<Object>> operands = identity();
    content->AddOperation("q");
    content->AddOperation("cm", operands);
    content->AddOperation("Tf", name("F1"));
    content->AddOperation(Operation::Create(nullptr, "Q"));
    EXPECT_EQ(failureOf([&] { content->AddOperation(std::shared_ptr<Operation>()); }), "Null operation");

    // The operation took a copy of the caller's vector.
    operands.push_back(integer(9));
    const auto& operations = content->GetOperations();
    ASSERT_EQ(operations.size(), 4u);
    EXPECT_EQ(operations[0]->GetName(), "q");
    EXPECT_TRUE(operations[0]->GetOperands().empty());
    EXPECT_EQ(operations[1]->GetOperands().size(), 6u);
    EXPECT_EQ(show(operations[2]->GetOperands().at(0)), "/F1");
    EXPECT_EQ(operations[3]->GetName(), "Q");

    operations[3]->AddOperands({integer(1), integer(2)});
    operations[3]->AddResolvedResources({name("R")});
    EXPECT_EQ(operations[3]->GetOperands().size(), 2u);
    EXPECT_EQ(operations[3]->GetResolvedResources().size(), 1u);
    EXPECT_TRUE(content->IsKindOf(ObjectType::Content) && content->IsKindOf(ObjectType::DocumentObject));
    EXPECT_TRUE(operations[0]->IsKindOf(ObjectType::Operation));
    EXPECT_TRUE(ObjectCast<Content>(std::shared_ptr<Object>(content)));
}

TEST(Content, WritesItselfAsStreamData) {
    struct Case {
        std::vector<std::shared_ptr<Operation>> operations;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{Operation::Create(nullptr, "q"), Operation::Create(nullptr, "cm", identity()), Operation::Create(nullptr, "Q")},
         "q\r1 0 0 1 0 0 cm\rQ\r"},
        {{Operation::Create(nullptr, "TJ", arrayOf({CharString::Create(std::string("a")), integer(5)}))},
         "[(a) 5] TJ\r"},
        {{Operation::Create(nullptr, "gs", name("GS 1"))}, "/GS#201 gs\r"},
    };
    for (const Case& c : cases) {
        auto content = Content::Create(nullptr);
        for (const auto& operation : c.operations)
            content->AddOperation(operation);
        auto stream = content->GenerateStream(false);
        EXPECT_EQ(dataOf(*stream), c.text);
        EXPECT_EQ(show(stream->Get("Length", false, false)), std::to_string(c.text.size()));
        EXPECT_FALSE(stream->Has("Filter", false));
    }
}

TEST(Content, FlateIsAppliedAtOnce) {
    auto content = Content::Create(nullptr);
    for (int i = 0; i < 200; ++i)
        content->AddOperation("re", {integer(10), integer(20), integer(30), integer(40)});
    content->AddOperation("n");
    auto stream = content->GenerateStream(true);
    EXPECT_EQ(show(stream->Get("Filter", false, false)), "/FlateDecode");
    const auto& filters = stream->GetDataSource()->GetFilters();
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0]->GetType(), FilterType::FlateDecode);
    // Held compressed until the document is written, and its length is the
    // compressed bytes'.
    EXPECT_TRUE(filters[0]->IsEncoded());
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "10 20 30 40 re\r";
    text += "n\r";
    EXPECT_EQ(decodedOf(*stream), text);
    EXPECT_LT(dataOf(*stream).size(), text.size() / 10);
    EXPECT_EQ(show(stream->Get("Length", false, false)), std::to_string(dataOf(*stream).size()));

    // Written out, the operations are let go; the text stays the same.
    auto written = Stream::Create();
    content->WriteOut(written, true);
    EXPECT_TRUE(content->GetOperations().empty());
    EXPECT_EQ(decodedOf(*written), text);

    // Writing into an existing stream replaces its data.
    content->GenerateStreamTo(stream, false);
    EXPECT_FALSE(stream->Has("Filter", false));
    EXPECT_EQ(Content::Create(nullptr)->GenerateStream(true)->Get("Filter", false, false)->ToString(), "/FlateDecode");
}

TEST(Content, WriteFailuresReachTheCaller) {
    auto stream = Content::Create(nullptr)->GenerateStream(false);
    auto before = stream->GetDataSource();

    auto content = Content::Create(nullptr);
    content->AddOperation("q");
    content->GetOperations().push_back(nullptr);
    EXPECT_EQ(failureOf([&] { content->GenerateStreamTo(stream, false); }), "Null operation");
    EXPECT_EQ(stream->GetDataSource(), before) << "the stream is left as it was";

    auto broken = Content::Create(nullptr);
    broken->AddOperation("Tj", std::shared_ptr<Object>());
    EXPECT_FALSE(failureOf([&] { broken->GenerateStream(false); }).empty());
    EXPECT_EQ(failureOf([&] { broken->GenerateStreamTo(nullptr, false); }), "Null stream");
}

TEST(Content, ViewListsOperationsAndOperands) {
    VytTest::EnsureLog();
    auto content = Content::Create(nullptr);
    content->AddOperation("re", std::vector<std::shared_ptr<Object>>{integer(1), integer(2), integer(3), integer(4)});
    content->View();
    std::string log = VytTest::LogText();
    EXPECT_NE(log.find("Content {"), std::string::npos);
    EXPECT_NE(log.find("Operation [re] 4 arguments: ("), std::string::npos);
}
