/*
 * Builds small PDF files in memory, converts the function dictionary in object 5 with
 * FunctionsConverter and checks the model object that results. ConvertFirst is the usual path: it
 * reads a file, then converts through the fixture's m_context, and FailureOf turns the same path
 * into an exception text. The first tests check fields and values for each of the four function
 * types, and a table covers bad input. The last ones deal with graphs of stitching functions:
 * shared children, the depth limit and cycles.
 */
#include "imaging/Converter/Pdf/From/FunctionsConverter.h"

#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "imaging/Objects/Functions/PostScriptFunction.h"
#include "imaging/Objects/Functions/SampledFunction.h"
#include "imaging/Objects/Functions/StitchingFunction.h"
#include "pdf/BaseTypes/DataSource.h"

#include "ResourceImportTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZRN;
using ZRN::ConverterFromPDF::FunctionsConverter;
using ResourceImportTest::thrown;

namespace {

// The strings given become objects 5, 6, 7 and so on in their order, so a test's first string is
// the function converted and its "6 0 R" names the second string. A string starting with "stream:"
// holds the dictionary entries up to the "|" and the stream data after it.
class PdfImportFunction : public ResourceImportTest::ImportFixture {
protected:
    // Object 5 of a file whose objects are given, converted.
    std::shared_ptr<Function> ConvertFirst(const std::vector<std::string>& objects) {
        // The file has to be read first, since DictionaryOf looks object 5 up in what was read.
        ReadPage("", objects);
        return FunctionsConverter(&m_context).Convert(DictionaryOf(5));
    }
    // Gives "no exception" when the conversion succeeds, so one comparison serves for failure and
    // success alike.
    std::string FailureOf(const std::string& object) {
        return thrown([&] { ConvertFirst({object}); });
    }
};

// Evaluates a single point, the 1 being the number of points. The output buffer is sized from the
// function itself. The input goes on as a bare pointer, so the caller must give one value for each
// input of the function.
std::vector<float> evaluate(Function& function, std::vector<float> inputs) {
    std::vector<float> outputs(static_cast<size_t>(function.GetOutputsCount()));
    function.Evaluate(inputs.data(), outputs.data(), 1);
    return outputs;
}

} // namespace

TEST_F(PdfImportFunction, SampledKeepsItsFieldsAndItsSamplesStillEncoded) {
    // Two 8-bit samples through an ASCIIHex filter: 0 at x = 0, 1 at x = 1.
    auto function = std::dynamic_pointer_cast<SampledFunction>(
        ConvertFirst({"stream:/FunctionType 0 /BitsPerSample 8 /Size [2] /Domain [0 1] /Range [0 1] /Order 3"
                      " /Encode [0 1] /Decode [0 1] /Filter /ASCIIHexDecode|00FF>"}));
    // The cast gives null both for a failed conversion and for a function of another type, so the
    // test has to stop here before it dereferences the pointer.
    ASSERT_TRUE(function);
    EXPECT_EQ(0, function->GetType());
    EXPECT_EQ(8, function->GetBitsPerSample());
    EXPECT_EQ((std::vector<int32_t>{2}), function->GetSize());
    EXPECT_EQ((std::vector<float>{0, 1}), function->GetDomain());
    EXPECT_EQ((std::vector<float>{0, 1}), function->GetRange());
    EXPECT_EQ(3, function->GetOrder());
    EXPECT_EQ((std::vector<float>{0, 1}), function->GetEncode());
    EXPECT_EQ((std::vector<float>{0, 1}), function->GetDecode());
    ASSERT_TRUE(function->GetSamples());
    // The filter is still attached to the data, which shows that import did not decode the
    // samples.
    EXPECT_EQ(1u, function->GetSamples()->GetFilters().size());
    std::vector<uint8_t> scratch;
    // scratch is declared outside the call so that it outlives raw, which is a reference and not a
    // copy.
    const std::vector<uint8_t>& raw = function->GetSamples()->ReadBytes(scratch);
    EXPECT_EQ("00FF>", std::string(raw.begin(), raw.end()));
    // Evaluation does decode: 00 and FF become the samples 0 and 255, which Decode maps to 0 and
    // 1, and x = 0.5 lies halfway between them.
    EXPECT_NEAR(0.5f, evaluate(*function, {0.5f})[0], 1e-3);
}

