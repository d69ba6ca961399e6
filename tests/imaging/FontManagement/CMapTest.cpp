/*
 * Checks the reading of CMap texts, the decoding of bytes to CIDs with them, and the cache that
 * finds CMaps by name in a folder. Small texts written in the tests pin down the code space rules,
 * overlapping ranges, error messages and usecmap. The cache tests point its directory, which is
 * shared by the whole process, at folders of their own and put the former one back at the end. The
 * last tests read real tables and are skipped when those are missing; one compares the result with
 * the text pdftotext extracts from a PDF built here.
 */
#include "CMapTestSupport.h"
#include "FontTestSupport.h"

#include "imaging/FontManagement/CMap.h"
#include "imaging/FontManagement/CMapCache.h"
#include "imaging/FontManagement/ToUnicodeMap.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace ZRN;
using VytTest::ThrownText;

namespace {

// Loads without a resolver, so a usecmap in the text adds nothing. What Load throws passes through
// to the caller, which the error test relies on.
std::shared_ptr<CMap> Read(const std::string& text) {
    std::shared_ptr<CMap> cmap = CMap::Create();
    std::istringstream stream(text);
    cmap->Load(stream);
    return cmap;
}

std::vector<uint16_t> Decode(CMap& cmap, const std::vector<uint8_t>& bytes) {
    std::vector<uint16_t> cids;
    cmap.Decode(bytes, cids);
    return cids;
}

// Codes of every length map to themselves, so decoding shows the codes found.
const char* const kSelfMapped = "1 begincidrange <00000000> <FFFFFFFF> 0 endcidrange\n";

// One row of the decoding test: codeSpace is the text put inside the codespacerange section, cids
// is what the bytes must give, and name labels a failure.
struct DecodeCase {
    const char* name;
    const char* codeSpace;
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> cids;
};

} // namespace

// The code space alone decides how many bytes form a code. With 00 to 80 and 8140 to 9FFC, the
// bytes 41 81 40 give 41 and then 8140, because 81 is above the one-byte range and needs its
// second byte. A byte that fits no range, or an incomplete code at the end, leaves no CID behind.
// In the three-byte row the code 8EA1A2 is mapped to itself and keeps its low 16 bits, A1A2.
TEST(CMapDecode, TakesTheShortestCodeInARangeOfItsLength) {
    const DecodeCase cases[] = {
        {"two-byte range", "<8140> <9FFC>", {0x81, 0x40}, {0x8140}},
        {"one and two bytes", "<00> <80> <8140> <9FFC>", {0x41, 0x81, 0x40}, {0x41, 0x8140}},
        {"two bytes from 0000", "<0000> <FFFF>", {0x30, 0x41, 0x00, 0x41}, {0x3041, 0x0041}},
        {"byte no range fits", "<00> <80>", {0x41, 0xFF, 0x42}, {0x41, 0x42}},
        {"trailing partial code", "<8140> <9FFC>", {0x81, 0x40, 0x81}, {0x8140}},
        {"zero byte is a code", "<00> <80>", {0x00, 0x41}, {0x00, 0x41}},
        {"three bytes", "<8EA1A1> <8EFEFE> <00> <7F>", {0x8E, 0xA1, 0xA2, 0x41}, {0xA1A2, 0x41}},
        {"low above high", "<9FFC> <8140>", {0x81, 0x40}, {}},
        {"white space in codes", "<81 40> <9F FC>", {0x81, 0x40}, {0x8140}},
        {"no code space", "", {0x41, 0x42}, {}},
    };
    for (const DecodeCase& c : cases) {
        // The count in front of the section stays 1 even for rows with two ranges: entries are
        // read up to the end word, whatever the count says.
        std::shared_ptr<CMap> cmap =
            Read(std::string("1 begincodespacerange ") + c.codeSpace + " endcodespacerange\n" + kSelfMapped);
        EXPECT_EQ(Decode(*cmap, c.bytes), c.cids) << c.name;
    }
}

