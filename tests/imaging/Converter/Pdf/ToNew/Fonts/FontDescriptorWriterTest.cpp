/*
 * Checks how font files become embedded font programs and how a font descriptor is put together
 * around them. Small hand-built OpenType, collection and Type 1 files go straight into the data
 * source methods, with exact bytes, lengths and failure messages expected. Installed fonts then go
 * through the whole descriptor, and their embedded programs are compared with the font files or
 * with what fontTools extracts. Tests that need an installed font or tool leave out the cases they
 * can't run. Files are written to the temporary directory first, because the methods take paths.
 */
#include "FontExportTestSupport.h"

#include "imaging/Converter/Pdf/ToNew/Fonts/FontDescriptorWriter.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "imaging/FontManagement/SystemFont.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Real.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace FontExportTest;
using ExportTest::show;
using ZRN::ConverterToPDFNew::FontDescriptorWriter;

namespace {

// Both writers share one context and differ in their message set, so the same bad file can be
// tried on each to compare the wording.
struct Writer : ExportTest::Fixture {
    FontDescriptorWriter composite{&context, FontDescriptorWriter::Messages::Composite};
    FontDescriptorWriter simple{&context, FontDescriptorWriter::Messages::Simple};

    // Keeps what stands before the first line break, as messages may carry further lines; without
    // a break find gives npos and the whole message is returned.
    std::string firstLine(const std::function<void()>& call) {
        std::string message = ExportTest::messageOf(call);
        return message.substr(0, message.find('\n'));
    }
};

// The two faces hold the same tables in opposite order and with different content, so a result
// tells which face and which record it was read from.
const std::vector<Table> faceOne = {{"CFF ", bytesOf("first face CFF")}, {"head", bytesOf("head1")}};
const std::vector<Table> faceTwo = {{"head", bytesOf("head2")}, {"CFF ", bytesOf("second")}};

} // namespace

// The "CFF " table is looked up in the table directory, so a header whose
// search fields happen to read "CFF " is not taken for a record, and a
// collection gives its first face's table.
TEST(PdfExportFontPrograms, CffTableComesFromTheDirectory) {
    Writer f;
    struct Case {
        const char* label;
        Bytes file;
        std::string expected;
    };
    // The six bytes of the second case fill the three 16-bit search fields that follow the table
    // count. A search for "CFF " through the raw bytes would stop there, before the real record.
    // Their length is passed explicitly because the text contains zero bytes.
    const Case cases[] = {
        {"plain", face(faceOne), "first face CFF"},
        {"search fields read CFF", face(faceTwo, 0, std::string("CFF \0\0", 6)), "second"},
        {"collection", collection({faceOne, faceTwo}), "first face CFF"},
    };
    for (const Case& c : cases) {
        std::shared_ptr<PDF::DataSource> source = f.composite.createCFFDataSource(writeFile("cff.otf", c.file));
        // ReadBytes returns a reference and is handed this buffer to work with, so the buffer must
        // live as long as the data is used.
        Bytes scratch;
        const Bytes& data = source->ReadBytes(scratch);
        EXPECT_EQ(std::string(data.begin(), data.end()), c.expected) << c.label;
    }
}

// What cannot be embedded fails with the writer's own message rather than
// embedding bytes from outside the table.
TEST(PdfExportFontPrograms, CffFailuresNameTheWriter) {
    Writer f;
    Bytes pastEnd = face(faceOne);
    pastEnd.resize(pastEnd.size() - 8); // the last table record now reaches past the end
    Bytes shortDirectory = face(faceOne);
    // 20 bytes hold the 12-byte header and half of the first 16-byte record, while two tables need
    // 12 + 2 * 16 = 44, so the directory itself is cut.
    shortDirectory.resize(20);
    const std::string empty = writeFile("empty.otf", {});
    const std::string noCff = writeFile("nocff.otf", face({{"head", bytesOf("head")}}));
    const std::string past = writeFile("past.otf", pastEnd);
    const std::string cut = writeFile("cut.otf", shortDirectory);
    struct Case {
        std::string path;
        std::string composite;
        std::string simple;
    };
    // The writers word failures differently, except for a missing table: for the empty file only
    // the composite one names the path. The paths are part of the expected text, so the files have
    // to be written before this table is built.
    const Case cases[] = {
        {empty, "Invalid font file [" + empty + "]", "Bad font file size"},
        {noCff, "Can't find CFF section", "Can't find CFF section"},
        {past, "Invalid font data", "Can't read font data"},
        {cut, "Invalid font data", "Can't read font data"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.firstLine([&] { f.composite.createCFFDataSource(c.path); }), c.composite) << c.path;
        EXPECT_EQ(f.firstLine([&] { f.simple.createCFFDataSource(c.path); }), c.simple) << c.path;
    }
}

