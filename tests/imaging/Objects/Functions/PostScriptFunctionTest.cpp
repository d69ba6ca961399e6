/*
 * Checks the PostScript calculator function from program text to clamped outputs, including
 * decoding through a filter, failures, the identifier and cloning. makeProgram sets Domain, Range
 * and the program source, and evaluation is where a missing, undecodable or unparsable program is
 * reported. Several tests evaluate first and then change or clone the function, so that results
 * must follow the present program and not an earlier one.
 */
#include "imaging/Objects/Functions/PostScriptFunction.h"

#include "FunctionTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using PDF::FilterType;
using ZRN::PostScriptFunction;
using VytTest::EvaluateOn;
using VytTest::FailureOf;
using VytTest::MemorySource;

namespace {

std::shared_ptr<PostScriptFunction> makeProgram(const std::shared_ptr<PDF::DataSource>& program,
                                                std::vector<float> domain = {0, 1},
                                                std::vector<float> range = {0, 2}) {
    auto function = PostScriptFunction::Create();
    function->SetDomain(domain);
    function->SetRange(range);
    function->SetProgram(program);
    return function;
}

} // namespace

TEST(PostScriptFunction, OutputsAreClampedToTheRange) {
    auto function = makeProgram(MemorySource("{ 2 mul }"));
    EXPECT_FLOAT_EQ(EvaluateOn(*function, {0.75f})[0], 1.5f);
    function->SetRange({0, 1});
    EXPECT_FLOAT_EQ(EvaluateOn(*function, {0.75f})[0], 1.0f);
    // The lower limit works too: 0.1 doubled is 0.2, which is raised to 0.6.
    function->SetRange({0.6f, 1});
    EXPECT_FLOAT_EQ(EvaluateOn(*function, {0.1f})[0], 0.6f);
}

TEST(PostScriptFunction, BatchesOfSeveralInputsAndOutputs) {
    // For inputs 0.25 and 0.5, `2 copy add` leaves 0.25 0.5 0.75, `3 1 roll` moves the sum to the
    // bottom, and `sub` gives 0.75 -0.25. For 0.75 and 0.5 the sum 1.25 is clamped to 1.
    auto function = makeProgram(MemorySource("{ 2 copy add 3 1 roll sub }"), {0, 1, 0, 1}, {0, 1, -1, 1});
    EXPECT_EQ(function->GetInputsCount(), 2);
    EXPECT_EQ(function->GetOutputsCount(), 2);
    const std::vector<float> outputs = EvaluateOn(*function, {0.25f, 0.5f, 0.75f, 0.5f});
    const std::vector<float> expected = {0.75f, -0.25f, 1, 0.25f};
    ASSERT_EQ(outputs.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(outputs[i], expected[i]) << i;
}

TEST(PostScriptFunction, ProgramIsDecodedAndEndsAtAZeroByte) {
    auto hex = makeProgram(MemorySource("7B202E3520616464207D>", FilterType::ASCIIHexDecode));
    EXPECT_FLOAT_EQ(EvaluateOn(*hex, {0.25f})[0], 0.75f);
    // The length is passed explicitly because a string built from the bare literal would end at
    // the zero byte. The text after that byte opens a brace it never closes, so reading on would
    // fail.
    auto zero = makeProgram(MemorySource(std::string("{ 3 mul }\0{ broken", 17)));
    EXPECT_FLOAT_EQ(EvaluateOn(*zero, {0.5f})[0], 1.5f);
}

TEST(PostScriptFunction, FailuresReachTheCaller) {
    VytTest::EnsureLog();
    float input = 0.5f, output = 0;
    auto none = makeProgram(nullptr);
    EXPECT_EQ(FailureOf([&] { none->Evaluate(&input, &output, 1); }), "Invalid PostScript function");
    // `exch` needs two operands, but the single input puts just one on the stack.
    auto underflow = makeProgram(MemorySource("{ exch }"));
    EXPECT_EQ(FailureOf([&] { underflow->Evaluate(&input, &output, 1); }), "Stack underflow in PostScript function");
    auto undecodable = makeProgram(MemorySource("{ }", FilterType::JBIG2Decode));
    // Only the presence of a message is checked, as its wording is not fixed by this test.
    EXPECT_NE(FailureOf([&] { undecodable->Evaluate(&input, &output, 1); }), "");

    // A program that does not parse is tried again at the next evaluation.
    auto broken = makeProgram(MemorySource("{ 1 foo }"));
    EXPECT_EQ(FailureOf([&] { broken->Evaluate(&input, &output, 1); }), "Unknown operator in PostScript function");
    EXPECT_EQ(FailureOf([&] { broken->Evaluate(&input, &output, 1); }), "Unknown operator in PostScript function");
    // A failed parse must not stick to the function: with a valid program the same object gives
    // 0.5 + 1 = 1.5.
    broken->SetProgram(MemorySource("{ 1 add }"));
    EXPECT_FLOAT_EQ(EvaluateOn(*broken, {0.5f})[0], 1.5f);
}

TEST(PostScriptFunction, IdentifierHashesTheProgramDigest) {
    auto program = MemorySource("{ 2 mul }");
    auto function = makeProgram(program);
    const std::string expected = VytTest::IdBytes()
                                     .Text("PostScriptFunction")
                                     .Floats({0, 1})
                                     .Floats({0, 2})
                                     .Text(program->GetDigest())
                                     .Id();
    EXPECT_EQ(function->GetGlobalResourceID(), expected);
    // Evaluating the program must leave the identifier as it was.
    EvaluateOn(*function, {0.5f});
    EXPECT_EQ(function->GetGlobalResourceID(), expected);
    function->SetProgram(MemorySource("{ 3 mul }"));
    EXPECT_NE(function->GetGlobalResourceID(), expected);
    function->SetProgram(nullptr);
    // Without a program nothing is hashed after the Range, not even a placeholder.
    EXPECT_EQ(function->GetGlobalResourceID(),
              VytTest::IdBytes().Text("PostScriptFunction").Floats({0, 1}).Floats({0, 2}).Id());
}

TEST(PostScriptFunction, CloneSharesOrCopiesTheProgram) {
    auto source = makeProgram(MemorySource("{ 2 mul }"));
    // The source is evaluated before it is cloned, so the clones are taken from a function already
    // in use.
    EvaluateOn(*source, {0.5f});
    auto shared = ZRN::BaseObject::CloneAs<PostScriptFunction>(*source, true);
    EXPECT_EQ(shared->GetProgram(), source->GetProgram());
    auto copied = ZRN::BaseObject::CloneAs<PostScriptFunction>(*source, false);
    ASSERT_NE(copied->GetProgram(), nullptr);
    // A copied program is a separate source with equal bytes, so the pointers differ while digest
    // and identifier agree.
    EXPECT_NE(copied->GetProgram(), source->GetProgram());
    EXPECT_EQ(copied->GetProgram()->GetDigest(), source->GetProgram()->GetDigest());
    EXPECT_EQ(copied->GetDomain(), source->GetDomain());
    EXPECT_EQ(copied->GetRange(), source->GetRange());
    EXPECT_EQ(copied->GetGlobalResourceID(), source->GetGlobalResourceID());
    EXPECT_FLOAT_EQ(EvaluateOn(*copied, {0.75f})[0], 1.5f);
    // The temporary function lives until the end of this full statement, long enough for the clone
    // to read it. A null program stays null even when a copy is requested.
    auto empty = ZRN::BaseObject::CloneAs<PostScriptFunction>(*makeProgram(nullptr), false);
    EXPECT_EQ(empty->GetProgram(), nullptr);
}
