/*
 * Checks how Content collects operations and turns them into stream data, either from the held
 * list or piece by piece once WriteAsAdded has been called. Both ways must give identical bytes,
 * with Flate and without. An operation is written as its operands, its name and a carriage return.
 * The order of calls matters: WriteAsAdded fixes the choice of Flate, generating a stream then
 * closes the content for additions, and WriteOut hands the data over and lets it hold operations
 * again. Errors are compared by the message that failureOf returns.
 */
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Null.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Reference.h"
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

// Gives the bytes as they are held, so for Flate these are the compressed ones. A source that is
// not in memory shows as "(none)".
std::string dataOf(const Stream& stream) {
    auto memory = ObjectCast<MemoryDataSource>(stream.GetDataSource());
    return memory ? std::string(memory->GetData().begin(), memory->GetData().end()) : "(none)";
}

// Runs the source's filters into a fresh memory source, so plain and compressed streams can be
// compared by the same text.
std::string decodedOf(const Stream& stream) {
    auto decoded = MemoryDataSource::Create();
    DataSourceDecoder().Decode(stream.GetDataSource(), decoded);
    return std::string(decoded->GetData().begin(), decoded->GetData().end());
}

// The six operands of cm for the identity matrix, which leaves coordinates unchanged; they are
// written as "1 0 0 1 0 0".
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
    // The typed empty pointer selects the overload that takes an Operation. The refused call
    // leaves no trace: the list below holds four operations.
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

    // The list shares its operations with the content, so an operation can still be extended after
    // it was added.
    operations[3]->AddOperands({integer(1), integer(2)});
    operations[3]->AddResolvedResources({name("R")});
    EXPECT_EQ(operations[3]->GetOperands().size(), 2u);
    EXPECT_EQ(operations[3]->GetResolvedResources().size(), 1u);
    EXPECT_TRUE(content->IsKindOf(ObjectType::Content) && content->IsKindOf(ObjectType::DocumentObject));
    EXPECT_TRUE(operations[0]->IsKindOf(ObjectType::Operation));
    EXPECT_TRUE(ObjectCast<Content>(std::shared_ptr<Object>(content)));
}

TEST(Content, WritesItselfAsStreamData) {
    // The TJ row passes one array as a single operand, which gives "[(a) 5] TJ" and a carriage
    // return, 11 bytes. The row with three operations comes to 2 + 15 + 2 = 19 bytes. Length must
    // match these counts.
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
        // Content without operations still yields a stream, with no data and a Length of 0.
        auto stream = content->GenerateStream(false);
        EXPECT_EQ(dataOf(*stream), c.text);
        EXPECT_EQ(show(stream->Get("Length", false, false)), std::to_string(c.text.size()));
        EXPECT_FALSE(stream->Has("Filter", false));
    }
}

TEST(Content, FlateIsAppliedAtOnce) {
    auto content = Content::Create(nullptr);
    // Repeated operations compress well, which the size check further down relies on.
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
    // The text is 200 times 15 bytes plus 2, so 3002, and the compressed data must stay below 300
    // bytes. That fails if the filter is named but never applied.
    EXPECT_LT(dataOf(*stream).size(), text.size() / 10);
    EXPECT_EQ(show(stream->Get("Length", false, false)), std::to_string(dataOf(*stream).size()));

    // Written out, the operations are let go; the text stays the same.
    auto written = Stream::Create();
    // GenerateStream left the operations in place, so this second write can still produce the same
    // text.
    content->WriteOut(written, true);
    EXPECT_TRUE(content->GetOperations().empty());
    EXPECT_EQ(decodedOf(*written), text);

    // Writing into an existing stream replaces its data.
    content->GenerateStreamTo(stream, false);
    EXPECT_FALSE(stream->Has("Filter", false));
    // Flate is named even when there is nothing to compress.
    EXPECT_EQ(Content::Create(nullptr)->GenerateStream(true)->Get("Filter", false, false)->ToString(), "/FlateDecode");
}