// Code 0022 lies in both 0020 to 0030 and 0020 to 0025. They start alike, so the one that ends
// first answers: 200 + 2 = 202.
TEST(CMapDecode, UnmappedCodesGiveFFFFAndRangesFollowTheirOrder) {
    std::shared_ptr<CMap> cmap = Read("1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                                      "2 begincidchar <0000> 5 <FFFD> 6 <0010> 65535 endcidchar\n"
                                      "3 begincidrange <0020> <0030> 100 <0020> <0025> 200 <0028> <0040> 300\n"
                                      "<ff00> <ffff> 65280 endcidrange\n");
    // Codes 0 and FFFD are not stored; CIDs are unsigned up to 65535.
    EXPECT_EQ(cmap->GetCIDChars().size(), 1u);
    EXPECT_EQ(cmap->GetCID(0x0010), 65535);
    EXPECT_EQ(cmap->GetCID(0x0000), CMap::NoCID);
    // Of overlapping ranges the lower low end wins, then the lower high end.
    EXPECT_EQ(cmap->GetCID(0x0022), 202);
    // Code 0027 is past 0025 and before 0028, so just the range starting at CID 100 holds it: 100
    // + 7 = 107. Code 0031 is past 0030 and falls to the third range: 300 + 9 = 309.
    EXPECT_EQ(cmap->GetCID(0x0027), 107);
    EXPECT_EQ(cmap->GetCID(0x0031), 309);
    // The last range has its codes in lower-case hex and its CIDs above 32767, which a signed
    // 16-bit value could not hold.
    EXPECT_EQ(cmap->GetCID(0xFFFE), 0xFFFE);
    EXPECT_EQ(cmap->GetCID(0x0100), CMap::NoCID);
    // The bytes 01 00 form a valid code that has no mapping, so they give NoCID. That differs from
    // a byte outside the code space, which gives no entry at all.
    EXPECT_EQ(Decode(*cmap, {0x00, 0x22, 0x01, 0x00}), (std::vector<uint16_t>{202, CMap::NoCID}));
}

// Decode needs a code space to cut the bytes into codes and returns nothing without one. GetCID is
// handed a finished code and looks it up directly.
TEST(CMapDecode, OnlyCIDRangesDecodeNothingButAnswerGetCID) {
    std::shared_ptr<CMap> cmap = Read("1 begincidrange <0000> <00FF> 0 endcidrange");
    EXPECT_TRUE(Decode(*cmap, {0x00, 0x41}).empty());
    EXPECT_EQ(cmap->GetCID(0x41), 0x41);
}

TEST(CMapLoad, PassesOverEverythingButItsThreeSections) {
    std::shared_ptr<CMap> cmap = Read("%!PS-Adobe-3.0 Resource-CMap\n"
                                      "% begincidchar <0041> 7 endcidchar\n"
                                      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                      "/CIDSystemInfo 3 dict dup begin /Registry (Adobe) def end def\n"
                                      "/WMode 1 def /Other usecmap\n"
                                      "1 beginbfchar <0042> <0062> endbfchar\n"
                                      "/Info << /Supplement 2 /Key <41> >> def\n"
                                      "1 beginbfrange <a2ef> <a2ef> <005b00310030005d> endbfrange\n"
                                      "1 begincodespacerange <00> <FF> endcodespacerange\n"
                                      "1 begincidchar <41> 9 endcidchar\n"
                                      "endcmap CMapName currentdict /CMap defineresource pop end end\n");
    // The entry 0041 to 7 stands in a % comment and must not appear. The hex strings in the
    // dictionary and in the bfchar and bfrange sections must not be taken for CID entries either.
    EXPECT_EQ(cmap->GetCIDChars(), (std::map<uint32_t, uint16_t>{{0x41, 9}}));
    EXPECT_TRUE(cmap->GetCIDRanges().empty());
    // Code 42 is inside the code space but is named just in a bfchar section, which gives no CID.
    EXPECT_EQ(Decode(*cmap, {0x41, 0x42}), (std::vector<uint16_t>{9, CMap::NoCID}));
}

