/*
 * Checks the single-byte encodings in both directions, from character to code and from code to
 * text, and the changes a font can lay over them. The expected values come from literals, the
 * metrics file of a real font and ICU's converters. Glyph names get their characters from the
 * process-wide glyph list, so the fixture sets that up before each test and skips the test without
 * it. Differences replace the glyph name of a code, and a font's own glyph values replace the
 * character of a name.
 */
#include "FontTestSupport.h"

#include "imaging/FontManagement/EncodingTable.h"

#include <gtest/gtest.h>

#include <unicode/ucnv.h>

#include <fstream>
#include <regex>

using ZRN::BaseObject;
using ZRN::GlyphList;

namespace {

// Passes the length on, so a zero character inside the text is kept. The WinAnsi holes below are
// compared as a string of exactly one such character.
std::u16string U(const icu::UnicodeString& text) {
    return std::u16string(text.getBuffer(), static_cast<size_t>(text.length()));
}

// Tables name their codes through the glyph list, so these tests read the one
// the build writes.
class EncodingTable : public ::testing::Test {
protected:
    void SetUp() override {
        if (!VytTest::EnsureProcessGlyphList())
            GTEST_SKIP() << "the build's resources/cmap/AdobeGlyphList.txt is missing";
    }
    static std::shared_ptr<ZRN::EncodingTable> Make(const std::string& name) {
        auto table = ZRN::EncodingTable::Create(name);
        EXPECT_TRUE(table) << name;
        return table;
    }
};

// What an ICU converter makes of one byte; empty when it has no character.
std::u16string IcuDecode(const char* converterName, uint8_t code) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(converterName, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << converterName;
    // By default ICU puts a substitute character for a byte it can't map. Stopping turns that into
    // an error status, which the return below reports as an empty string.
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    char16_t out[4];
    const char source = static_cast<char>(code);
    int32_t length = ucnv_toUChars(converter, out, 4, &source, 1, &status);
    ucnv_close(converter);
    return U_SUCCESS(status) ? std::u16string(out, static_cast<size_t>(length)) : std::u16string();
}

} // namespace

// Names must match exactly: a missing suffix, other case or a space at the end gives null.
TEST_F(EncodingTable, OnlyTheFourNamesMakeTables) {
    for (const char* name : {"StandardEncoding", "WinAnsiEncoding", "MacRomanEncoding", "MacExpertEncoding"}) {
        auto table = Make(name);
        EXPECT_EQ(table->GetName(), name);
        EXPECT_FALSE(table->HasDifferences());
    }
    for (const char* name : {"WinAnsi", "winansiencoding", "StandardEncoding ", "", "Identity-H"})
        EXPECT_FALSE(ZRN::EncodingTable::Create(name)) << name;
}

TEST_F(EncodingTable, StandardEncodingKeepsSpaceAndHyphen) {
    auto table = Make("StandardEncoding");
    // Code 0 stands for a character the table can't encode. The no-break space and the soft hyphen
    // are listed with it because they must not be taken for the plain space at 32 and the hyphen
    // at 45.
    const std::vector<std::pair<char16_t, uint8_t>> encoded = {
        {u' ', 32}, {u'-', 45}, {u'A', 65}, {u'\u2019', 39}, {u'\u2018', 96}, {u'\u2044', 164},
        {u'\u00B7', 180}, {u'\u0131', 245}, {u'\u00A0', 0}, {u'\u00AD', 0}, {u'\u20AC', 0}};
    for (const auto& [ch, code] : encoded)
        EXPECT_EQ(table->EncodeChar(ch), code) << std::hex << unsigned(ch);
    EXPECT_EQ(U(table->DecodeChar(32)), u" ");
    EXPECT_EQ(U(table->DecodeChar(45)), u"-");
    EXPECT_EQ(U(table->DecodeChar(96)), u"\u2018");
    EXPECT_EQ(U(table->DecodeChar(0)), u"");
    EXPECT_EQ(U(table->DecodeChar(128)), u"");
    EXPECT_TRUE(table->CanEncodeAll({u' ', u'-', u'A', u'z'}));
    EXPECT_FALSE(table->CanEncodeAll({u'A', u'\u00A0'}));
    // An empty list holds nothing that could fail, so the answer is true.
    EXPECT_TRUE(table->CanEncodeAll({}));
}