TEST(Content, WriteFailuresReachTheCaller) {
    auto stream = Content::Create(nullptr)->GenerateStream(false);
    auto before = stream->GetDataSource();

    auto content = Content::Create(nullptr);
    content->AddOperation("q");
    // Pushing straight into the list goes round the check in AddOperation. The null stands behind
    // a valid "q", so the failure must not leave the stream with half of the output.
    content->GetOperations().push_back(nullptr);
    EXPECT_EQ(failureOf([&] { content->GenerateStreamTo(stream, false); }), "Null operation");
    EXPECT_EQ(stream->GetDataSource(), before) << "the stream is left as it was";

    auto broken = Content::Create(nullptr);
    // A null operand is accepted while operations are held and fails when they are written. The
    // exact message is left open, so the check asks for some text.
    broken->AddOperation("Tj", std::shared_ptr<Object>());
    EXPECT_FALSE(failureOf([&] { broken->GenerateStream(false); }).empty());
    EXPECT_EQ(failureOf([&] { broken->GenerateStreamTo(nullptr, false); }), "Null stream");
}

// Export writes content as it is produced; the bytes, compressed or not,
// are those of the same operations held and generated afterwards.
TEST(Content, WrittenAsAddedGivesTheSameBytes) {
    // Values at the edges of number formatting: negative zero, one too small for its own digits,
    // one that would tempt a formatter into an exponent and one beyond the integer range.
    const float reals[] = {0.5f, -0.0f, 12.0f, 0.00001f, -1234.5678f, 1e7f, 3e9f, 1.0f / 3.0f};
    const auto fill = [&](Content& content, int from, int to) {
        for (int i = from; i < to; ++i) {
            content.AddOperation("q");
            content.AddOperation("cm", identity());
            content.AddOperation("gs", name("GS 1"));
            // The array is gone after each pass, so the content has to copy or write the floats
            // during the call.
            const float point[] = {i * 0.25f, i * 1.5f};
            content.AddOperation("m", point, 2);
            // The start moves from 0 to 3 and four floats are taken, so the last one read is at
            // index 6, inside the array of eight.
            content.AddOperation("re", reals + i % 4, 4);
            content.AddOperation(Operation::Create(nullptr, "Q"));
        }
    };
    for (bool flate : {false, true}) {
        SCOPED_TRACE(flate ? "flate" : "plain");
        auto held = Content::Create(nullptr);
        // 6000 passes of six operations give more than 300000 bytes of plain text, so the
        // comparison covers far more than one small write.
        fill(*held, 0, 6000);
        auto expected = held->GenerateStream(flate);

        auto written = Content::Create(nullptr);
        // Ten passes are held before the switch, so the 60 waiting operations have to come out
        // ahead of the later ones.
        fill(*written, 0, 10);
        written->WriteAsAdded(flate);
        EXPECT_TRUE(written->GetOperations().empty()) << "what was held is written first";
        fill(*written, 10, 6000);
        EXPECT_TRUE(written->GetOperations().empty());
        // The bytes already exist in one form and cannot be delivered in the other. The refusal
        // does no damage, since the matching call below succeeds.
        EXPECT_EQ(failureOf([&] { written->GenerateStream(!flate); }),
                  flate ? "Content is written with Flate" : "Content is written without Flate");
        EXPECT_EQ(dataOf(*written->GenerateStream(flate)), dataOf(*expected));
        // Generating ends the written data, so a late operation is refused and not silently lost.
        // The finished bytes remain available to WriteOut.
        EXPECT_EQ(failureOf([&] { written->AddOperation("n"); }), "Content already written");

        auto stream = Stream::Create();
        written->WriteOut(stream, flate);
        EXPECT_EQ(dataOf(*stream), dataOf(*expected));
        EXPECT_EQ(show(stream->Get("Length", false, false)), show(expected->Get("Length", false, false)));
        EXPECT_EQ(stream->Has("Filter", false), flate);
        // The first pass has i = 0: the point is 0 0 and the rectangle takes the first four reals,
        // where -0.0 becomes "-0" and 0.00001 becomes "0.0001".
        const std::string first = "q\r1 0 0 1 0 0 cm\r/GS#201 gs\r0 0 m\r0.5 -0 12 0.0001 re\rQ\r";
        EXPECT_EQ(decodedOf(*stream).substr(0, first.size()), first);
        // Handed over: the content holds operations again.
        EXPECT_FALSE(written->IsWrittenAsAdded());
        written->AddOperation("n");
        EXPECT_EQ(written->GetOperations().size(), 1u);
    }
    auto twice = Content::Create(nullptr);
    twice->WriteAsAdded(true);
    // A second call is refused even with the same choice of Flate.
    EXPECT_EQ(failureOf([&] { twice->WriteAsAdded(true); }), "Content is already written as added");
    EXPECT_EQ(decodedOf(*twice->GenerateStream(true)), "") << "an empty content gives no bytes";
}

