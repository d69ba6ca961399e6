/*
 * Checks the text that PDF scalar objects give from ToString, and that a copy stands apart from
 * its original. Much of it runs through tables that pair an input with the exact expected string,
 * so a further case is one more row. The strings are compared byte for byte because they are what
 * a PDF reader has to parse. The tests share no state and can run in any order.
 */
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Null.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Real.h"

#include "common/Exception.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace PDF;

TEST(ScalarText, IntegersBooleansNull) {
    // The lowest int has no positive counterpart, so code that negates first and prints digits
    // afterwards would overflow on it.
    EXPECT_EQ(Integer::Create(INT_MIN)->ToString(), "-2147483648");
    EXPECT_EQ(Integer::Create(0)->ToString(), "0");
    EXPECT_EQ(Integer::Create(42)->ToString(), "42");
    EXPECT_EQ(Boolean::Create(true)->ToString(), "true");
    EXPECT_EQ(Boolean::Create(false)->ToString(), "false");
    EXPECT_EQ(Null::Create()->ToString(), "null");
}

TEST(ScalarText, RealsAreAlwaysPlainPdfNumbers) {
    // Ordinary fractions are rounded to six significant digits: 123456.7 gives 123457 and 1/3
    // gives 0.333333. A nonzero value nearer to zero than 0.0001 is raised to 0.0001 and loses its
    // sign, as -1e-5 shows. 2147483648 is one above the highest 32-bit integer, so it gets ".0".
    struct Case { float value; const char* text; } cases[] = {
        {0.0f, "0"},
        {2.5f, "2.5"},
        {612.0f, "612"},
        {1.0f / 3.0f, "0.333333"},
        {-0.5f, "-0.5"},
        {123456.7f, "123457"},
        {999999.4f, "999999"},
        // Tiny values never become the zero that has special meanings.
        {1e-5f, "0.0001"},
        {-1e-5f, "0.0001"},
        {0.0001f, "0.0001"},
        {0.00012345f, "0.00012345"},
        // No exponent form: it is not PDF number syntax.
        {999999.5f, "1000000"},
        {1234567.0f, "1234567"},
        {-1e6f, "-1000000"},
        {1e9f, "1000000000"},
        // Beyond the integer range a reader must still take a real.
        {2147483648.0f, "2147483648.0"},
        {-3e9f, "-3000000000.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Real::Create(c.value)->ToString(), c.text) << c.value;
}

TEST(ScalarText, NonFiniteRealsCannotBeWritten) {
    // PDF syntax has no spelling for infinity or NaN. Create and ToString both stand inside the
    // check, so it does not tell which of them throws.
    for (float value : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()})
        EXPECT_THROW(Real::Create(value)->ToString(), CommonUtils::Exception);
}

TEST(ScalarText, NamesNeverBreakTheSyntax) {
    // The input is a std::string because one row ends in a zero byte and needs an explicit length.
    // Delimiters, spaces, control bytes and bytes above ASCII become "#" and two uppercase hex
    // digits: a space is 0x20, so "A B" is written as /A#20B.
    struct Case { std::string text; const char* written; } cases[] = {
        {"Type", "/Type"},
        {"", "/"},
        {"A B", "/A#20B"},
        // The text is already in escaped form: its "#" stays as it is.
        {"A#20B", "/A#20B"},
        {"Pantone 123/C", "/Pantone#20123#2FC"},
        {"a(b)c<d>e[f]g{h}i%j", "/a#28b#29c#3Cd#3Ee#5Bf#5Dg#7Bh#7Di#25j"},
        {std::string("t\tn\nz\0", 6), "/t#09n#0Az#00"},
        {"\xC3\xA9", "/#C3#A9"},
        {"Name-1.2_3+*!~", "/Name-1.2_3+*!~"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Name::Create(c.text)->ToString(), c.written) << c.text;
        // Escaping belongs to the output; the stored name stays as it was given.
        EXPECT_EQ(Name::Create(c.text)->GetValue(), c.text);
    }
}

TEST(ScalarText, LiteralStringsKeepEveryByte) {
    // Lengths are explicit where a zero byte occurs: three bytes plus two parentheses make 5. CR
    // and LF need escapes because a reader would turn a raw line end into a single LF.
    struct Case { std::string bytes; std::string written; } cases[] = {
        {"abc", "(abc)"},
        {"a(b", "(a\\(b)"},
        {"a)b\\c", "(a\\)b\\\\c)"},
        {"l1\r\nl2", "(l1\\r\\nl2)"},
        {std::string("a\0b", 3), std::string("(a\0b)", 5)},
        {std::string("\xFE\xFF\x00\x41", 4), std::string("(\xFE\xFF\x00\x41)", 6)},
    };
    for (const Case& c : cases) {
        auto string = CharString::Create(c.bytes);
        EXPECT_EQ(string->ToString(), c.written);
        EXPECT_EQ(string->GetLength(), static_cast<int32_t>(c.bytes.size()));
    }
    // With -1 the text is measured up to its first zero byte, so the literal counts as 3. A length
    // of 0 is taken as it is and gives an empty string.
    EXPECT_EQ(CharString::Create("abc\0", -1)->GetLength(), 3);
    EXPECT_EQ(CharString::Create("abc", 0)->GetLength(), 0);
    EXPECT_EQ(CharString::Create("abcdef", 2)->GetBytes(), "ab");
}

TEST(ScalarText, HexStrings) {
    auto unicode = HexString::Create(icu::UnicodeString(u"Ab"));
    // The text becomes big-endian UTF-16 behind the mark FE FF: "A" is 00 41 and "b" is 00 62, six
    // bytes in all.
    EXPECT_EQ(unicode->GetBytes(), std::string("\xFE\xFF\x00\x41\x00\x62", 6));
    EXPECT_EQ(unicode->ToString(), "<FEFF00410062>");
    EXPECT_TRUE(unicode->HasUnicodeMark());
    EXPECT_EQ(unicode->ToUnicodeString(), icu::UnicodeString(u"Ab"));

    EXPECT_EQ(HexString::Create(nullptr, 0)->ToString(), "<>");
    const uint8_t mark[] = {0xFE, 0xFF};
    // The mark alone, with no character after it, does not count as marked text.
    EXPECT_FALSE(HexString::Create(mark, 2)->HasUnicodeMark());
    EXPECT_EQ(HexString::Create(mark, 2)->ToString(), "<FEFF>");
    EXPECT_EQ(HexString::Create(icu::UnicodeString())->GetLength(), 2);
}

TEST(ScalarCopy, CopiesAreEqualAndIndependent) {
    const std::shared_ptr<Object> values[] = {
        Null::Create(), Boolean::Create(true), Integer::Create(-7), Real::Create(2.5f), Name::Create("N a"),
        CharString::Create(std::string("x\0y", 3)), HexString::Create(icu::UnicodeString(u"Z")),
    };
    for (const auto& value : values) {
        std::shared_ptr<Object> copy = value->Copy();
        ASSERT_TRUE(copy);
        // Comparing shared pointers compares addresses, so this proves a second object and the
        // next check proves equal content.
        EXPECT_NE(copy, value);
        EXPECT_EQ(copy->ToString(), value->ToString());
        EXPECT_EQ(copy->GetStoredType(), value->GetStoredType());
    }
    auto integer = Integer::Create(1);
    auto copy = ObjectCast<Integer>(integer->Copy());
    // The original is changed after copying; a copy that shared its value would show 5.
    integer->SetValue(5);
    EXPECT_EQ(copy->GetValue(), 1);
}