// A TrueType file is embedded whole; a collection's first face becomes a
// TrueType file of its own with its tables moved behind its directory.
TEST(PdfExportFontPrograms, TrueTypeProgramIsTheFileOrTheFirstFace) {
    Writer f;
    // An output of the call: it receives the length of the program, and the second call must
    // overwrite what the first one left.
    int64_t size = 0;
    const Bytes single = face(faceTwo);
    std::shared_ptr<PDF::DataSource> whole = f.composite.createTrueTypeDataSource(writeFile("one.ttf", single), size);
    Bytes scratch;
    EXPECT_EQ(whole->ReadBytes(scratch), single);
    EXPECT_EQ(size, static_cast<int64_t>(single.size()));

    // Table offsets in a collection count from the start of the collection. Equality with
    // face(faceTwo) therefore also proves that they were recalculated for the new file, not just
    // that the table bytes were copied.
    std::shared_ptr<PDF::DataSource> first =
        f.composite.createTrueTypeDataSource(writeFile("two.ttc", collection({faceTwo, faceOne})), size);
    EXPECT_EQ(first->ReadBytes(scratch), face(faceTwo));
    EXPECT_EQ(size, static_cast<int64_t>(face(faceTwo).size()));

    // Embedding a whole file still requires its directory to be checked: with four bytes gone, the
    // last table no longer fits.
    Bytes pastEnd = single;
    pastEnd.resize(pastEnd.size() - 4);
    const std::string past = writeFile("past.ttf", pastEnd);
    EXPECT_EQ(f.firstLine([&] { f.composite.createTrueTypeDataSource(past, size); }), "Invalid font file [" + past + "]");
    // Four bytes are only a version tag, too short for the 12-byte header. Here the simple writer
    // gives the same message as the composite one, unlike for CFF data.
    const std::string tiny = writeFile("tiny.ttf", bytesOf("true"));
    EXPECT_EQ(f.firstLine([&] { f.simple.createTrueTypeDataSource(tiny, size); }), "Invalid font file [" + tiny + "]");
}

// Segment by segment to the end mark or the end of the file: binary
// segments in a row make part 2, and every body lies inside the file.
TEST(PdfExportFontPrograms, PfbSegmentsMakeThreeParts) {
    Writer f;
    // The binary data comes in pieces of 3 and 2 bytes, so a reader that stopped after the first
    // binary segment would report 3 instead of 5.
    const Bytes ascii = bytesOf("%!clear"), binary1 = bytesOf("\x01\x02\x03"), binary2 = bytesOf("\x04\x05"),
                trailer = bytesOf("0000cleartomark");
    struct Case {
        const char* label;
        Bytes file;
    };
    // A segment starts with 0x80, its type and a four-byte length; type 3 ends the file and has no
    // length. The last case adds a stray byte behind the end mark, which must be left out.
    const Case cases[] = {
        {"end mark", joined({segment(1, ascii), segment(2, binary1), segment(2, binary2), segment(1, trailer), {0x80, 3}})},
        {"file end", joined({segment(1, ascii), segment(2, binary1), segment(2, binary2), segment(1, trailer)})},
        {"bytes after end mark",
         joined({segment(1, ascii), segment(2, binary1), segment(2, binary2), segment(1, trailer), {0x80, 3, 'x'}})},
    };
    for (const Case& c : cases) {
        std::array<int64_t, 3> lengths{};
        std::shared_ptr<PDF::DataSource> source =
            f.simple.createType1DataSource(writeFile("font.pfb", c.file), "Font", lengths);
        // The lengths are 7 for the clear text, 3 + 2 = 5 for the joined binary and 15 for the
        // trailer. Their sum, 27, is the size checked below, so no segment header has slipped into
        // the data.
        EXPECT_EQ(lengths, (std::array<int64_t, 3>{7, 5, 15})) << c.label;
        Bytes scratch;
        EXPECT_EQ(source->ReadBytes(scratch), joined({ascii, binary1, binary2, trailer})) << c.label;
        EXPECT_EQ(source->GetSize(), 27) << c.label;
    }
}

