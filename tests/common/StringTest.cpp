/*
 * Checks the string helpers against literal results: printf-style formatting, hex in both
 * directions, conversions between UTF-8, UTF-16 and ICU strings, and a Latin-1 range test. Most
 * tests walk a table of cases, and no test leaves state behind for another. The round trips feed
 * one pair of texts through both directions.
 */
#include "common/String/String.h"

#include <gtest/gtest.h>

#include <unicode/unistr.h>

#include <string>
#include <vector>

namespace S = CommonUtils::String;

TEST(String, FormatGrowsPastTheFirstBuffer) {
    std::string big(5000, 'x');
    // 5,000 characters plus '<', '|', "42" and '>' make 5,005; the 'z' in the last place shows up
    // a lost tail.
    big[4999] = 'z';
    std::string text = S::Format("<%s|%d>", big.c_str(), 42);
    EXPECT_EQ(text.size(), 5000u + 5u);
    EXPECT_EQ(text, "<" + big + "|42>");
    EXPECT_EQ(S::Format("%.2f %x %s", 1.5, 255u, ""), "1.50 ff ");
}

TEST(String, HexToInt) {
    // The limit counts characters read, not digits found: "1x2" with 2 sees '1' and 'x' and gives
    // 1, while -1 reads to the end and gives 0x12.
    struct Case { const char* text; int max; int expected; } cases[] = {
        {"1A2B", 2, 0x1A},  {"1A2B", -1, 0x1A2B}, {"1A2B", 0, 0}, {"1A2B", 10, 0x1A2B},
        {"1x2", -1, 0x12},  {"1x2", 2, 1},          {"", -1, 0},   {"ff", -1, 255},
        {"zz", -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S::HexToInt(c.text, c.max), c.expected) << c.text << " max " << c.max;
    EXPECT_EQ(S::HexToInt(static_cast<const char*>(nullptr), -1), 0);
}

TEST(String, HexToBytesAndBack) {
    struct Case { const char* text; std::vector<uint8_t> bytes; } cases[] = {
        {"", {}},
        {"ABC", {0xAB, 0x0C}},
        {"00ff10", {0x00, 0xFF, 0x10}},
        {"a", {0x0A}},
        {"x1", {0x01}},
    };
    for (const Case& c : cases) {
        // Stale bytes go in first, so the empty text passes only if the call clears its output. An
        // odd last digit stands alone: "ABC" ends in 0x0C.
        std::vector<uint8_t> out{9, 9};
        S::HexToBytes(c.text, out);
        EXPECT_EQ(out, c.bytes) << c.text;
    }
    const uint8_t raw[] = {0x00, 0x0f, 0xa5, 0xff};
    EXPECT_EQ(S::BytesToHex(raw, sizeof raw), "000FA5FF");
}

TEST(String, UTF8AndUTF16RoundTrip) {
    // The surrogate literal is split before "b", which is a hex digit and would otherwise join the
    // escape \x80.
    struct Case { const char* name; std::string utf8; std::u16string utf16; } cases[] = {
        {"empty", "", u""},
        {"ascii", "Plate 1", u"Plate 1"},
        {"latin accents", "\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xA0\xC3\xA7\xC3\xB4\xC3\xBB\xC3\xAE\xC3\xAF\xC3\xB1",
         u"\u00E9\u00E8\u00EA\u00E0\u00E7\u00F4\u00FB\u00EE\u00EF\u00F1"},
        {"ten CJK", "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94"
                    "\xE5\x85\xAD\xE4\xB8\x83\xE5\x85\xAB\xE4\xB9\x9D\xE5\x8D\x81",
         u"\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03\u516B\u4E5D\u5341"},
        {"surrogate pair", "a\xF0\x9F\x98\x80" "b", u"a\U0001F600b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S::UTF8ToUTF16(c.utf8), c.utf16) << c.name;
        EXPECT_EQ(S::UTF16ToUTF8(c.utf16), c.utf8) << c.name;
        EXPECT_EQ(S::UTF16ToUTF8(c.utf16.c_str(), -1), c.utf8) << c.name;
        EXPECT_EQ(S::UTF16ToUTF8(S::ToUnicodeString(c.utf16)), c.utf8) << c.name;
        EXPECT_EQ(S::ToWString(S::UTF8ToUnicodeString(c.utf8)), c.utf16) << c.name;
    }
}

TEST(String, BadTextBecomesReplacementCharacters) {
    EXPECT_EQ(S::UTF8ToUTF16("a\xFF" "b"), u"a\uFFFDb");
    // A high surrogate without its partner can't be encoded; EF BF BD is U+FFFD in UTF-8.
    EXPECT_EQ(S::UTF16ToUTF8(std::u16string(u"x") + char16_t(0xD800) + u"y"), "x\xEF\xBF\xBDy");
    EXPECT_EQ(S::UTF16ToUTF8(static_cast<const char16_t*>(nullptr), -1), "");
    // A count stops the conversion; so does a null character for -1.
    EXPECT_EQ(S::UTF16ToUTF8(u"abcdef", 3), "abc");
    EXPECT_EQ(S::UTF16ToUTF8(u"ab\0cd", -1), "ab");
    EXPECT_EQ(S::UTF16ToUTF8(u"abc", 0), "");
    // The count 5 keeps the null in the source string, yet the ICU string ends before it.
    EXPECT_EQ(S::ToUnicodeString(std::u16string(u"ab\0cd", 5)).length(), 2);
}

TEST(String, UTF16BigEndianBytes) {
    // High byte first: 0041, 4E00, then the pair D83D DE00 for U+1F600.
    const uint8_t bytes[] = {0x00, 0x41, 0x4E, 0x00, 0xD8, 0x3D, 0xDE, 0x00};
    EXPECT_EQ(S::ToWString(S::UTF16BEToUnicodeString(bytes, sizeof bytes)), u"A\u4E00\U0001F600");
    EXPECT_EQ(S::UTF16BEToUnicodeString(nullptr, 0).length(), 0);
}

TEST(String, IsLatin1) {
    // U+00FF is the last character accepted and U+0100 the first refused.
    struct Case { std::u16string text; bool expected; } cases[] = {
        {u"", true}, {u"abc", true}, {u"\u00FF", true}, {u"a\u0100", false}, {u"\u4E00", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S::IsLatin1(c.text), c.expected);
        EXPECT_EQ(S::IsLatin1(S::ToUnicodeString(c.text)), c.expected);
    }
}