TEST(CMapLoad, BadTextGivesTheReadersMessages) {
    // The log's text is read at the end of this test, so the log is set up before the first bad
    // text is loaded.
    VytTest::EnsureLog();
    const std::pair<std::string, const char*> cases[] = {
        {"begincidchar <0041>", "Can't read CMap value"},
        {"begincidchar <0041", "Can't read CMap code"},
        {"begincidchar <", "Can't read CMap code"},
        {"begincidrange <0041> <0042>", "Can't read CMap range value"},
        {"begincidrange <0041> <0042> <", "Can't read CMap value"},
        {"begincidchar /A 5 endcidchar", "Invalid cidcode int"},
        {"begincidchar <00/A> 5 endcidchar", "Invalid cidcode hex"},
        {"begincidchar <> 5 endcidchar", "Invalid cidcode hex"},
        {"begincidchar <" + std::string(100000, '1') + "> 5 endcidchar", "Invalid cidcode hex"},
        {"begincidchar <0041> /B endcidchar", "Invalid cidcode int"},
        {"begincidchar <0041> 70000 endcidchar", "bad lexical cast"},
        {std::string(100000, '7') + " begincidchar", "bad lexical cast"},
    };
    for (const auto& c : cases) {
        std::shared_ptr<CMap> cmap = CMap::Create();
        // Looks for the message as a part of the thrown text, which may say more. The label is cut
        // to 60 characters because two of the inputs hold 100000 digits.
        EXPECT_NE(ThrownText([&] { Read(c.first); }).find(c.second), std::string::npos) << c.first.substr(0, 60);
    }
    // The log has to name the offending token too, which the searched messages do not.
    EXPECT_NE(VytTest::LogText().find("int token='/A'"), std::string::npos);
    // An end between entries is no error: what was read stays.
    EXPECT_EQ(Read("begincidchar <41> 5 <42> 6")->GetCIDChars().size(), 2u);
}

TEST(CMapLoad, ErrorKeepsTheEntriesReadBeforeAndCloneCopiesAll) {
    std::shared_ptr<CMap> cmap = CMap::Create();
    // The entry for 41 is complete before /X, which is not a hex code, makes the reader throw.
    std::istringstream stream("begincodespacerange <00> <FF> endcodespacerange begincidchar <41> 5 /X 6");
    EXPECT_THROW(cmap->Load(stream), std::exception);
    // Load fills the CMap as it reads and does not roll back, so the finished entry is still there
    // after the exception.
    EXPECT_EQ(cmap->GetCID(0x41), 5);
    std::shared_ptr<CMap> copy = BaseObject::CloneAs<CMap>(*cmap, false);
    // Decoding with the copy needs both the code space and the entry, so this fails if either was
    // left behind.
    EXPECT_EQ(Decode(*copy, {0x41, 0x42}), (std::vector<uint16_t>{5, CMap::NoCID}));
    EXPECT_EQ(copy->GetCodeSpaceRanges().size(), 1u);
}

TEST(CMapCache, ReadsANamedCMapOnceAndRefusesNamesLeavingTheFolder) {
    VytTest::EnsureLog();
    std::string root = VytTest::TempDir();
    // The CMap folder is one level below the temporary directory, so ../Outside leads to a real,
    // readable file. Finding it empty below then means that the name was refused, not that the
    // file was missing.
    std::string folder = root + "/tables";
    boost::filesystem::create_directories(folder + "/Folder");
    const char* text = "begincodespacerange <00> <FF> endcodespacerange begincidchar <41> 7 endcidchar";
    std::ofstream(folder + "/Mine") << text;
    std::ofstream(root + "/Outside") << text;
    // The directory is a process-wide setting. It is kept here and set again at the end, so that
    // later tests don't look into this folder.
    std::string previous = CMapCache::GetDirectory();
    CMapCache::SetDirectory(folder);

    std::shared_ptr<CMap> mine = CMapCache::GetCMap("Mine");
    EXPECT_EQ(mine->GetCID(0x41), 7);
    // With the file gone, a second answer can come from the cache alone, and it must be the same
    // object.
    boost::filesystem::remove(folder + "/Mine");
    EXPECT_EQ(CMapCache::GetCMap("Mine"), mine);

    // An unknown name gives an empty CMap instead of null, and that one is cached as well.
    std::shared_ptr<CMap> missing = CMapCache::GetCMap("Missing");
    EXPECT_TRUE(missing->GetCodeSpaceRanges().empty());
    EXPECT_EQ(CMapCache::GetCMap("Missing"), missing);
    // The name of a subfolder gives an empty CMap as well, not an error.
    EXPECT_TRUE(CMapCache::GetCMap("Folder")->GetCIDChars().empty());

    // Covers both kinds of slash, the empty name, the bare parent folder and a name with a zero
    // byte inside. That last string is built with its length of 6: taken as a C string it would
    // end at Mine, a name the cache already holds.
    for (const std::string& name :
         {std::string("../Outside"), std::string("a/b"), std::string("..\\Outside"), std::string(""),
          std::string("Mine\0x", 6), std::string("..")}) {
        std::shared_ptr<CMap> refused = CMapCache::GetCMap(name);
        // Stops the test on null, since the next line dereferences the result.
        ASSERT_TRUE(refused) << name;
        EXPECT_TRUE(refused->GetCIDChars().empty()) << name;
        EXPECT_EQ(CMapCache::GetFilePath(name), "") << name;
    }
    EXPECT_NE(VytTest::LogText().find("Invalid CMap file name [../Outside]"), std::string::npos);
    CMapCache::SetDirectory(previous);
}