TEST_F(PdfImportFunction, SampledOptionalKeys) {
    // Without Order the function keeps 1; a Decode or Encode that is no
    // array is ignored.
    auto function = std::dynamic_pointer_cast<SampledFunction>(
        ConvertFirst({"stream:/FunctionType 0 /BitsPerSample 8 /Size [2] /Domain [0 1] /Range [0 1] /Decode 5"
                      " /Encode /E|ab"}));
    ASSERT_TRUE(function);
    EXPECT_EQ(1, function->GetOrder());
    // The number 5 and the name /E both leave the vector empty instead of failing. Order is
    // stricter: the table of bad functions has an Order of 1.0 that throws.
    EXPECT_TRUE(function->GetDecode().empty());
    EXPECT_TRUE(function->GetEncode().empty());
}

TEST_F(PdfImportFunction, ExponentialDefaults) {
    auto function =
        std::dynamic_pointer_cast<ExponentialFunction>(ConvertFirst({"<</FunctionType 2 /Domain [0 1] /N 1>>"}));
    ASSERT_TRUE(function);
    // Without C0 and C1 the function runs from 0 to 1 in a single output, and without Range the
    // vector stays empty, as a type 2 function may go without one.
    EXPECT_EQ((std::vector<float>{0}), function->GetC0());
    EXPECT_EQ((std::vector<float>{1}), function->GetC1());
    EXPECT_TRUE(function->GetRange().empty());
    EXPECT_EQ(1.0f, function->GetN());

    function = std::dynamic_pointer_cast<ExponentialFunction>(
        ConvertFirst({"<</FunctionType 2 /Domain [0 1] /N 2.5 /C0 7 /C1 [0.5 1 0] /Range [0 1 0 1 0 1]>>"}));
    ASSERT_TRUE(function);
    // A C0 of plain 7 is no array, so the default single 0 stays. It is not widened to the three
    // components of C1 either.
    EXPECT_EQ((std::vector<float>{0}), function->GetC0());
    EXPECT_EQ((std::vector<float>{0.5f, 1, 0}), function->GetC1());
    EXPECT_EQ(6u, function->GetRange().size());
    EXPECT_EQ(2.5f, function->GetN());
}

// The program leaves two results on the stack: for x it copies x, pushes 1, swaps the two and
// subtracts, giving x and 1 - x. Range therefore needs four numbers, one pair per output.
TEST_F(PdfImportFunction, PostScriptKeepsItsProgram) {
    auto function = std::dynamic_pointer_cast<PostScriptFunction>(
        ConvertFirst({"stream:/FunctionType 4 /Domain [0 1] /Range [0 1 0 1]|{ dup 1 exch sub }"}));
    ASSERT_TRUE(function);
    ASSERT_TRUE(function->GetProgram());
    // 0.25 gives 0.25 and 0.75. Both are exact in binary, so the vectors can be compared without a
    // tolerance.
    EXPECT_EQ((std::vector<float>{0.25f, 0.75f}), evaluate(*function, {0.25f}));
}