TEST(PdfExportFontPrograms, PfbFailures) {
    Writer f;
    const Bytes body = bytesOf("body");
    struct Case {
        const char* label;
        Bytes file;
        const char* message;
    };
    // Each part has to be present and not empty, in the order clear, binary, trailer. An end mark
    // that comes too early leaves the next part at length 0, so it is reported as a bad length and
    // not as a bad mark. The body past the end declares 300 bytes but has 4, and the cut header
    // has one of its four length bytes.
    const Case cases[] = {
        {"first mark", joined({bytesOf("%!PS"), segment(2, body)}), "Invalid Type1 section mark. Font [F]"},
        {"first length", joined({segment(1, {}), segment(2, body), segment(1, body)}), "Bad Type1 section 1 length. Font [F]"},
        {"second mark", joined({segment(1, body), bytesOf("xx")}), "Bad Type1 section mark. Font [F]"},
        {"second length", joined({segment(1, body), segment(2, {}), segment(1, body)}), "Bad Type1 section 2 length. Font [F]"},
        {"third length", joined({segment(1, body), segment(2, body), segment(1, {})}), "Bad Type1 section 3 length. Font [F]"},
        {"no third part", joined({segment(1, body), segment(2, body), {0x80, 3}}), "Bad Type1 section 3 length. Font [F]"},
        {"no binary part", joined({segment(1, body), {0x80, 3}}), "Bad Type1 section 2 length. Font [F]"},
        {"body past the end", joined({segment(1, body), segment(2, body), segment(1, body, 300)}), "Invalid font data. Font [F]"},
        {"header cut", joined({segment(1, body), {0x80, 2, 1}}), "Invalid font data. Font [F]"},
        {"binary after part 3", joined({segment(1, body), segment(2, body), segment(1, body), segment(2, body)}),
         "Invalid font data. Font [F]"},
        {"unknown type", joined({segment(1, body), segment(7, body)}), "Invalid font data. Font [F]"},
    };
    // The path is reused, so every case replaces the file of the one before it.
    for (const Case& c : cases) {
        const std::string path = writeFile("bad.pfb", c.file);
        std::array<int64_t, 3> lengths{};
        EXPECT_EQ(f.firstLine([&] { f.simple.createType1DataSource(path, "F", lengths); }), c.message) << c.label;
    }
    // This file was never written: failing to open it is reported with the path, whereas the
    // content errors above name the font.
    const std::string missing = VytTest::TempDir() + "/missing.pfb";
    std::array<int64_t, 3> lengths{};
    EXPECT_EQ(f.firstLine([&] { f.simple.createType1DataSource(missing, "F", lengths); }),
              "Can't open font data file [" + missing + "]");
}