// Operands of every kind, alone and inside arrays and dictionaries, are
// written as added exactly as the held operations are generated.
TEST(Content, OperandsOfEveryKindWrittenAsAddedGiveTheSameBytes) {
    const auto operands = [] {
        return std::vector<std::vector<std::shared_ptr<Object>>>{
            {Real::Create(0.5f), Real::Create(-0.0f), Real::Create(1e7f), Real::Create(1.0f / 3.0f), integer(-7)},
            {arrayOf({CharString::Create(std::string("a(b)\\")), Real::Create(-120.25f), integer(3),
                      HexString::Create(std::string("\x01\xff")), arrayOf({}), arrayOf({name("N 1"), Real::Create(2.5f)})})},
            {name("Span"), dictionaryOf({{"ActualText", CharString::Create(std::string("x"))},
                                         {"W", arrayOf({Real::Create(0.75f), Boolean::Create(true)})}})},
            {Boolean::Create(false), Null::Create(), Reference::Create(12, 0)},
        };
    };
    // Names pair with the operand rows by index, so a new row needs a name as well. "xx" is no PDF
    // operator and shows that names are not checked against a list.
    const char* names[] = {"re", "TJ", "BDC", "xx"};
    for (bool flate : {false, true}) {
        SCOPED_TRACE(flate ? "flate" : "plain");
        auto held = Content::Create(nullptr);
        auto written = Content::Create(nullptr);
        written->WriteAsAdded(flate);
        const auto values = operands();
        for (size_t i = 0; i < values.size(); ++i) {
            // Both contents get the same operand objects, so differing bytes can only come from
            // the way of writing.
            held->AddOperation(names[i], values[i]);
            written->AddOperation(names[i], values[i]);
        }
        auto expected = held->GenerateStream(flate);
        EXPECT_EQ(dataOf(*written->GenerateStream(flate)), dataOf(*expected));
        const std::string first = "0.5 -0 10000000 0.333333 -7 re\r[(a\\(b\\)\\\\) ";
        EXPECT_EQ(decodedOf(*expected).substr(0, first.size()), first);
    }
    auto broken = Content::Create(nullptr);
    broken->WriteAsAdded(false);
    // When written as added, a null operand fails in AddOperation itself and not later in
    // GenerateStream.
    EXPECT_EQ(failureOf([&] { broken->AddOperation("Tj", std::shared_ptr<Object>()); }), "Null object");
}

TEST(Content, ViewListsOperationsAndOperands) {
    // The log must be ready before View runs, because the listing is read back from there.
    VytTest::EnsureLog();
    auto content = Content::Create(nullptr);
    content->AddOperation("re", std::vector<std::shared_ptr<Object>>{integer(1), integer(2), integer(3), integer(4)});
    content->View();
    std::string log = VytTest::LogText();
    EXPECT_NE(log.find("Content {"), std::string::npos);
    EXPECT_NE(log.find("Operation [re] 4 arguments: ("), std::string::npos);
}
