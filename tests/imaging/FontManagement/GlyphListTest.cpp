#include "FontTestSupport.h"

#include "imaging/FontManagement/GlyphList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace ZRN;

namespace {

GlyphList Read(const std::string& text) {
    GlyphList list;
    std::istringstream stream(text);
    list.Read(stream);
    return list;
}

std::u16string U(const icu::UnicodeString& text) {
    return std::u16string(text.getBuffer(), static_cast<size_t>(text.length()));
}

std::vector<std::string> Names(const GlyphList& list, char16_t ch) {
    std::vector<std::string> names{"stale"};
    list.NamesOf(ch, names);
    return names;
}

const char* const kSmallList =
    "# A small list in the published format\n"
    "A;0041\n"
    "f;0066\n"
    "i;0069\n"
    "space;0020\n"
    "nbspace;00A0\n"
    "space;00A0\n"
    "ffi;0066 0066 0069\n"
    "uni0041;\n"
    "zzname;zz\n"
    "twoblanks;0041  0042\n"
    "uacute;00FA\n";

} // namespace

TEST(GlyphList, ReadsTheListFormat) {
    GlyphList list = Read(kSmallList);
    EXPECT_EQ(U(list.NameToUnicode("A")), u"A");
    EXPECT_EQ(U(list.NameToUnicode("ffi")), u"ffi");
    // A later line for a name replaces its value; both characters keep it as a name.
    EXPECT_EQ(U(list.NameToUnicode("space")), u"\u00A0");
    EXPECT_EQ(Names(list, u' '), std::vector<std::string>{"space"});
    EXPECT_EQ(Names(list, u'\u00A0'), (std::vector<std::string>{"nbspace", "space"}));
    // No usable value: the name stands for nothing, and is not read as digits.
    EXPECT_EQ(U(list.NameToUnicode("uni0041")), u"");
    EXPECT_EQ(U(list.NameToUnicode("zzname")), u"");
    EXPECT_EQ(U(list.NameToUnicode("twoblanks")), u"AB");
    // A multi-unit value gives the character no name.
    EXPECT_EQ(Names(list, u'\uE000'), std::vector<std::string>{"uniE000"});
    EXPECT_EQ(Names(list, u'\u0007'), std::vector<std::string>{"uni0007"});
}

TEST(GlyphList, NamesOutsideTheList) {
    GlyphList list = Read(kSmallList);
    const std::vector<std::pair<std::string, std::u16string>> cases = {
        {"A.sc", u"A"},
        {" A \t", u"A"},
        {"f_i", u"fi"},
        {"f_f_i.alt", u"ffi"},
        {"uni20AC", u"\u20AC"},
        {"uni00410042", u"AB"},
        {"uniD835DC00", u"\U0001D400"},
        {"UNI0041", u"A"},
        {"U0041", u"A"},
        {"u20AC", u"\u20AC"},
        // Five or six digits are one code point, also above U+FFFF.
        {"u1D400", u"\U0001D400"},
        {"u01F600", u"\U0001F600"},
        {"u1D40", u"\u1D40"},
        {"uacute", u"\u00FA"},
        {"qqq", u""},
        {".notdef", u""},
        {"", u""},
        {"u", u""},
    };
    for (const auto& [name, text] : cases)
        EXPECT_EQ(U(list.NameToUnicode(name)), text) << name;
}

TEST(GlyphList, OnlyTheEndMarkerOrTheEndOfTheTextStopsReading) {
    GlyphList blank = Read("A;0041\n\n   \t\r\nB;0042\r\n#--end.\n#--end more\nC;0043\n#--end\nD;0044\n");
    EXPECT_EQ(U(blank.NameToUnicode("B")), u"B");
    EXPECT_EQ(U(blank.NameToUnicode("C")), u"C");
    EXPECT_EQ(U(blank.NameToUnicode("D")), u"");

    // Damaged lines are passed over, long ones read whole.
    std::string longName(300, 'x');
    std::string text = "A;0041\nno semicolon here\n" + longName + ";0042\n";
    text += std::string("nul\0name;0043\n", 14);
    text += std::string(";0044\n") + "E;" + std::string(290, '0') + "45\n" + "F;0046";
    GlyphList damaged = Read(text);
    EXPECT_EQ(U(damaged.NameToUnicode(longName)), u"B");
    EXPECT_EQ(U(damaged.NameToUnicode(std::string("nul\0name", 8))), u"C");
    EXPECT_EQ(U(damaged.NameToUnicode("E")), u"E");
    EXPECT_EQ(U(damaged.NameToUnicode("F")), u"F");
    EXPECT_EQ(Names(damaged, u'D'), std::vector<std::string>{""});
}

TEST(GlyphList, ProcessListFromTheBuild) {
    if (!VytTest::EnsureProcessGlyphList())
        GTEST_SKIP() << "the build's resources/cmap/AdobeGlyphList.txt is missing";
    std::vector<std::string> names;
    GlyphList::UnicodeToGlyphNames(u' ', names);
    EXPECT_EQ(names, (std::vector<std::string>{"space", "spacehackarabic"}));
    GlyphList::UnicodeToGlyphNames(u'\u00B7', names);
    EXPECT_EQ(names, (std::vector<std::string>{"middot", "periodcentered"}));
    EXPECT_EQ(U(GlyphList::GlyphNameToUnicode("Euro")), u"\u20AC");
    EXPECT_EQ(U(GlyphList::GlyphNameToUnicode("dalethatafpatah")), u"\u05D3\u05B2");
    EXPECT_EQ(U(GlyphList::GlyphNameToUnicode("zukatakana")), u"\u30BA");
}

// The font manager names the list file at start-up and the list reads it at
// its first use: the names are there when asked for, and a stream loaded
// after the file still comes after it (its line wins, as when the file was
// read at once).
TEST(GlyphList, AFileNamedForLaterIsReadAtFirstUseInItsTurn) {
    const std::string path = VytTest::TempDir() + "/later-glyph-list.txt";
    {
        std::ofstream file(path);
        file << "# read at first use\nvytlatername;0056 0059\nvytordername;0041 0042\n";
    }
    GlyphList::LoadFileLater(path);
    std::istringstream after("vytordername;0043 0044\n");
    GlyphList::Load(after);
    EXPECT_EQ(U(GlyphList::GlyphNameToUnicode("vytlatername")), u"VY");
    EXPECT_EQ(U(GlyphList::GlyphNameToUnicode("vytordername")), u"CD");
    std::remove(path.c_str());
}