TEST_F(EncodingTable, StandardCodesOfARealFontProgram) {
    VYT_FONT_OR_SKIP(afmPath, "type1/urw-base35/NimbusSans-Regular.afm");
    std::ifstream afm(afmPath);
    ASSERT_TRUE(afm);
    auto table = Make("StandardEncoding");
    // Picks the code and the glyph name out of a metrics line. Glyphs outside the font's encoding
    // have the code -1, which the digits-only pattern passes over.
    std::regex metric("^C (\\d+) ;.* N (\\S+) ;");
    int codes = 0;
    for (std::string line; std::getline(afm, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, metric))
            continue;
        ++codes;
        uint8_t code = static_cast<uint8_t>(std::stoi(match[1].str()));
        std::u16string text = U(GlyphList::GlyphNameToUnicode(match[2].str()));
        EXPECT_EQ(U(table->DecodeChar(code)), text) << match[2].str();
        EXPECT_EQ(table->EncodeChar(text[0]), code) << match[2].str();
    }
    // Without the count, a pattern that matched no line would let the test pass with nothing
    // compared.
    EXPECT_EQ(codes, 149);
}

TEST_F(EncodingTable, WinAnsiAndMacRomanDecodeAsTheCodePages) {
    const struct {
        const char* table;
        const char* converter;
    } pages[] = {{"WinAnsiEncoding", "windows-1252"}, {"MacRomanEncoding", "macintosh"}};
    for (const auto& page : pages) {
        auto table = Make(page.table);
        // Starts at 32 because the converters also map the control codes below it, which the
        // tables don't take over: MacRoman gives no text for code 10.
        for (int code = 32; code < 256; ++code) {
            if (code == 127)
                continue;
            // The code page's five holes, which ICU fills with C1 controls.
            bool hole = code == 129 || code == 141 || code == 143 || code == 144 || code == 157;
            if (hole && std::string(page.table) == "WinAnsiEncoding")
                continue;
            std::u16string expected = IcuDecode(page.converter, static_cast<uint8_t>(code));
            ASSERT_FALSE(expected.empty()) << page.converter << " " << code;
            // Where Apple's table has the Euro sign, the fonts' MacRomanEncoding
            // has currency (below).
            if (std::string(page.table) == "MacRomanEncoding" && code == 219)
                continue;
            EXPECT_EQ(U(table->DecodeChar(static_cast<uint8_t>(code))), expected) << page.table << " " << code;
            // The way back has to give the same code, so no character in the compared range may be
            // encoded with another code that shares it.
            EXPECT_EQ(table->EncodeChar(expected[0]), code) << page.table << " " << code;
        }
    }
    auto winAnsi = Make("WinAnsiEncoding");
    // A hole decodes to one zero character, unlike an unused code of the other tables, which gives
    // an empty string.
    for (uint8_t hole : {129, 141, 143, 144, 157})
        EXPECT_EQ(U(winAnsi->DecodeChar(hole)), std::u16string(1, u'\0')) << int(hole);
    EXPECT_EQ(winAnsi->EncodeChar(u'\0'), 0);
    EXPECT_EQ(winAnsi->EncodeChar(u'\u00A0'), 160);
    auto macRoman = Make("MacRomanEncoding");
    EXPECT_EQ(macRoman->EncodeChar(u'\u00C4'), 128);
    EXPECT_EQ(macRoman->EncodeChar(u'\u00FC'), 159);
    // Code 219 is currency, as readers take it (not Apple's later Euro sign).
    EXPECT_EQ(U(macRoman->DecodeChar(219)), u"\u00A4");
    EXPECT_FALSE(macRoman->CanEncode(u'\u20AC'));
    EXPECT_EQ(U(macRoman->DecodeChar(10)), u"");
}

TEST_F(EncodingTable, TextKeepsOneCodePerUnit) {
    auto table = Make("WinAnsiEncoding");
    // Starts with two stale codes to show that Encode replaces the contents instead of appending.
    std::vector<uint8_t> codes{9, 9};
    // U+1D400 takes two UTF-16 units and so gives two zeros, and U+0416 is not in the table and
    // gives a third. Five characters become six codes, which keeps codes and units aligned.
    table->Encode(icu::UnicodeString(u"A\u20AC\U0001D400\u0416z"), codes);
    EXPECT_EQ(codes, (std::vector<uint8_t>{65, 128, 0, 0, 0, 122}));
    EXPECT_EQ(U(table->Decode({72, 105, 128, 33})), u"Hi\u20AC!");
    EXPECT_EQ(U(table->Decode({})), u"");
}