// Object 5 names 6 and 7, and 7 names 8. All the C0 values differ, so a swapped or repeated child
// would show in the checks below.
TEST_F(PdfImportFunction, StitchingKeepsTheOrderOfNestedFunctions) {
    auto function = std::dynamic_pointer_cast<StitchingFunction>(ConvertFirst({
        "<</FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions [6 0 R 7 0 R] /Range [0 1]>>",
        "<</FunctionType 2 /Domain [0 1] /N 1 /C0 [0.1] /C1 [0.2]>>",
        "<</FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [8 0 R]>>",
        "<</FunctionType 2 /Domain [0 1] /N 1 /C0 [0.3] /C1 [0.4]>>",
    }));
    ASSERT_TRUE(function);
    EXPECT_EQ((std::vector<float>{0.5f}), function->GetBounds());
    EXPECT_EQ((std::vector<float>{0, 1, 0, 1}), function->GetEncode());
    EXPECT_EQ((std::vector<float>{0, 1}), function->GetRange());
    ASSERT_EQ(2u, function->GetFunctions().size());
    auto first = std::dynamic_pointer_cast<ExponentialFunction>(function->GetFunctions()[0]);
    auto second = std::dynamic_pointer_cast<StitchingFunction>(function->GetFunctions()[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ((std::vector<float>{0.1f}), first->GetC0());
    ASSERT_EQ(1u, second->GetFunctions().size());
    EXPECT_EQ((std::vector<float>{0.3f}),
              std::dynamic_pointer_cast<ExponentialFunction>(second->GetFunctions()[0])->GetC0());
    // 0.75 is halfway through the second interval [0.5, 1], so Encode hands 0.5 to object 7. That
    // passes 0.5 on to object 8, which gives 0.3 + 0.5 * (0.4 - 0.3) = 0.35.
    EXPECT_NEAR(0.35f, evaluate(*function, {0.75f})[0], 1e-5);
}

// Messages are compared whole. A required number that is absent fails in the same way as one of
// the wrong type, with the conversion message, and a real such as 2.0 does not pass as an integer.
// Arrays fail with a message that names the function type and the key. A Range that is present but
// no array fails even for types 2 and 3, where it may be left out.
TEST_F(PdfImportFunction, BadFunctionsFailWithTheirMessages) {
    const char* const sampledBase = "/FunctionType 0 /BitsPerSample 8 /Size [2] /Domain [0 1] /Range [0 1]";
    struct Case {
        std::string object;
        std::string message;
    } cases[] = {
        {"<</FunctionType 1 /Domain [0 1]>>", "Invalid FunctionType"},
        {"<</FunctionType 5 /Domain [0 1]>>", "Invalid FunctionType"},
        {"<</FunctionType 2.0 /Domain [0 1] /N 1>>", "Can't be converted to int"},
        {"<</Domain [0 1] /N 1>>", "Can't be converted to int"},
        {"<</FunctionType 0 /BitsPerSample 8 /Size [2] /Domain [0 1] /Range [0 1]>>", "Sampled function: not a stream"},
        {"stream:/FunctionType 0 /Size [2] /Domain [0 1] /Range [0 1]|ab", "Can't be converted to int"},
        {"stream:/FunctionType 0 /BitsPerSample 8 /Size 2 /Domain [0 1] /Range [0 1]|ab",
         "Sampled function: invalid Size"},
        {"stream:/FunctionType 0 /BitsPerSample 8 /Size [2] /Range [0 1]|ab", "Sampled function: invalid Domain"},
        {"stream:/FunctionType 0 /BitsPerSample 8 /Size [2] /Domain [0 1]|ab", "Sampled function: invalid Range"},
        {std::string("stream:") + sampledBase + " /Order 1.0|ab", "Can't be converted to int"},
        {"<</FunctionType 2 /Domain [0 1]>>", "Can't be converted to float"},
        {"<</FunctionType 2 /N 1>>", "Exponential function: invalid Domain"},
        {"<</FunctionType 2 /Domain [0 1] /N 1 /Range /R>>", "Exponential function: invalid Range"},
        {"<</FunctionType 2 /Domain [0 /x] /N 1>>", "Can't be converted to float"},
        {"<</FunctionType 3 /Domain [0 1] /Encode [0 1] /Functions []>>", "Stitching function: invalid Bounds"},
        {"<</FunctionType 3 /Bounds [] /Encode [0 1] /Functions []>>", "Stitching function: invalid Domain"},
        {"<</FunctionType 3 /Bounds [] /Domain [0 1] /Range 1 /Encode [0 1] /Functions []>>",
         "Stitching function: invalid Range"},
        {"<</FunctionType 3 /Bounds [] /Domain [0 1] /Functions []>>", "Stitching function: invalid Encode"},
        {"<</FunctionType 3 /Bounds [] /Domain [0 1] /Encode [0 1]>>", "Stitching function: invalid Functions"},
        {"<</FunctionType 3 /Bounds [] /Domain [0 1] /Encode [0 1] /Functions [1]>>",
         "Stitching function: invalid subfunction"},
        {"<</FunctionType 4 /Domain [0 1] /Range [0 1]>>", "PostScript function: not a stream"},
        {"stream:/FunctionType 4 /Range [0 1]|{}", "PostScript function: invalid Domain"},
        {"stream:/FunctionType 4 /Domain [0 1]|{}", "PostScript function: invalid Range"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, FailureOf(c.object)) << c.object;
    // The types that may go without a Range do.
    EXPECT_EQ("no exception", FailureOf("<</FunctionType 3 /Bounds [] /Domain [0 1] /Encode [0 1] /Functions []>>"));
}

// Functions are shared by identity: two references to object 6 must give the same pointer, not two
// equal copies.
TEST_F(PdfImportFunction, OneObjectBecomesOneFunctionPerImport) {
    ReadPage("", {
        "<</FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions [6 0 R 6 0 R]>>",
        "<</FunctionType 2 /Domain [0 1] /N 1>>",
    });
    // The converter is a temporary that is gone after this statement, so the result has to be
    // remembered outside it for the later lookups to find it.
    auto stitching =
        std::dynamic_pointer_cast<StitchingFunction>(FunctionsConverter(&m_context).Convert(DictionaryOf(5)));
    ASSERT_TRUE(stitching);
    ASSERT_EQ(2u, stitching->GetFunctions().size());
    EXPECT_EQ(stitching->GetFunctions()[0], stitching->GetFunctions()[1]);
    // A later converter of the same import finds both again.
    EXPECT_EQ(stitching, FunctionsConverter(&m_context).Convert(DictionaryOf(5)));
    // Object 6 was converted only as a child, yet it is found when asked for directly.
    EXPECT_EQ(stitching->GetFunctions()[0], FunctionsConverter(&m_context).Convert(DictionaryOf(6)));
}

// A conversion that followed each path would visit the leaf about a million times, so the test
// also shows, by finishing quickly, that shared children are converted once.
TEST_F(PdfImportFunction, StitchingLevelsNamingTheirChildTwiceConvertOncePerLevel) {
    // Level i names level i + 1 twice; 2^20 paths, 21 objects.
    const int levels = 20;
    std::vector<std::string> objects;
    for (int i = 0; i < levels; ++i) {
        // Level i is object 5 + i and its child is 6 + i. The 20 levels take objects 5 to 24,
        // which makes the exponential function added after the loop object 25.
        const std::string child = std::to_string(6 + i) + " 0 R";
        objects.push_back("<</FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions [" + child +
                          " " + child + "]>>");
    }
    objects.push_back("<</FunctionType 2 /Domain [0 1] /N 1 /C0 [0.25] /C1 [0.75]>>");
    std::shared_ptr<Function> top = ConvertFirst(objects);
    std::shared_ptr<Function> level = top;
    // Goes down one child per level, which is enough because both children are the same object.
    for (int i = 0; i < levels; ++i) {
        auto stitching = std::dynamic_pointer_cast<StitchingFunction>(level);
        ASSERT_TRUE(stitching) << i;
        ASSERT_EQ(2u, stitching->GetFunctions().size());
        ASSERT_EQ(stitching->GetFunctions()[0], stitching->GetFunctions()[1]) << i;
        level = stitching->GetFunctions()[0];
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<ExponentialFunction>(level));
    // The top level maps 0.25 to 0.5. At the next level 0.5 equals the bound and belongs to the
    // upper interval, where it becomes 0, and it stays 0 down to the leaf, which gives C0. Had the
    // bound belonged to the lower interval, the result would be 0.75.
    EXPECT_NEAR(0.25f, evaluate(*top, {0.25f})[0], 1e-5);
    // 1.0 is the end of the upper interval at each level, so it reaches the leaf as 1 and gives
    // C1.
    EXPECT_NEAR(0.75f, evaluate(*top, {1.0f})[0], 1e-5);
    EXPECT_FALSE(top->GetGlobalResourceID().empty());
}

TEST_F(PdfImportFunction, StitchingNestsAsDeepAsTheModelAllows) {
    // Builds the given number of stitching functions, each with one child, and an exponential
    // function at the bottom that does not count as a level.
    auto chain = [](int stitchingLevels) {
        std::vector<std::string> objects;
        for (int i = 0; i < stitchingLevels; ++i)
            objects.push_back("<</FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [" +
                              std::to_string(6 + i) + " 0 R]>>");
        objects.push_back("<</FunctionType 2 /Domain [0 1] /N 1>>");
        return objects;
    };
    // The limit comes from the model class, so the test follows when it changes. Exactly that many
    // levels convert, and one more fails.
    const int deepest = StitchingFunction::MaxNestingDepth;
    EXPECT_EQ("no exception", thrown([&] { ConvertFirst(chain(deepest)); }));
    EXPECT_EQ("Invalid stitching function", thrown([&] { ConvertFirst(chain(deepest + 1)); }));
}

// A cycle must end in an exception and not in endless recursion. Its message is the same as the
// one for nesting too deep.
TEST_F(PdfImportFunction, StitchingThatReachesItselfEndsCleanly) {
    EXPECT_EQ("Invalid stitching function",
              FailureOf("<</FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions [5 0 R 5 0 R]>>"));
    // Through another function too.
    EXPECT_EQ("Invalid stitching function", thrown([&] {
                  // Here 5 names 6 and 6 names 5, so a check of a function against its direct
                  // children alone would miss the cycle.
                  ConvertFirst({"<</FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [6 0 R]>>",
                                "<</FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 1] /Functions [5 0 R]>>"});
              }));
}