TEST(CMapLoad, UseCMapBuildsOnTheNamedCMapWhoseCodesTheOwnEntriesOverride) {
    std::shared_ptr<CMap> base = Read("1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                                      "1 begincidrange <0000> <00FF> 100 endcidrange\n"
                                      "1 begincidchar <0101> 5 endcidchar\n");
    // Keeps the names in the order they are asked for, to show that each usecmap calls the
    // resolver once with the name without its slash.
    std::vector<std::string> asked;
    auto resolver = [&](const std::string& name) {
        asked.push_back(name);
        return name == "Base" ? base : nullptr;
    };
    std::shared_ptr<CMap> cmap = CMap::Create();
    std::istringstream stream("/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                              "/Base usecmap /WMode 1 def\n"
                              "1 begincidrange <0041> <0042> 7 endcidrange 1 begincidchar <0101> 9 endcidchar\n"
                              "/Missing usecmap endcmap\n");
    // The resolver answers null for Missing. The load must go on regardless and keep what came
    // before.
    cmap->Load(stream, resolver);
    EXPECT_EQ(asked, (std::vector<std::string>{"Base", "Missing"}));
    // The text has no code space of its own, so this one range comes from the base.
    EXPECT_EQ(cmap->GetCodeSpaceRanges().size(), 1u);
    // Codes 0041 and 0042 take the own range, 7 and 8, over the base's 165 and 166. Code 0043 is
    // found in the base alone, 0101 has an own entry of 9 over the base's 5, and 0200 is mapped in
    // neither.
    EXPECT_EQ(Decode(*cmap, {0x00, 0x41, 0x00, 0x42, 0x00, 0x43, 0x01, 0x01, 0x02, 0x00}),
              (std::vector<uint16_t>{7, 8, 100 + 0x43, 9, CMap::NoCID}));
    // A copy keeps what it is built on.
    std::shared_ptr<CMap> copy = BaseObject::CloneAs<CMap>(*cmap, false);
    EXPECT_EQ(copy->GetCID(0x0043), 100 + 0x43);
    // Without a resolver (and a CMap handed itself) nothing is added.
    EXPECT_EQ(Read("/Base usecmap")->GetCID(0x0043), CMap::NoCID);
    // If the CMap were linked to itself, looking up a code it doesn't map could go round without
    // end. Code 0102 is such a code.
    cmap->UseCMap(cmap);
    EXPECT_EQ(cmap->GetCID(0x0102), CMap::NoCID);
}

TEST(CMapCache, UseCMapFindsItsBaseInTheFolderAndStopsAtACycle) {
    VytTest::EnsureLog();
    std::string folder = VytTest::TempDir() + "/usecmap";
    boost::filesystem::create_directories(folder);
    std::ofstream(folder + "/Base") << "begincodespacerange <00> <FF> endcodespacerange begincidrange <00> <FF> 10 "
                                       "endcidrange";
    std::ofstream(folder + "/Built") << "/Base usecmap begincidchar <41> 1 endcidchar";
    // Loop1 and Loop2 name each other and Self names itself, so loading one of them comes back to
    // a CMap that is still being read.
    std::ofstream(folder + "/Loop1") << "/Loop2 usecmap begincodespacerange <00> <FF> endcodespacerange "
                                        "begincidchar <41> 1 endcidchar";
    std::ofstream(folder + "/Loop2") << "/Loop1 usecmap begincidchar <42> 2 endcidchar";
    std::ofstream(folder + "/Self") << "/Self usecmap begincodespacerange <00> <FF> endcodespacerange "
                                       "begincidchar <41> 3 endcidchar";
    std::string previous = CMapCache::GetDirectory();
    CMapCache::SetDirectory(folder);
    // Code 41 takes the own entry over the base's range; code 42 falls through to the base, 10 +
    // 0x42 = 76.
    EXPECT_EQ(Decode(*CMapCache::GetCMap("Built"), {0x41, 0x42}), (std::vector<uint16_t>{1, 10 + 0x42}));
    // Just the link that closes the circle is dropped. Loop1 still gets code 42 from Loop2, and 43
    // is in neither.
    EXPECT_EQ(Decode(*CMapCache::GetCMap("Loop1"), {0x41, 0x42, 0x43}), (std::vector<uint16_t>{1, 2, CMap::NoCID}));
    EXPECT_EQ(Decode(*CMapCache::GetCMap("Self"), {0x41, 0x42}), (std::vector<uint16_t>{3, CMap::NoCID}));
    EXPECT_NE(VytTest::LogText().find("The CMap [Loop1] is built on itself"), std::string::npos);
    EXPECT_NE(VytTest::LogText().find("The CMap [Self] is built on itself"), std::string::npos);
    CMapCache::SetDirectory(previous);
}