TEST_F(EncodingTable, MacExpertStartsEmpty) {
    auto table = Make("MacExpertEncoding");
    EXPECT_TRUE(table->GetBaseEncoding().empty());
    EXPECT_EQ(table->EncodeChar(u'A'), 0);
    EXPECT_FALSE(table->CanEncodeAll({u'A'}));
    EXPECT_EQ(U(table->DecodeChar(65)), u"");
    // With an empty base, the difference alone makes code 65 usable in both directions.
    table->SetDifference(65, "Aacute");
    EXPECT_EQ(table->EncodeChar(u'\u00C1'), 65);
    EXPECT_EQ(U(table->DecodeChar(65)), u"\u00C1");
}

TEST_F(EncodingTable, DifferencesComeFirstAndChangeTheDigest) {
    auto table = Make("StandardEncoding");
    const std::string plain = table->GetDigest();
    // The digest is written as 32 upper-case hex digits.
    EXPECT_TRUE(std::regex_match(plain, std::regex("[0-9A-F]{32}")));
    EXPECT_NE(Make("WinAnsiEncoding")->GetDigest(), plain);

    // An empty glyph name is not stored and leaves the table without differences.
    table->SetDifference(70, "");
    EXPECT_FALSE(table->HasDifferences());
    // Now both 65 and 66 stand for B. Encoding has to choose the difference, 65, while decoding
    // accepts either code.
    table->SetDifference(65, "B");
    EXPECT_EQ(table->EncodeChar(u'B'), 65);
    EXPECT_EQ(U(table->DecodeChar(66)), u"B");
    EXPECT_EQ(U(table->DecodeChar(65)), u"B");
    EXPECT_EQ(table->GetDifferences(), (std::map<uint8_t, std::string>{{65, "B"}}));

    const std::string withB = table->GetDigest();
    EXPECT_NE(withB, plain);
    auto same = Make("StandardEncoding");
    same->SetDifference(65, "B");
    // The digest depends on the contents and not on the object: a second table with the same base
    // and difference has the same one.
    EXPECT_EQ(same->GetDigest(), withB);
    same->SetDifference(65, "C");
    EXPECT_NE(same->GetDigest(), withB);
}

TEST_F(EncodingTable, TheFontsOwnGlyphValues) {
    auto table = Make("WinAnsiEncoding");
    table->SetDifference(1, "g17");
    table->SetDifference(2, "g18");
    // The glyph list doesn't know g17, so the code has no text until the font supplies a value for
    // that name.
    EXPECT_EQ(U(table->DecodeChar(1)), u"");
    // Both g17 and g18 get U+E017, so encoding has two candidates and takes code 1, while each of
    // the codes decodes. The value for A shows that the font's own one goes before the glyph
    // list's.
    table->SetGlyphUnicodes({{"g17", u'\uE017'}, {"g18", u'\uE017'}, {"A", u'\uE041'}});
    EXPECT_EQ(table->EncodeChar(u'\uE017'), 1);
    EXPECT_EQ(U(table->DecodeChar(2)), u"\uE017");
    EXPECT_EQ(U(table->DecodeChar(65)), u"\uE041");
    // The test of a character asks the glyph list alone.
    EXPECT_FALSE(table->CanEncode(u'\uE017'));
    EXPECT_TRUE(table->CanEncode(u'A'));
}

TEST_F(EncodingTable, ClonesKeepDifferencesAndGlyphValues) {
    auto table = Make("MacRomanEncoding");
    table->SetDifference(200, "Euro");
    // Gives Euro a character other than its usual one, so the clone's decoding shows whether the
    // glyph values were copied or the glyph list was asked again.
    table->SetGlyphUnicodes({{"Euro", u'\u20AD'}});
    auto clone = BaseObject::CloneAs<ZRN::EncodingTable>(*table, false);
    EXPECT_EQ(clone->GetName(), "MacRomanEncoding");
    EXPECT_EQ(clone->GetDifferences(), table->GetDifferences());
    EXPECT_EQ(clone->GetDigest(), table->GetDigest());
    EXPECT_EQ(U(clone->DecodeChar(200)), u"\u20AD");
    EXPECT_EQ(clone->EncodeChar(u'\u20AD'), 200);
    // The clone has its own map of differences: code 201 must not turn up in the original.
    clone->SetDifference(201, "A");
    EXPECT_FALSE(table->GetDifferences().count(201));
}