// Installed fonts: the descriptor's entries in glyph space, the program
// under its key as a stream the writer compresses.
TEST(PdfExportFontPrograms, DescriptorOfInstalledFonts) {
    VYT_FONT_OR_SKIP(dejavu, "truetype/dejavu/DejaVuSans.ttf");
    const std::string bold = VytTest::InstalledFont("truetype/dejavu/DejaVuSans-Bold.ttf");
    const std::string otf = VytTest::InstalledFont("opentype/urw-base35/NimbusSans-Regular.otf");
    // The installed Type 1 font is not in the segmented form that the writer reads, so a copy in
    // that form is made from it together with its metrics.
    const std::string pfb = pfbCopy(VytTest::InstalledFont("type1/urw-base35/NimbusSans-Regular.t1"),
                                    VytTest::InstalledFont("type1/urw-base35/NimbusSans-Regular.afm"),
                                    "NimbusSans-Regular", 4096);
    // The first file is the font itself and also serves as the label; a second one, when present,
    // holds its metrics. The key and the stream entry depend on the kind of font program.
    struct Case {
        std::vector<std::string> files;
        const char* key;
        const char* streamEntry;
    };
    // Only the first font is required, since the test is skipped without it. The others join the
    // list when they are installed.
    std::vector<Case> cases = {{{dejavu}, "FontFile2", "Length1"}};
    if (!bold.empty())
        cases.push_back({{bold}, "FontFile2", "Length1"});
    if (!otf.empty())
        cases.push_back({{otf}, "FontFile3", "Subtype"});
    // Italic and symbol fonts are nonsymbolic too: they always get an Encoding.
    const std::string oblique = VytTest::InstalledFont("truetype/dejavu/DejaVuSans-Oblique.ttf");
    const std::string dingbats = VytTest::InstalledFont("opentype/urw-base35/D050000L.otf");
    if (!oblique.empty())
        cases.push_back({{oblique}, "FontFile2", "Length1"});
    if (!dingbats.empty())
        cases.push_back({{dingbats}, "FontFile3", "Subtype"});
    // The metrics file lies beside the copy under the same name, so swapping the last three
    // letters, "pfb" for "afm", gives its path.
    if (!pfb.empty())
        cases.push_back({{pfb, pfb.substr(0, pfb.size() - 3) + "afm"}, "FontFile", "Length3"});
    for (const Case& c : cases) {
        // A new document for each font keeps the objects of one case out of the next.
        Writer f;
        auto font = VytTest::TestSystemFont::Open(c.files);
        font->SetSize(12);
        std::shared_ptr<PDF::Dictionary> descriptor = f.simple.createFontDescriptor(*font);
        const std::string label = c.files[0];
        // The writer leaves the font at size 1000, the glyph space unit, whatever size was set
        // before. The box and the width of "l" compared below are read from the font after this
        // and rely on that size.
        EXPECT_EQ(font->GetSize(), 1000) << label;
        std::set<std::string> keys;
        for (const auto& entry : descriptor->GetEntries())
            keys.insert(entry.first);
        // The whole set is compared, so an unexpected entry fails just like a missing one; exactly
        // one font file key may appear, the one for this kind of program.
        EXPECT_EQ(keys, (std::set<std::string>{"Ascent", "CapHeight", "Descent", "Flags", "FontBBox", "FontName",
                                               "ItalicAngle", "StemV", "Type", c.key}))
            << label;
        // 32 is 1 << 5, the nonsymbolic flag, and no other flag may be set with it, not even for
        // the oblique font.
        EXPECT_EQ(intOf(descriptor->Get("Flags", false, false)), 32) << label;
        EXPECT_EQ(show(descriptor->Get("FontName", false, false)), "/" + font->GetName()) << label;
        const ZRN::Rect box = font->GetFontBBox();
        EXPECT_EQ(show(descriptor->Get("FontBBox", false, false)),
                  show(ZRN::ConverterToPDFNew::Utils::createArrayFrom(std::vector<float>{box.x0, box.y0, box.x1, box.y1})))
            << label;
        // The stem width is not read from the font: the width of the letter "l" stands in for it.
        EXPECT_EQ(show(descriptor->Get("StemV", false, false)), PDF::Real::Create(font->GetCharWidth(u'l'))->ToString())
            << label;
        auto program = entryOf<PDF::Stream>(*f.context.document, *descriptor, c.key);
        ASSERT_TRUE(program) << label;
        EXPECT_TRUE(program->Get(c.streamEntry, false, false)) << label;
        EXPECT_TRUE(compressedOnWrite(*program)) << label;
        if (std::string(c.key) == "FontFile2") {
            EXPECT_EQ(dataOf(*program), readFile(c.files[0])) << label;
            // Length1 counts the bytes before compression, so it equals the size of the font file
            // and not that of the stored stream.
            EXPECT_EQ(intOf(program->Get("Length1", false, false)), static_cast<int>(readFile(c.files[0]).size()));
        }
        // Only the bare CFF table is embedded for this kind of font, and Type1C is the subtype
        // that tells a PDF reader so.
        if (std::string(c.key) == "FontFile3")
            EXPECT_EQ(show(program->Get("Subtype", false, false)), "/Type1C") << label;
        if (std::string(c.key) == "FontFile") {
            // The reference is split from the installed file rather than from the segmented copy,
            // so equality shows that the segment headers were removed and the binary parts joined
            // without loss.
            Type1Parts parts;
            ASSERT_TRUE(splitType1(VytTest::InstalledFont("type1/urw-base35/NimbusSans-Regular.t1"), parts));
            EXPECT_EQ(dataOf(*program), joined({parts.clear, parts.binary, parts.trailer})) << label;
            EXPECT_EQ(intOf(program->Get("Length2", false, false)), static_cast<int>(parts.binary.size())) << label;
        }
    }
}

