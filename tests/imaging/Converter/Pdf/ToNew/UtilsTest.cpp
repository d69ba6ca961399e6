/*
 * Compares the text of PDF names, arrays and operand lists built from plain values with literals,
 * printing arrays through a local helper and operands through their own ToString.
 */
#include "ExportTestSupport.h"

#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "pdf/BaseTypes/Array.h"

#include <gtest/gtest.h>

using namespace ExportTest;
using namespace ZRN::ConverterToPDFNew;

namespace {

std::string shown(const std::shared_ptr<PDF::Array>& array) {
    return show(array);
}

// A space, '#', parentheses and '%' turn into '#' and two hex digits, so "50%" gives "50#25".
// Slash, brackets and bytes above ASCII stay. The input with an embedded zero needs its explicit
// length of 5, and the result stops at that zero.
TEST(PdfExportUtils, EncodeNameEscapesWhatReadingWouldChange) {
    const std::pair<std::string, std::string> cases[] = {
        {"Spot 1", "Spot#201"},
        {"A#B(1)", "A#23B#281#29"},
        {"50%", "50#25"},
        {"a/b[c]", "a/b[c]"},
        {"PANTONE\xC3\xA9", "PANTONE\xC3\xA9"},
        {"", ""},
        {std::string("ab\0cd", 5), "ab"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(entry.second, Utils::encodeName(entry.first)) << entry.first;
}

TEST(PdfExportUtils, ValuesBecomeArraysAndOperands) {
    EXPECT_EQ("[]", shown(Utils::createArrayFrom(std::vector<float>())));
    EXPECT_EQ("[1 0 0 1 0 0]", shown(Utils::createArrayFrom(Matrix())));
    EXPECT_EQ("[1 2 -3]", shown(Utils::createArrayFrom(std::vector<int>{1, 2, -3})));
    EXPECT_EQ("[true false]", shown(Utils::createArrayFrom(std::vector<bool>{true, false})));
    // A rectangle's numbers as stored, not normalised.
    EXPECT_EQ("[10 20 0 5.5]", shown(Utils::createArrayFrom(Rect(10, 20, 0, 5.5f))));

    Utils::Operands operands = Utils::createVectorFrom(Matrix(2, 0, 0, 2, 3, 4));
    // The call appends: the six matrix operands stay in front and 0.25 becomes the seventh.
    Utils::transformToVector(std::vector<float>{0.25f}, operands);
    std::string text;
    for (const auto& operand : operands)
        text += operand->ToString() + " ";
    EXPECT_EQ("2 0 0 2 3 4 0.25 ", text);
}

TEST(PdfExportUtils, DifferComparesLengthsAndElements) {
    EXPECT_TRUE(Utils::differ({1, 2}, {1, 2, 3}));
    EXPECT_TRUE(Utils::differ({1, 2}, {1, 3}));
    EXPECT_FALSE(Utils::differ({}, {}));
    EXPECT_FALSE(Utils::differ({1, 2}, {1, 2}));
}

} // namespace
