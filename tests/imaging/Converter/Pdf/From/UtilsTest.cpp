/*
 * Checks the helpers that turn PDF objects into plain numbers, flags and vectors, and the one that
 * decodes escapes in names. Refusals are told apart by message: a small wrapper runs the call and
 * hands back the exception's text, in which the tests look for a fragment.
 */
#include "imaging/Converter/Pdf/From/Utils.h"

#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Real.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>

using namespace ZRN::ConverterFromPDF::Utils;

namespace {

// A call that returns normally yields "no exception", which holds none of the expected fragments,
// so a missing throw fails the test.
template <class Call>
std::string thrown(Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

TEST(ConverterFromPDFUtils, EachTypeTakesItsOwnKindsOnly) {
    EXPECT_EQ(3.0f, ConvertToFloat(PDF::Integer::Create(3)));
    EXPECT_EQ(2.5f, ConvertToFloat(PDF::Real::Create(2.5f)));
    EXPECT_EQ(7, ConvertToInt(PDF::Integer::Create(7)));
    EXPECT_TRUE(ConvertToBool(PDF::Boolean::Create(true)));

    EXPECT_NE(std::string::npos, thrown([] { ConvertToFloat(PDF::Name::Create("3")); }).find("Can't be converted to float"));
    // Null is refused with the same message as a wrong type.
    EXPECT_NE(std::string::npos, thrown([] { ConvertToFloat(nullptr); }).find("Can't be converted to float"));
    // Whole or not, a real is no int: integers widen to float, but nothing narrows back.
    EXPECT_NE(std::string::npos, thrown([] { ConvertToInt(PDF::Real::Create(3.0f)); }).find("Can't be converted to int"));
    EXPECT_NE(std::string::npos, thrown([] { ConvertToBool(PDF::Integer::Create(1)); }).find("Can't be converted to bool"));
}

TEST(ConverterFromPDFUtils, ArraysClearTheOutputAndKeepWhatCameBeforeAFailure) {
    auto array = PDF::Array::Create();
    // The stale nines prove that even an empty array clears the output.
    std::vector<float> floats{9, 9};
    ConvertToFloatArray(array, floats);
    EXPECT_TRUE(floats.empty());

    array->Add(PDF::Integer::Create(1));
    array->Add(PDF::Real::Create(2.5f));
    array->Add(PDF::Name::Create("x"));
    array->Add(PDF::Integer::Create(4));
    // 1 and 2.5 are stored, the name throws, and the 4 behind it is never reached.
    EXPECT_NE(std::string::npos, thrown([&] { ConvertToFloatArray(array, floats); }).find("Can't be converted to float"));
    EXPECT_EQ((std::vector<float>{1, 2.5f}), floats);

    std::vector<int> ints;
    // The same array fails sooner here, at the real in second place, so only the 1 is kept.
    EXPECT_NE(std::string::npos, thrown([&] { ConvertToIntArray(array, ints); }).find("Can't be converted to int"));
    EXPECT_EQ((std::vector<int>{1}), ints);

    std::vector<bool> bools;
    auto flags = PDF::Array::Create();
    flags->Add(PDF::Boolean::Create(false));
    flags->Add(PDF::Boolean::Create(true));
    ConvertToBoolArray(flags, bools);
    EXPECT_EQ((std::vector<bool>{false, true}), bools);

    // This overload takes a vector of objects; floats still holds 1 and 2.5 and must be cleared
    // first.
    std::vector<std::shared_ptr<PDF::Object>> operands{PDF::Integer::Create(2), PDF::Real::Create(0.5f)};
    ConvertToFloatArray(operands, floats);
    EXPECT_EQ((std::vector<float>{2, 0.5f}), floats);
}

// In "A##41" the first '#' is followed by "#4", which is no hex pair, so it stays; "#41" then
// gives 'A'.
TEST(ConverterFromPDFUtils, DecodeNameTurnsEscapesIntoBytesAndLeavesMalformedOnesAlone) {
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"A#20B", "A B"},   {"Lab#2fx", "Lab/x"}, {"Arial#20Bold", "Arial Bold"},
        {"A#2", "A#2"},     {"A#G1", "A#G1"},     {"A#00B", "A#00B"},
        {"#", "#"},         {"", ""},             {"#41#42", "AB"},
        {"A##41", "A#A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, DecodeName(c.input)) << c.input;
    // The name ends at a NUL.
    EXPECT_EQ("AB", DecodeName(std::string("AB\0CD", 5)));
}