// Nimbus Sans as installed and with its header's search fields reading
// "CFF ": both give the table fontTools reads.
TEST(PdfExportFontPrograms, CffTableOfAnInstalledFont) {
    VYT_FONT_OR_SKIP(otf, "opentype/urw-base35/NimbusSans-Regular.otf");
    if (!VytTest::HaveFontTools())
        GTEST_SKIP() << "needs fontTools";
    const std::string expected = VytTest::TempDir() + "/cff.bin";
    // fontTools hands out the table's raw bytes without parsing and rebuilding it, so they can be
    // compared byte for byte.
    VytTest::CommandOutput("/usr/bin/python3 -c 'import sys; from fontTools.ttLib import TTFont; "
                           "open(sys.argv[2], \"wb\").write(TTFont(sys.argv[1]).reader[\"CFF \"])' '" +
                           otf + "' '" + expected + "' 2>&1");
    const Bytes table = readFile(expected);
    // Stops the test when the command failed or wrote next to nothing, as the comparison below
    // would then mean little.
    ASSERT_GT(table.size(), 1000u);
    Bytes patched = readFile(otf);
    // Offset 6 lies behind the four-byte version and the two-byte table count, so the four letters
    // overwrite search fields and leave the table records intact.
    std::copy_n("CFF ", 4, patched.begin() + 6);
    Writer f;
    for (const std::string& path : {otf, writeFile("header-cff.otf", patched)}) {
        Bytes scratch;
        EXPECT_EQ(f.simple.createCFFDataSource(path)->ReadBytes(scratch), table) << path;
    }
}

// Installed fonts short of their last bytes still open in FreeType, but
// their programs would leave the file: the export stops instead.
TEST(PdfExportFontPrograms, TruncatedInstalledFonts) {
    VYT_FONT_OR_SKIP(dejavu, "truetype/dejavu/DejaVuSans.ttf");
    Writer f;
    Bytes ttf = readFile(dejavu);
    // The file keeps its full directory, but the 200 missing bytes put the end of its last table
    // outside the file.
    ttf.resize(ttf.size() - 200);
    const std::string shortTtf = writeFile("short.ttf", ttf);
    int64_t size = 0;
    EXPECT_EQ(f.firstLine([&] { f.simple.createTrueTypeDataSource(shortTtf, size); }),
              "Invalid font file [" + shortTtf + "]");
    const std::string pfb = pfbCopy(VytTest::InstalledFont("type1/urw-base35/NimbusSans-Regular.t1"),
                                    VytTest::InstalledFont("type1/urw-base35/NimbusSans-Regular.afm"), "Short");
    // Without the Type 1 font the rest is left out, but the TrueType check above has already
    // counted.
    if (pfb.empty())
        return;
    Bytes type1 = readFile(pfb);
    // The segment headers still declare the full lengths, so the last segment asks for more bytes
    // than are left.
    type1.resize(type1.size() - 300);
    const std::string shortPfb = writeFile("Short.pfb", type1);
    std::array<int64_t, 3> lengths{};
    EXPECT_EQ(f.firstLine([&] { f.simple.createType1DataSource(shortPfb, "NimbusSans-Regular", lengths); }),
              "Invalid font data. Font [NimbusSans-Regular]");
}

// Without files nothing can be embedded; a file removed after loading fails
// with the file system's word.
TEST(PdfExportFontPrograms, MissingFontFile) {
    VYT_FONT_OR_SKIP(dejavu, "truetype/dejavu/DejaVuSans.ttf");
    const std::string copy = writeFile("gone.ttf", readFile(dejavu));
    // The font has to be opened and sized while the copy still exists; removing the file
    // afterwards makes the descriptor writer, not the font loading, the one that fails.
    auto font = VytTest::TestSystemFont::Open({copy});
    font->SetSize(10);
    std::remove(copy.c_str());
    Writer f;
    // Only the file name is looked for, because the rest of the message comes from the system and
    // can differ between platforms.
    EXPECT_NE(f.firstLine([&] { f.composite.createFontDescriptor(*font); }).find("gone.ttf"), std::string::npos);
}