// This test writes no files and sets no folder. Codes are two bytes long and equal their CIDs, so
// the single 00 at the end is an incomplete code and is dropped.
TEST(CMapCache, IdentityCMapsAreBuiltIn) {
    for (const char* name : {"Identity-H", "Identity-V"}) {
        std::shared_ptr<CMap> identity = CMapCache::GetCMap(name);
        EXPECT_EQ(Decode(*identity, {0x30, 0x41, 0xFF, 0xFF, 0x00}), (std::vector<uint16_t>{0x3041, 0xFFFF}));
    }
}

namespace {

// A page showing the bytes 93 FA 96 7B 8C EA 41 with a Type0 font whose
// Encoding is 90ms-RKSJ-H over Adobe-Japan1, no font program embedded.
std::string JapanesePdf() {
    const std::string content = "BT /F1 12 Tf 20 100 Td <93FA967B8CEA41> Tj ET";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /90ms-RKSJ-H /DescendantFonts [6 0 R] >>",
        "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light /CIDSystemInfo << /Registry (Adobe) "
        "/Ordering (Japan1) /Supplement 2 >> /FontDescriptor 7 0 R >>",
        "<< /Type /FontDescriptor /FontName /Ryumin-Light /Flags 4 /FontBBox [0 -200 1000 900] /ItalicAngle 0 "
        "/Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >>"};
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The cross-reference table needs each object's byte position from the start of the file,
        // so the position is taken just before the object is appended.
        offsets.push_back(pdf.size());
        // Object numbers start at 1, so the order of the list must match the references inside the
        // objects: the page is the third entry because the page tree points to 3 0 R.
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    size_t xref = pdf.size();
    // Entry 0 is the head of the free list and is counted too, so seven objects give a table of
    // eight entries. The trailer's Size follows the same count.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    char entry[32];
    for (size_t offset : offsets) {
        // A cross-reference entry has to be exactly 20 bytes: ten digits, a space, five digits, a
        // space, the letter, a space and the line feed.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    std::string path = VytTest::TempDir() + "/japanese.pdf";
    // Binary mode keeps the bytes as they are; translated line ends would shift the recorded
    // offsets.
    std::ofstream(path, std::ios::binary) << pdf;
    return path;
}

// The text pdftotext reads, without its line and page ends; empty when the
// program is missing.
std::string PdfToText(const std::string& path) {
    std::string text = VytTest::CommandOutput("pdftotext '" + path + "' - 2>/dev/null");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\f'))
        text.pop_back();
    return text;
}

} // namespace

// poppler-data's CMaps, linked into the tables folder by the build.
TEST(CMapTables, EveryCMapOfTheTablesFolderLoads) {
    // The path itself isn't used. It shows that the folder has been filled and skips the test
    // otherwise.
    VYT_TABLE_OR_SKIP(sample, "90ms-RKSJ-H");
    int count = 0;
    for (const auto& entry : boost::filesystem::directory_iterator(VytTest::TablesDir())) {
        std::string name = entry.path().filename().string();
        if (name.find('.') != std::string::npos)
            continue; // the glyph list
        // Each file is loaded directly and without a resolver, so a failure belongs to that file
        // and not to one it is built on.
        std::shared_ptr<CMap> cmap = CMap::Create();
        std::ifstream stream(entry.path().string(), std::ios::binary);
        EXPECT_NO_THROW(cmap->Load(stream)) << name;
        ++count;
    }
    // Keeps the test from passing on a folder that holds hardly any CMaps.
    EXPECT_GT(count, 200);
}

