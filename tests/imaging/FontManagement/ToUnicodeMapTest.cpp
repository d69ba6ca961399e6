/*
 * Reads ToUnicode CMap text into a map, looks codes up, decodes bytes with it and writes it out
 * again. Read and Written wrap Load and Write in string streams, so a case is CMap text on one
 * side and UTF-16 text on the other. The rules tested are which mapping wins for a code, how a
 * missing text differs from an empty one, and which input is refused. The last test joins both
 * directions by loading what was written.
 */
#include "CMapTestSupport.h"

#include "imaging/FontManagement/ToUnicodeMap.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ZRN;
using VytTest::ThrownText;

namespace {

ToUnicodeMap Read(const std::string& text) {
    ToUnicodeMap map;
    std::istringstream stream(text);
    map.Load(stream);
    return map;
}

std::u16string U(const icu::UnicodeString& text) {
    return std::u16string(text.getBuffer(), static_cast<size_t>(text.length()));
}

std::string Written(const ToUnicodeMap& map) {
    std::ostringstream out;
    map.Write(out);
    return out.str();
}

// The arguments are the CMap name, registry, ordering and supplement, as they appear in the header
// that WritesTheExportMapExactly spells out.
ToUnicodeMap ExportMap() { return ToUnicodeMap("Adobe-Identity-UCS", "Adobe", "UCS", 0); }

// Goes on one character after each hit, so overlapping matches would be counted too.
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(ToUnicodeMapLoad, ReadsCharsRangesAndArrays) {
    // The first bfchar section is behind a % and must be ignored, so 0x50 stays unmapped. Spaces
    // inside <00 66 00 69> do not matter, and a name such as /B in place of a text gives its code
    // no mapping.
    ToUnicodeMap map = Read("/CIDInit /ProcSet findresource begin\n"
                            "% beginbfchar <0050> <0058> endbfchar\n"
                            "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                            "3 beginbfchar <0041> <0061> <0042> /B <0044> <00 66 00 69> endbfchar\n"
                            "4 beginbfrange <0020> <0022> <0041>\n"
                            "<0010> <0011> <0066006C>\n"
                            "<0001> <0004> [<0041> /name <0043>]\n"
                            "<0030> <0031> <D835DC00> endbfrange\n");
    // In a range the last UTF-16 unit counts up: 0x11 is one past 0x10, so 0066 006C becomes 0066
    // 006D, "fm". The array has three entries for four codes, which leaves 0x04 without text, and
    // 0x02 has a name in its place.
    const std::pair<uint32_t, std::u16string> cases[] = {
        {0x41, u"a"},   {0x42, u""},  {0x44, u"fi"},     {0x20, u"A"},      {0x22, u"C"},
        {0x23, u""},    {0x10, u"fl"}, {0x11, u"fm"},     {0x01, u"A"},      {0x02, u""},
        {0x03, u"C"},   {0x04, u""},  {0x50, u""},       {0x31, u"\xD835\xDC01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U(map.GetUnicode(c.first)), c.second) << std::hex << c.first;
    // Just 0x41 and 0x44 are single entries; ranges are kept apart and not expanded into this
    // list.
    EXPECT_EQ(map.GetBFChars().size(), 2u);
}

TEST(ToUnicodeMapLoad, AnEmptyTextGivesTheCodeNoCharacterWhereANameLeavesItUnmapped) {
    ToUnicodeMap map = Read("beginbfchar <41> <> <42> /B <43> <0063> endbfchar");
    icu::UnicodeString text;
    // The return value tells the two cases apart where the text cannot: neither 0x41 nor 0x42 adds
    // a character, but 0x41 is mapped. Texts are appended, so one string collects all three calls.
    EXPECT_TRUE(map.AppendUnicode(0x41, text));
    EXPECT_FALSE(map.AppendUnicode(0x42, text));
    EXPECT_TRUE(map.AppendUnicode(0x43, text));
    EXPECT_EQ(U(text), u"c");
}

TEST(ToUnicodeMapLoad, SingleCodesComeBeforeRangesAndLowerRangesFirst) {
    // 0x21 lies in both ranges, yet its single entry wins. 0x20 also lies in both and takes the
    // one starting at 0x10, though it is listed second: 0x61 + 0x10 is "q". 0x29 is beyond that
    // range, so 0x41 + 9 gives "J".
    ToUnicodeMap map = Read("beginbfchar <0021> <0078> endbfchar\n"
                            "beginbfrange <0020> <0030> <0041> <0010> <0028> <0061> endbfrange");
    EXPECT_EQ(U(map.GetUnicode(0x21)), u"x");
    EXPECT_EQ(U(map.GetUnicode(0x20)), u"q");
    EXPECT_EQ(U(map.GetUnicode(0x29)), u"J");
}

TEST(ToUnicodeMapLoad, BadTextGivesTheReadersMessages) {
    const std::pair<std::string, const char*> cases[] = {
        {"beginbfchar <0041>", "Can't read ToUnicode value"},
        {"beginbfchar <0041> <0061", "Can't read ToUnicode value"},
        {"beginbfchar <00", "Can't read ToUnicode code"},
        {"beginbfrange <0041> <0042>", "Can't read ToUnicode range value"},
        {"beginbfchar /A <0061> endbfchar", "Invalid bfcode int"},
        {"beginbfchar <0041> <00/B> endbfchar", "Invalid bfcode hex"},
        {"beginbfchar <" + std::string(100000, 'A') + "> <0061> endbfchar", "Invalid bfcode hex"},
        {"beginbfchar 99999 <0061> endbfchar", "bad lexical cast"},
    };
    for (const auto& c : cases)
        EXPECT_NE(ThrownText([&] { Read(c.first); }).find(c.second), std::string::npos) << c.first.substr(0, 60);
    // A very long destination is a long text, no error.
    ToUnicodeMap map = Read("beginbfchar <0041> <" + std::string(100000, '6') + "> endbfchar");
    // 100000 hexadecimal digits are 50000 bytes, or 25000 UTF-16 units. The same length is refused
    // above when it stands for a code.
    EXPECT_EQ(map.GetUnicode(0x41).length(), 25000);
    // An end between entries keeps what was read; a range with low above
    // high holds no code.
    EXPECT_EQ(U(Read("beginbfchar <0041> <0061>").GetUnicode(0x41)), u"a");
    EXPECT_EQ(U(Read("beginbfrange <0042> <0041> <0061> endbfrange").GetUnicode(0x41)), u"");
}

TEST(ToUnicodeMapDecode, SingleAndDoubleByteCodes) {
    // The number of digits does not separate codes: <41> and the byte pair 00 41 both mean 0x41,
    // so one map serves both ways of decoding.
    ToUnicodeMap map = Read("beginbfchar <00> <0030> <41> <0061> <0042> <0062> endbfchar");
    // Zero is an ordinary code here and must not end the text, whether it comes first or last.
    const uint8_t single[] = {0x00, 0x41};
    EXPECT_EQ(U(map.DecodeSingleByte(single, 2)), u"0a");
    const uint8_t reversed[] = {0x41, 0x00};
    EXPECT_EQ(U(map.DecodeSingleByte(reversed, 2)), u"a0");
    const uint8_t pairs[] = {0x00, 0x41, 0x00, 0x42, 0x00};
    EXPECT_EQ(U(map.DecodeDoubleByte(pairs, 4)), u"ab");
    // With five bytes the last one has no partner and is dropped.
    EXPECT_EQ(U(map.DecodeDoubleByte(pairs, 5)), u"ab");
    EXPECT_EQ(U(map.DecodeDoubleByte(pairs, 0)), u"");
}

TEST(ToUnicodeMapWrite, WritesTheExportMapExactly) {
    ToUnicodeMap map = ExportMap();
    // The higher code is added first, but the output has to list 3 before 0x24.
    map.AddMapping(0x24, icu::UnicodeString(u"A"));
    map.AddMapping(3, icu::UnicodeString(u" "));
    EXPECT_EQ(Written(map), "/CIDInit /ProcSet findresource begin\n"
                            "12 dict begin\n"
                            "begincmap\n"
                            "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
                            "/CMapName /Adobe-Identity-UCS def\n"
                            "/CMapType 2 def\n"
                            "1 begincodespacerange\n"
                            "<0000> <FFFF>\n"
                            "endcodespacerange\n"
                            "2 beginbfchar\n"
                            "<0003> <0020>\n"
                            "<0024> <0041>\n"
                            "endbfchar\n"
                            "endcmap CMapName currentdict /CMap defineresource pop end end\n");
}

TEST(ToUnicodeMapWrite, BlocksOfAHundredWholeTextsAndNoEmptyEntries) {
    // A block holds at most 100 entries: 250 codes give 100, 100 and 50. Exactly 100 must not open
    // an empty second block, and an empty map writes none at all.
    const std::pair<int, std::vector<std::string>> cases[] = {
        {250, {"100 beginbfchar", "100 beginbfchar", "50 beginbfchar"}},
        {100, {"100 beginbfchar"}},
        {0, {}},
    };
    for (const auto& c : cases) {
        ToUnicodeMap map = ExportMap();
        for (int code = 0; code < c.first; ++code)
            map.AddMapping(static_cast<uint32_t>(code), icu::UnicodeString(static_cast<UChar>(0x100 + code)));
        std::string text = Written(map);
        EXPECT_EQ(Count(text, "beginbfchar"), static_cast<int>(c.second.size())) << c.first;
        size_t at = 0;
        for (const std::string& header : c.second) {
            // The newlines on both sides make the whole line match, so the count in front of
            // beginbfchar is compared in full. Moving on by one keeps the next search from finding
            // the same line.
            at = text.find("\n" + header + "\n", at);
            ASSERT_NE(at, std::string::npos) << c.first;
            ++at;
        }
        EXPECT_NE(text.find("<0000> <FFFF>\nendcodespacerange\n"), std::string::npos);
    }
    ToUnicodeMap map = ExportMap();
    map.AddMapping(3, icu::UnicodeString(u"fi"));
    // An empty text is left out of the entries and of their count, so three mappings give a block
    // of 2. U+1D5A0 is written as its surrogate pair, D835 and DDA0.
    map.AddMapping(4, icu::UnicodeString());
    map.AddMapping(5, icu::UnicodeString(u"\U0001D5A0"));
    std::string text = Written(map);
    EXPECT_NE(text.find("2 beginbfchar\n<0003> <00660069>\n<0005> <D835DDA0>\nendbfchar\n"), std::string::npos);
}

TEST(ToUnicodeMapWrite, LoadingWhatWasWrittenGivesTheSameMap) {
    ToUnicodeMap map = ExportMap();
    // The codes end at 249 * 3 = 747, well below 0x1000, so the two added later replace nothing.
    // The 252 entries take more than two blocks, so the reader has to join several sections.
    for (uint32_t code = 0; code < 250; ++code)
        map.AddMapping(code * 3, icu::UnicodeString(static_cast<UChar>(0x4E00 + code)));
    map.AddMapping(0x1000, icu::UnicodeString(u"ffi"));
    map.AddMapping(0x1001, icu::UnicodeString(u"\U0001D5A0"));
    std::string text = Written(map);
    ToUnicodeMap read;
    std::istringstream stream(text);
    read.Load(stream);
    EXPECT_EQ(read.GetBFChars(), map.GetBFChars());
    // 0x1000 and 0x1001 are neighbours, but they too are written as single entries and come back
    // as such.
    EXPECT_TRUE(read.GetBFRanges().empty());
}
