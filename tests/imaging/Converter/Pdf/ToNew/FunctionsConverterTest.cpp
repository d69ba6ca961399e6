/*
 * Builds exponential, sampled, PostScript and stitching functions, converts them into a fixture's
 * document and checks what was written. The converter hands back a reference, through which the
 * tests fetch the object from the document's cross-reference table. Dictionaries are then compared
 * as one line of text, while sample data is compared byte by byte. The last test checks the
 * messages of conversions that have to fail.
 */
#include "ExportTestSupport.h"

#include "../../../Objects/Functions/FunctionTestSupport.h"

#include "imaging/Converter/Pdf/ToNew/FunctionsConverter.h"
#include "imaging/Objects/Functions/PostScriptFunction.h"
#include "imaging/Objects/Functions/SampledFunction.h"
#include "imaging/Objects/Functions/StitchingFunction.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReferenceTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

using namespace ExportTest;
using ProcessorTest::Bytes;
using ProcessorTest::decoded;
using ProcessorTest::memoryOf;

namespace {

// The object a written reference stands for, from the document's table.
std::shared_ptr<PDF::Dictionary> writtenObject(Fixture& f, const std::shared_ptr<PDF::Object>& written) {
    // Null for a result that is no reference, which makes a function written directly fail the
    // comparison.
    auto reference = PDF::ObjectCast<PDF::Reference>(written);
    // The table takes the generation before the number. A stream passes the cast to Dictionary
    // too, so this serves functions with and without data.
    return reference ? PDF::ObjectCast<PDF::Dictionary>(f.context.document->GetCrossReferenceTable()->GetObject(
                           reference->GetGeneration(), reference->GetNumber()))
                     : nullptr;
}

// One input and one output: two samples of 8 bits make the two bytes 0 and 255, the lowest and
// highest value. An empty range or decode stands for a function that has none.
std::shared_ptr<SampledFunction> sampled(const Floats& range, const Floats& decode) {
    auto function = SampledFunction::Create();
    function->SetDomain({0, 1});
    function->SetRange(range);
    function->SetDecode(decode);
    function->SetSize({2});
    function->SetBitsPerSample(8);
    function->SetSamples(VytTest::MemorySource(Bytes{0, 255}));
    return function;
}

// The writer's text with a space between entries; a stream's Length, an
// indirect number, left out.
std::string spaced(const std::shared_ptr<PDF::Dictionary>& written) {
    // A failed lookup shows up as a readable mismatch instead of a null access.
    if (!written)
        return "(none)";
    std::string text;
    // Entries come in key order, so the expected texts list their keys alphabetically whatever
    // order the converter set them in.
    for (const auto& entry : written->GetEntries())
        if (entry.first != "Length")
            text += (text.empty() ? "/" : " /") + entry.first + " " + show(entry.second);
    return "<<" + text + ">>";
}

struct FunctionCase {
    const char* name;
    // A callable and not a finished object, so the function is made when its test runs and not
    // while the static table is initialised.
    std::function<std::shared_ptr<Function>()> build;
    const char* expected;
};

// An empty range is left out for an exponential function but written as [] for a sampled one.
// Decode falls back to the range only if the function has none of its own: [0 1] comes from the
// range in the third case, [1 0] from the function in the fourth.
const FunctionCase functionCases[] = {
    {"an exponential function without range has no Range, and N is a real",
     [] { return Fixture::ramp({0, 0.5f}, {1, 1}); },
     "<</C0 [0 0.5] /C1 [1 1] /Domain [0 1] /FunctionType 2 /N 1>>"},
    {"an exponential function with range and no C1",
     [] {
         // The empty second list is the missing C1, which then has no entry in the dictionary; the
         // third list is the range.
         auto function = Fixture::ramp({0}, {}, {0, 1});
         function->SetN(2.5f);
         return function;
     },
     "<</C0 [0] /Domain [0 1] /FunctionType 2 /N 2.5 /Range [0 1]>>"},
    {"a sampled function without decode writes its range as Decode, and Order 1",
     [] { return sampled({0, 1}, {}); },
     "<</BitsPerSample 8 /Decode [0 1] /Domain [0 1] /FunctionType 0 /Order 1 /Range [0 1] "
     "/Size [2]>>"},
    {"a sampled function keeps its own Decode, its Encode and an empty Range",
     [] {
         auto function = sampled({}, {1, 0});
         function->SetEncode({0, 1});
         function->SetOrder(3);
         return function;
     },
     "<</BitsPerSample 8 /Decode [1 0] /Domain [0 1] /Encode [0 1] /FunctionType 0 /Order 3 "
     "/Range [] /Size [2]>>"},
    {"a sampled function without range or decode has no Decode",
     [] { return sampled({}, {}); },
     "<</BitsPerSample 8 /Domain [0 1] /FunctionType 0 /Order 1 /Range [] /Size [2]>>"},
    {"a PostScript function has Domain and Range, its program still encoded",
     [] {
         auto function = PostScriptFunction::Create();
         function->SetDomain({0, 1});
         function->SetRange({0, 1, 0, 1});
         function->SetProgram(VytTest::MemorySource("7B2064757020307D>", PDF::FilterType::ASCIIHexDecode));
         return function;
     },
     "<</Domain [0 1] /Filter /ASCIIHexDecode /FunctionType 4 /Range [0 1 0 1]>>"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FunctionCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const FunctionCase& value, std::ostream* out) {
    *out << value.name;
}

class PdfExportFunction : public ::testing::TestWithParam<FunctionCase> {};

TEST_P(PdfExportFunction, WritesTheKeysOfItsType) {
    Fixture f;
    std::shared_ptr<PDF::Object> written = ConverterToPDFNew::FunctionsConverter(&f.context).Convert(GetParam().build());
    auto dictionary = writtenObject(f, written);
    // The text reads "/N 1" for an integer and a real alike, so the type of N needs the separate
    // check that follows.
    EXPECT_EQ(GetParam().expected, spaced(dictionary)) << GetParam().name;
    // N is a real even when it is whole.
    if (dictionary && dictionary->Has("N", false))
        EXPECT_TRUE(PDF::ObjectCast<PDF::Real>(dictionary->Get("N", false, false)));
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfExportFunction, ::testing::ValuesIn(functionCases),
                         [](const ::testing::TestParamInfo<FunctionCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // sentences in the table cannot serve. The index moves when a case is
                             // inserted before others.
                             return "Case" + std::to_string(info.index);
                         });

TEST(PdfExportFunctionData, SamplesAndProgramsAreCopiedByteForByteWithTheirFilters) {
    Fixture f;
    auto function = sampled({0, 1}, {});
    // The hexadecimal form of the two bytes 0 and 255, with > as its end mark: five bytes stored
    // for two decoded.
    const Bytes encoded = {'0', '0', 'F', 'F', '>'};
    function->SetSamples(VytTest::MemorySource(encoded, PDF::FilterType::ASCIIHexDecode));
    auto stream = PDF::ObjectCast<PDF::Stream>(
        writtenObject(f, ConverterToPDFNew::FunctionsConverter(&f.context).Convert(function)));
    ASSERT_TRUE(stream);
    std::vector<uint8_t> scratch;
    // Reads the bytes as stored, before any filter is applied. Had the converter decoded the data
    // or encoded it again, these five bytes would differ, even if the decoded check at the end
    // still passed.
    EXPECT_EQ(encoded, stream->GetDataSource()->ReadBytes(scratch));
    EXPECT_EQ("/ASCIIHexDecode", show(stream->Get("Filter", false, false)));
    // A copy: the written stream does not share the design's source.
    EXPECT_NE(function->GetSamples().get(), stream->GetDataSource().get());
    EXPECT_EQ((Bytes{0, 255}), decoded(stream->GetDataSource()));
}

TEST(PdfExportFunctionStitching, SubFunctionsAreWrittenFirstInOrder) {
    Fixture f;
    auto stitching = StitchingFunction::Create();
    stitching->SetDomain({0, 1});
    // One bound splits the domain into two parts, 0 to 0.5 and 0.5 to 1. Two sub-functions
    // therefore need one bound and two Encode pairs.
    stitching->SetBounds({0.5f});
    stitching->SetEncode({0, 1, 0, 1});
    stitching->SetFunctions({Fixture::ramp({0}, {1}), Fixture::ramp({1}, {0})});
    auto reference = PDF::ObjectCast<PDF::Reference>(ConverterToPDFNew::FunctionsConverter(&f.context).Convert(stitching));
    ASSERT_TRUE(reference);
    auto dictionary = writtenObject(f, reference);
    auto functions = PDF::ObjectCast<PDF::Array>(dictionary->Get("Functions", false, false));
    ASSERT_TRUE(functions);
    ASSERT_EQ(2, functions->GetSize());
    auto first = PDF::ObjectCast<PDF::Reference>(functions->Get(0, false));
    auto second = PDF::ObjectCast<PDF::Reference>(functions->Get(1, false));
    ASSERT_TRUE(first && second);
    // Object numbers rise as objects are added, so they show the order of writing: both
    // sub-functions come before the function that refers to them.
    EXPECT_LT(first->GetNumber(), second->GetNumber());
    EXPECT_LT(second->GetNumber(), reference->GetNumber());
    // C0 tells the two ramps apart, as the first starts at 0 and the second at 1. This proves that
    // the array keeps their order.
    EXPECT_EQ("[0]", show(writtenObject(f, first)->Get("C0", false, false)));
    EXPECT_EQ("[1]", show(writtenObject(f, second)->Get("C0", false, false)));
    EXPECT_EQ("<</Bounds [0.5] /Domain [0 1] /Encode [0 1 0 1] /FunctionType 3 /Functions [" + show(first) + " " +
                  show(second) + "]>>",
              spaced(dictionary));
}

TEST(PdfExportFunctionStitching, TheSameFunctionTwiceIsWrittenTwice) {
    Fixture f;
    auto function = Fixture::ramp({0}, {1});
    // One converter does both conversions, so a result remembered inside it would show up as equal
    // numbers.
    ConverterToPDFNew::FunctionsConverter converter(&f.context);
    auto first = PDF::ObjectCast<PDF::Reference>(converter.Convert(function));
    auto second = PDF::ObjectCast<PDF::Reference>(converter.Convert(function));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->GetNumber(), second->GetNumber());
}

// A function of a type no PDF function has.
struct OddFunction : Function {
    // The type number goes straight to the base class; the functions converted above have the
    // types 0, 2, 3 and 4.
    OddFunction() : Function(5) {}
    std::shared_ptr<BaseObject> Clone(bool) const override { return nullptr; }
};

TEST(PdfExportFunctionErrors, UnknownTypesAndMissingDataFail) {
    Fixture f;
    ConverterToPDFNew::FunctionsConverter converter(&f.context);
    EXPECT_EQ("Unknown function type 5", messageOf([&] { converter.Convert(std::make_shared<OddFunction>()); }));
    auto noSamples = sampled({0, 1}, {});
    // Everything else about the function is complete, so the missing samples alone cause the
    // failure.
    noSamples->SetSamples(nullptr);
    EXPECT_EQ("Function without data", messageOf([&] { converter.Convert(noSamples); }));
    auto noProgram = PostScriptFunction::Create();
    noProgram->SetDomain({0, 1});
    EXPECT_EQ("Function without data", messageOf([&] { converter.Convert(noProgram); }));
    // A stitching function fails with its sub-function.
    auto stitching = StitchingFunction::Create();
    // The valid ramp comes first, so the failure arises at the second sub-function and its message
    // has to come through unchanged.
    stitching->SetFunctions({Fixture::ramp({0}, {1}), noProgram});
    EXPECT_EQ("Function without data", messageOf([&] { converter.Convert(stitching); }));
}

} // namespace
