// Attribute values and lists as every template reader reads them.

#include "imaging/Converter/Tsvg/From/Utils.h"
#include "tests/imaging/Converter/Tsvg/TsvgTestSupport.h"

#include "common/Exception.h"
#include "imaging/Objects/Geom/Matrix.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <vector>

using namespace ZRN::ConverterFromTSVG;

namespace {

// Returns the message of the exception thrown by the call, or an empty string when nothing is
// thrown. Tests therefore compare with an empty string to ask whether a call failed at all.
std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(TsvgUtils, ListsConvertLenientlyPieceByPiece) {
    // A piece converts as far as it reads as a number and otherwise gives 0, so ".25x" is 0.25 and
    // "abc" is 0. A trailing separator adds an empty last piece: "3," gives 3 and 0. Empty text
    // gives no numbers at all, and "inf" and "nan" count as 0.
    const struct {
        const char16_t* text;
        std::vector<float> floats;
    } cases[] = {
        {u"0.5,abc,2", {0.5f, 0, 2}},
        {u"", {}},
        {u"3,", {3, 0}},
        {u"1,,2", {1, 0, 2}},
        {u"-1.5e1,+2,.25x", {-15, 2, 0.25f}},
        {u" 7", {7}},
        {u"inf,nan", {0, 0}},
    };
    int row = 0;
    for (const auto& c : cases) {
        // The leftover 42 shows that the conversion replaces the vector's contents instead of
        // appending.
        std::vector<float> values{42};
        Utils::ConvertToFloatArray(c.text, ',', values);
        EXPECT_EQ(values, c.floats) << "row " << row++;
    }
    std::vector<int> ints;
    // The fraction is cut off, not rounded: 2.9 becomes 2.
    Utils::ConvertToIntArray(u"1,2.9,x,-4", ',', ints);
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 0, -4}));
    std::vector<bool> flags;
    // Only lower-case "true" counts, so "True" is false.
    Utils::ConvertToBoolArray(u"true,false,True", ',', flags);
    EXPECT_EQ(flags, (std::vector<bool>{true, false, false}));
    std::vector<std::string> pieces;
    Utils::Split("a,,b,", ',', pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "", "b", ""}));
    // Splitting empty text gives one empty piece, while the float conversion of empty text gives
    // an empty list.
    Utils::Split("", ',', pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{""}));
    EXPECT_EQ(Utils::ConvertToFloat(u""), 0.0f);
    EXPECT_EQ(Utils::ConvertToInt(u"12abc"), 12);
    // A null pointer throws, although empty text quietly converts to 0.
    EXPECT_EQ(failureOf([] { Utils::ConvertToFloat(nullptr); }), "Null string");
}

TEST(TsvgUtils, NumbersDoNotFollowTheProcessLocale) {
    // A locale with a decimal comma, where one is installed.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The text is copied because a later setlocale call may overwrite the string that the pointer
    // refers to.
    const std::string saved = previous ? previous : "C";
    bool changed = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            changed = true;
            break;
        }
    std::vector<float> values;
    // A conversion that followed a decimal comma locale would stop at the dot and give 0 and 1.
    Utils::ConvertToFloatArray(u"0.5,1.25", ',', values);
    // The locale belongs to the whole process, so it is put back before the check and doesn't leak
    // into other tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(values, (std::vector<float>{0.5f, 1.25f})) << (changed ? "decimal comma locale" : "C locale");
}

// The word before the parentheses is ignored, and the count of numbers isn't checked here:
// "translate(5)" yields one number, which only the Matrix constructor rejects.
TEST(TsvgUtils, TransformsTakeTheNumbersInsideTheFirstParentheses) {
    std::vector<float> values;
    Utils::ConvertTransform(u"matrix(2,0,0,2,10,20)", values);
    EXPECT_EQ(values, (std::vector<float>{2, 0, 0, 2, 10, 20}));
    Utils::ConvertTransform(u"anything(1,0,0,1,5,5)", values);
    EXPECT_EQ(values, (std::vector<float>{1, 0, 0, 1, 5, 5}));
    Utils::ConvertTransform(u"translate(5)", values);
    EXPECT_EQ(values, (std::vector<float>{5}));
    EXPECT_EQ(failureOf([] { ZRN::Matrix m(std::vector<float>{5}); }), "Bad vector for matrix");
    // Empty text clears the 5 left from the call before, but text that has content and no
    // parentheses throws.
    Utils::ConvertTransform(u"", values);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(failureOf([] {
                  std::vector<float> v;
                  Utils::ConvertTransform(u"1 0 0 1 5 5", v);
              }),
              "Bad transform");
}

TEST(TsvgUtils, AttributesReadWholeValuesAndBooleansOnlyAsTrue) {
    auto dom = TsvgTest::parse(R"(<r tsvg:display-only="TRUE" tsvg:layer="true" tsvg:page=" 12" tsvg:output-order="12"
                                  width="2in" height="-5" tsvg:margin="1.5"/>)");
    ASSERT_TRUE(dom);
    const xercesc::DOMElement* root = dom->getDocumentElement();
    // Upper-case "TRUE" reads as false, and so does an attribute that is absent, such as SpotColor
    // below.
    EXPECT_FALSE(Utils::Bool(root, TsvgName::DisplayOnly));
    EXPECT_TRUE(Utils::Bool(root, TsvgName::Layer));
    EXPECT_FALSE(Utils::Bool(root, TsvgName::SpotColor));
    EXPECT_EQ(Utils::Int(root, TsvgName::OutputOrder), 12);
    EXPECT_EQ(Utils::Int(root, TsvgName::PreviewOrder), 0);
    // A single attribute is read more strictly than a list: the leading space in " 12" makes it
    // fail and is logged, while the list conversion accepts " 7".
    EXPECT_NE(failureOf([&] { Utils::Int(root, TsvgName::Page); }), "");
    EXPECT_NE(VytTest::LogText().find("Invalid attribute [ 12]"), std::string::npos);
    // Lengths come out in points, 72 to the inch, so 2in is 144. The negative height is refused.
    EXPECT_FLOAT_EQ(Utils::Length(root, TsvgName::Width), 144.0f);
    EXPECT_NE(failureOf([&] { Utils::Length(root, TsvgName::Height); }), "");
    EXPECT_FLOAT_EQ(Utils::Float(root, TsvgName::Margin), 1.5f);
}

TEST(TsvgUtils, NamesMatchExactly) {
    auto dom = TsvgTest::parse("<r><g/><G/><svg:g/><clipPath/></r>");
    ASSERT_TRUE(dom);
    std::vector<bool> groups;
    // Only the first child matches: neither another letter case, nor a prefix, nor a longer name
    // is accepted.
    for (auto* child = Utils::FirstChild(dom->getDocumentElement()); child; child = Utils::NextSibling(child))
        groups.push_back(IsNamed(child, TsvgName::G));
    EXPECT_EQ(groups, (std::vector<bool>{true, false, false, false}));
}