TEST(CMapTables, JapaneseBytesReadThroughTheCMapAndTheCollectionsUnicodeMap) {
    VYT_TABLE_OR_SKIP(rksj, "90ms-RKSJ-H");
    VYT_TABLE_OR_SKIP(ucs2, "Adobe-Japan1-UCS2");
    VYT_TABLE_OR_SKIP(unijis, "UniJIS-UCS2-H");
    CMapCache::SetDirectory(VytTest::TablesDir());
    ToUnicodeMap unicode;
    std::ifstream stream(CMapCache::GetFilePath("Adobe-Japan1-UCS2"), std::ios::binary);
    unicode.Load(stream);
    // Runs the whole way from bytes to text: the CMap turns the bytes into CIDs, the collection's
    // map turns each CID into Unicode, and the result is compared as UTF-8.
    auto text = [&](const std::string& cmapName, const std::vector<uint8_t>& bytes) {
        icu::UnicodeString result;
        for (uint16_t cid : Decode(*CMapCache::GetCMap(cmapName), bytes))
            result.append(unicode.GetUnicode(cid));
        std::string utf8;
        return result.toUTF8String(utf8);
    };
    // Mixes code lengths: 93FA, 967B and 8CEA are two bytes each and 41 is one, so seven bytes
    // give four characters.
    EXPECT_EQ(text("90ms-RKSJ-H", {0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA, 0x41}), "日本語A");
    // A second, independent reader gets the same bytes through a PDF. Without pdftotext the text
    // is empty and the comparison is left out.
    std::string extracted = PdfToText(JapanesePdf());
    if (!extracted.empty()) {
        EXPECT_EQ(text("90ms-RKSJ-H", {0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA, 0x41}), extracted);
    }
    // Here the code is already the UCS-2 value 3042, so going through the CID and back must return
    // the same character.
    EXPECT_EQ(text("UniJIS-UCS2-H", {0x30, 0x42}), "あ");
}

// The vertical CMaps are built on the horizontal ones: they map the same
// codes, the few with vertical forms to CIDs of their own.
TEST(CMapTables, VerticalCMapsReadTheCodesOfTheirHorizontalOnes) {
    VYT_TABLE_OR_SKIP(sample, "UniJIS-UCS2-V");
    CMapCache::SetDirectory(VytTest::TablesDir());
    struct Case {
        const char* vertical;
        const char* horizontal;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"UniJIS-UCS2-V", "UniJIS-UCS2-H", {0x65, 0xE5, 0x67, 0x2C, 0x00, 0x41}},
        {"90ms-RKSJ-V", "90ms-RKSJ-H", {0x93, 0xFA, 0x96, 0x7B, 0x41}},
        {"UniGB-UCS2-V", "UniGB-UCS2-H", {0x4E, 0x2D, 0x65, 0x87}},
        {"KSC-EUC-V", "KSC-EUC-H", {0xC7, 0xD1, 0xB1, 0xB9}},
        {"UniCNS-UCS2-V", "UniCNS-UCS2-H", {0x4E, 0x2D, 0x65, 0x87}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertical);
        // Passes over a pair when either table is missing, so the other pairs are still compared.
        if (VytTest::TablesFile(c.vertical).empty() || VytTest::TablesFile(c.horizontal).empty())
            continue;
        std::vector<uint16_t> cids = Decode(*CMapCache::GetCMap(c.vertical), c.bytes);
        EXPECT_FALSE(cids.empty());
        EXPECT_EQ(cids, Decode(*CMapCache::GetCMap(c.horizontal), c.bytes));
        // Two CMaps that map nothing would also agree, so equality alone is not enough: each code
        // must have a real CID.
        EXPECT_EQ(std::count(cids.begin(), cids.end(), CMap::NoCID), 0);
    }
    // The ideographic comma has a vertical form.
    const uint16_t vertical = CMapCache::GetCMap("UniJIS-UCS2-V")->GetCID(0x3001);
    // Checked first because an unmapped comma would also differ from the horizontal CID and let
    // the next line pass for the wrong reason.
    EXPECT_NE(vertical, CMap::NoCID);
    EXPECT_NE(vertical, CMapCache::GetCMap("UniJIS-UCS2-H")->GetCID(0x3001));
}
