/*
 * Checks how cross-reference data is read, from a single table line up to chains of tables and
 * streams linked by Prev and XRefStm. Small files are built in memory, read from a chosen offset,
 * and the resulting table is turned into one line of text that is compared with the expected one.
 * The order of sections in that text matters, since it is newest first. The merged trailer is
 * compared in the same way, as text with its keys in alphabetical order. Single stream sections
 * skip the file and go to the parser as a dictionary and raw bytes.
 */
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceSection.h"
#include "pdf/Document/CrossReferenceSubsection.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Parsing/CrossReferenceParser.h"
#include "pdf/Parsing/CrossReferenceStreamParser.h"
#include "pdf/Parsing/CrossReferenceTableParser.h"
#include "pdf/Parsing/DictionaryParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include "ReaderTestSupport.h"
#include "pdf/Document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace PDF;
using DocumentTest::show;
using ReaderTest::FileBuilder;
using ReaderTest::LogWatch;

namespace {

// "number:offset/generation" per in-use entry, "number:free" per free one,
// "number:in stream/index" per compressed one, section by section.
std::string describe(const std::shared_ptr<CrossReferenceTable>& table) {
    // A refused table gives a text of its own, so that failing cases can stand in the same lists
    // as the others.
    if (!table)
        return "(none)";
    std::string text;
    for (const auto& section : table->GetSections()) {
        text += "{";
        for (const auto& subsection : section->GetSubsections())
            for (const auto& entry : subsection->GetEntries()) {
                text += " " + std::to_string(entry->GetObjectNumber()) + ":";
                // Compressed entries are tested for first, so they show their place in an object
                // stream and not an offset: "4:in 5/0" is object 4, at index 0 of object stream 5.
                if (entry->IsCompressed())
                    text += "in " + std::to_string(entry->GetObjectStreamNumber()) + "/" +
                            std::to_string(entry->GetObjectStreamIndex());
                else if (entry->IsInUse())
                    text += std::to_string(entry->GetOffset()) + "/" + std::to_string(entry->GetGeneration());
                else
                    text += "free";
            }
        text += " }";
    }
    return text;
}

// What one read yields. The table is null if the data was refused; the trailer can be null even
// beside a usable table, as when a table ends without a "trailer" keyword.
struct ChainRead {
    std::shared_ptr<CrossReferenceTable> table;
    std::shared_ptr<Dictionary> trailer;
};

// Reads the cross-reference data of the file at the offset with the parser
// that the first keyword there calls for.
ChainRead readChain(const std::string& bytes, int64_t offset) {
    VytTest::EnsureLog();
    std::istringstream input(bytes);
    ParsingContext context(input);
    context.SetOffset(offset);
    std::string first;
    context.PeekToken(first);
    // The parser has to see the keyword itself, so the offset is set again after the peek.
    context.SetOffset(offset);
    ChainRead read;
    if (first == "xref") {
        CrossReferenceTableParser parser;
        read.table = ObjectCast<CrossReferenceTable>(parser.ParseObject(context));
        // The trailer is a by-product of parsing, so it is asked for only after ParseObject has
        // run on the same parser.
        read.trailer = parser.GetTrailer();
    } else {
        // Whatever is not exactly "xref" comes here, so the "xrefs" case below is refused by the
        // stream parser, not by the table parser.
        CrossReferenceStreamParser parser;
        read.table = ObjectCast<CrossReferenceTable>(parser.ParseObject(context));
        read.trailer = parser.GetTrailer();
    }
    return read;
}

// Builds a cross-reference stream from dictionary text and undecoded bytes and reads just that one
// section. The entries name no filter, so the data is taken as it stands.
std::shared_ptr<CrossReferenceSection> streamSection(const std::string& dictionaryEntries, const std::string& data) {
    VytTest::EnsureLog();
    std::istringstream text("<<" + dictionaryEntries + ">>");
    ParsingContext reader(text);
    auto dictionary = ObjectCast<Dictionary>(DictionaryParser().ParseObject(reader));
    auto source = MemoryDataSource::Create();
    source->GetOutputStream() << data;
    // The section's bytes come from the stream object passed in, so the context can sit on an
    // empty input.
    std::istringstream none;
    ParsingContext context(none);
    return CrossReferenceStreamParser().ParseSection(context, Stream::Create(dictionary, source));
}

// Wraps the section in a table of its own, so that it prints in the same form as a whole chain: "{
// 0:free }".
std::string describe(const std::shared_ptr<CrossReferenceSection>& section) {
    if (!section)
        return "(none)";
    auto table = CrossReferenceTable::Create();
    table->AddSection(section);
    return describe(table);
}

// Takes ints so that values above 127, such as 255, can be listed without a narrowing error. Zero
// bytes are kept, which a string built from a plain literal would lose.
std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int value : values)
        text += static_cast<char>(value);
    return text;
}

} // namespace

// Feeds single entry lines to the parser with no table around them. The expected text gives the
// kind, then offset/generation. "17 n" is refused because a letter stands where the generation
// belongs, and "17 0" because nothing follows the generation.
TEST(CrossReferenceParsersTest, TableLines) {
    VytTest::EnsureLog();
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"0000000000 65535 f", "free 0/65535"},
        {"17 0 n", "in use 17/0"},
        // One byte is taken whatever it is; longer tokens must begin with n or f.
        {"17 0 x", "free 17/0"},
        {"17 0 nx", "in use 17/0"},
        {"17 0 free", "free 17/0"},
        {"17 0 zz", "(none)"},
        {"17 n", "(none)"},
        {"17 0", "(none)"},
    };
    for (const Case& c : cases) {
        std::istringstream input(c.line);
        ParsingContext context(input);
        context.SetQuiet(true);
        auto entry = ObjectCast<CrossReference>(CrossReferenceParser().ParseObject(context));
        std::string text = entry ? std::string(entry->IsInUse() ? "in use " : "free ") +
                                       std::to_string(entry->GetOffset()) + "/" +
                                       std::to_string(entry->GetGeneration())
                                 : "(none)";
        EXPECT_EQ(text, c.expected) << c.line;
    }
}

// Object numbers come from the subsection line, not from the entries: "4 2" makes the next two
// lines objects 4 and 5. A count of 3 over two lines runs into "trailer" and loses the whole
// table, not just the last entry. A table ended by "startxref" is kept and has no trailer.
TEST(CrossReferenceParsersTest, TableSectionsAndTrailers) {
    struct Case {
        const char* name;
        const char* text;
        const char* table;
        const char* trailer;
    } cases[] = {
        {"two sections before the trailer", "xref\n0 2\n0000000000 65535 f \n0000000017 00000 n \nxref\n5 1\n99 2 n\n"
                                            "trailer\n<</Size 6>>\n",
         "{ 0:free 1:17/0 }{ 5:99/2 }", "<</Size 6>>"},
        {"two subsections", "xref\n0 1\n0 65535 f\n4 2\n10 0 n\n20 0 n\ntrailer<</Size 6>>",
         "{ 0:free 4:10/0 5:20/0 }", "<</Size 6>>"},
        {"no trailer", "xref\n0 1\n0 65535 f\nstartxref\n0\n", "{ 0:free }", "(none)"},
        {"a count larger than its lines", "xref\n0 3\n0 65535 f\n10 0 n\ntrailer<<>>", "(none)", "(none)"},
        {"a line of a bad token", "xref\n0 2\n0 65535 f\n10 0 zz\ntrailer<<>>", "(none)", "(none)"},
        {"a trailer that is no dictionary", "xref\n0 1\n0 65535 f\ntrailer\n(x)\n", "(none)", "(none)"},
        {"no xref keyword", "xrefs\n0 1\n0 65535 f\ntrailer<<>>", "(none)", "(none)"},
    };
    for (const Case& c : cases) {
        ChainRead read = readChain(c.text, 0);
        EXPECT_EQ(describe(read.table), c.table) << c.name;
        // The trailer is compared only where a table was read, so the "(none)" trailers of the
        // refused cases are not checked.
        if (read.table) {
            EXPECT_EQ(show(read.trailer), c.trailer) << c.name;
        }
    }
}

TEST(CrossReferenceParsersTest, UpdatesMergeTheirTrailersNewestFirst) {
    FileBuilder file;
    file.Object(1, "<</Type /Catalog>>");
    // The offset is kept here because object 2 is written again below, after which OffsetOf(2)
    // gives the new place.
    const int64_t old = file.Object(2, "(old)");
    int64_t first = file.Table({0, 1, 2}, "/Size 3 /Root 1 0 R /Info 2 0 R /ID [<01> <02>]");
    file.Object(2, "(new)");
    file.Object(3, "(added)");
    // Prev holds the offset of the first table, so reading from the second one walks back to it.
    int64_t second = file.Table({2, 3}, "/Size 4 /Root 1 0 R /Prev " + std::to_string(first));
    ChainRead read = readChain(file.Bytes(), second);
    // The newest section comes first, so that its entries win.
    EXPECT_EQ(describe(read.table), "{ 2:" + std::to_string(file.OffsetOf(2)) + "/0 3:" +
                                        std::to_string(file.OffsetOf(3)) + "/0 }{ 0:free 1:9/0 2:" +
                                        std::to_string(old) + "/0 }");
    // ID and Info come from the older trailer, which alone has them. Size is in both and the newer
    // 4 wins over 3. Prev is left out of the merged result.
    EXPECT_EQ(show(read.trailer), "<</ID [<01> <02>]/Info 2 0 R/Root 1 0 R/Size 4>>");
}

TEST(CrossReferenceParsersTest, ChainsLeadingBackStopWithWhatWasRead) {
    // The oldest section's Prev names the newest one: the offset is written
    // with a fixed width, so that the file can be laid out twice.
    auto padded = [](int64_t offset) {
        // Eight digits with leading zeros: 0 becomes "00000000". The draft and the final file
        // therefore have the same length, and the offset measured in the first holds in the
        // second.
        char text[16];
        std::snprintf(text, sizeof text, "%08lld", static_cast<long long>(offset));
        return std::string(text);
    };
    FileBuilder draft;
    draft.Object(1, "1");
    draft.Table({1}, "/Size 3 /Prev " + padded(0));
    draft.Object(2, "2");
    // The size before a table is added is the offset at which that table will start.
    const int64_t newest = draft.Size();
    FileBuilder file;
    file.Object(1, "1");
    int64_t oldest = file.Table({1}, "/Size 3 /Prev " + padded(newest));
    file.Object(2, "2");
    // Confirms that the draft predicted the offset; otherwise Prev would not close the loop and
    // the test would prove nothing.
    ASSERT_EQ(file.Table({2}, "/Size 3 /Prev " + std::to_string(oldest)), newest);
    LogWatch log;
    ChainRead read = readChain(file.Bytes(), newest);
    // Each section appears once: the walk goes from the newest to the oldest, meets the newest
    // offset again and stops, keeping both sections.
    EXPECT_EQ(describe(read.table), "{ 2:" + std::to_string(file.OffsetOf(2)) + "/0 }{ 1:9/0 }");
    EXPECT_EQ(show(read.trailer), "<</Size 3>>");
    // The message names the offset that was met a second time, and it is logged once, not once per
    // section.
    EXPECT_EQ(log.Count("lead back to offset " + std::to_string(newest)), 1);

    // A section naming itself.
    FileBuilder self;
    // Taken before the table is written, so it is the table's own offset and Prev leads straight
    // back to it.
    int64_t at = self.Size();
    self.Table({0}, "/Size 1 /Prev " + std::to_string(at));
    EXPECT_EQ(describe(readChain(self.Bytes(), at).table), "{ 0:free }");
}

TEST(CrossReferenceParsersTest, StreamSections) {
    // The three W values are the byte widths of type, second and third field, high byte first.
    // With [1 2 1] each record has 4 bytes: 1, 0 17, 0 is an entry in use at offset 17. With [0 2
    // 1] the type is absent and counts as 1, and the bytes 1 4 give 1 * 256 + 4 = 260. A third
    // width of 0 reads as generation 0.
    struct Case {
        const char* name;
        // Dictionary text without its "<<" and ">>", which streamSection adds.
        std::string entries;
        // A std::string and not a char pointer, since the data contains zero bytes.
        std::string data;
        // Six bytes under [1 2 1] hold one whole record; the two left over are dropped and the
        // section is kept. Index [3 1 10 2] numbers the records 3, 10 and 11. An unknown type, by
        // contrast, refuses the whole section. So do widths that are all 0: such records use up no
        // data, so only Size, here 1000000000, would end the reading.
        const char* expected;
    } cases[] = {
        {"W [1 2 1] without Index", "/Type /XRef /Size 3 /W [1 2 1]",
         bytes({0, 0, 0, 255, 1, 0, 17, 0, 2, 0, 12, 3}), "{ 0:free 1:17/0 2:in 12/3 }"},
        {"no type field", "/Type /XRef /Size 2 /W [0 2 1]", bytes({0, 9, 0, 1, 4, 2}), "{ 0:9/0 1:260/2 }"},
        {"Index pairs", "/Type /XRef /Size 20 /Index [3 1 10 2] /W [1 1 0]", bytes({1, 5, 1, 6, 1, 7}),
         "{ 3:5/0 10:6/0 11:7/0 }"},
        {"a last Index value without partner", "/Type /XRef /Size 20 /Index [3 1 10] /W [1 1 0]",
         bytes({1, 5, 1, 6}), "{ 3:5/0 }"},
        {"data ending early", "/Type /XRef /Size 3 /W [1 2 1]", bytes({1, 0, 7, 0, 1, 0}), "{ 0:7/0 }"},
        {"type 3", "/Type /XRef /Size 1 /W [1 1 1]", bytes({3, 0, 0}), "(none)"},
        {"W of two", "/Type /XRef /Size 1 /W [1 1]", bytes({1, 0}), "(none)"},
        {"W of no bytes", "/Type /XRef /Size 1000000000 /W [0 0 0]", "", "(none)"},
        {"W with a name", "/Type /XRef /Size 1 /W [1 /A 1]", bytes({1, 0, 0}), "(none)"},
        {"not an XRef", "/Type /ObjStm /Size 1 /W [1 1 1]", bytes({1, 0, 0}), "(none)"},
        {"no Size", "/Type /XRef /Index [0 1] /W [1 1 1]", bytes({1, 0, 0}), "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(streamSection(c.entries, c.data)), c.expected) << c.name;
}

TEST(CrossReferenceParsersTest, StreamChainsAndTheirTrailer) {
    FileBuilder file;
    file.Object(1, "<</Type /Catalog>>");
    // The stream, object 2, lists itself among its entries, so its own offset turns up in the
    // table as "2:".
    int64_t first = file.XRefStream(2, {0, 1, 2}, "/Root 1 0 R /Info 1 0 R", 3);
    file.Object(1, "<</Type /Catalog /Changed true>>");
    int64_t second = file.XRefStream(3, {1, 3}, "/Root 1 0 R /Prev " + std::to_string(first), 4);
    file.StartXRef(second);
    ChainRead read = readChain(file.Bytes(), second);
    EXPECT_EQ(describe(read.table), "{ 1:" + std::to_string(file.OffsetOf(1)) + "/0 3:" + std::to_string(second) +
                                        "/0 }{ 0:free 1:9/0 2:" + std::to_string(first) + "/0 }");
    // A plain dictionary; the stream's own entries are merged like a trailer's.
    ASSERT_TRUE(read.trailer);
    EXPECT_FALSE(ObjectCast<Stream>(read.trailer));
    // Each entry takes 1 + 4 + 2 = 7 bytes, so the two entries of the newer stream give Length 14.
    // Info is the only key taken from the older stream; Index, Length and Size keep their newer
    // values.
    EXPECT_EQ(show(read.trailer),
              "<</Index [1 1 3 1]/Info 1 0 R/Length 14/Root 1 0 R/Size 4/Type /XRef/W [1 4 2]>>");
}

TEST(CrossReferenceParsersTest, ChainsMixingTablesAndStreams) {
    // A table whose Prev leads to a stream.
    FileBuilder tableFirst;
    tableFirst.Object(1, "1");
    int64_t stream = tableFirst.XRefStream(2, {0, 1, 2}, "/Info 1 0 R", 3);
    tableFirst.Object(3, "3");
    int64_t table = tableFirst.Table({3}, "/Size 4 /Prev " + std::to_string(stream));
    ChainRead read = readChain(tableFirst.Bytes(), table);
    EXPECT_EQ(describe(read.table), "{ 3:" + std::to_string(tableFirst.OffsetOf(3)) + "/0 }{ 0:free 1:9/0 2:" +
                                        std::to_string(stream) + "/0 }");
    // The table's trailer gives Size 4, which wins over the stream's 3. The other keys come from
    // the stream, with Length 21 for three entries of 7 bytes.
    EXPECT_EQ(show(read.trailer), "<</Index [0 1 1 1 2 1]/Info 1 0 R/Length 21/Size 4/Type /XRef/W [1 4 2]>>");

    // A stream whose Prev leads to a table.
    FileBuilder streamFirst;
    streamFirst.Object(1, "1");
    int64_t oldTable = streamFirst.Table({0, 1}, "/Size 2 /Info 1 0 R");
    streamFirst.Object(2, "2");
    int64_t newStream = streamFirst.XRefStream(3, {2, 3}, "/Prev " + std::to_string(oldTable), 4);
    read = readChain(streamFirst.Bytes(), newStream);
    EXPECT_EQ(describe(read.table), "{ 2:" + std::to_string(streamFirst.OffsetOf(2)) + "/0 3:" +
                                        std::to_string(newStream) + "/0 }{ 0:free 1:9/0 }");
    // Here the stream is the newer part, so its keys stand and only Info is filled in from the old
    // table's trailer.
    EXPECT_EQ(show(read.trailer), "<</Index [2 1 3 1]/Info 1 0 R/Length 14/Size 4/Type /XRef/W [1 4 2]>>");
}

TEST(CrossReferenceParsersTest, HybridSectionsComeRightAfterTheirTable) {
    FileBuilder file;
    file.Object(1, "<</Type /Catalog>>");
    int64_t oldest = file.Table({0, 1}, "/Size 2 /Old true");
    // Object 4 has no offset of its own. It lies in object stream 5 at index 0, which is shown as
    // "4:in 5/0".
    file.ObjectStream(5, {{4, "(compressed)"}});
    // The stream's own Prev and dictionary are not taken.
    int64_t hybrid = file.XRefStream(6, {4, 5, 6}, "/Prev 99999 /FromStream true", 7);
    file.Object(3, "(plain)");
    int64_t newest = file.Table({3}, "/Size 7 /XRefStm " + std::to_string(hybrid) + " /Prev " + std::to_string(oldest));
    ChainRead read = readChain(file.Bytes(), newest);
    // The order is the newest table, then the stream its XRefStm names, then the table its Prev
    // names. The stream thus ranks above older tables but below its own.
    EXPECT_EQ(describe(read.table), "{ 3:" + std::to_string(file.OffsetOf(3)) + "/0 }{ 4:in 5/0 5:" +
                                        std::to_string(file.OffsetOf(5)) + "/0 6:" + std::to_string(hybrid) +
                                        "/0 }{ 0:free 1:9/0 }");
    // XRefStm stays in the merged trailer, while Prev does not.
    EXPECT_EQ(show(read.trailer), "<</Old true/Size 7/XRefStm " + std::to_string(hybrid) + ">>");

    // A stream that cannot be read leaves the tables usable.
    FileBuilder broken;
    broken.Object(1, "1");
    // Offset 3 lies before object 1, which starts at byte 9, so no stream object begins there.
    int64_t only = broken.Table({0, 1}, "/Size 2 /XRefStm 3");
    LogWatch log;
    read = readChain(broken.Bytes(), only);
    EXPECT_EQ(describe(read.table), "{ 0:free 1:9/0 }");
    EXPECT_EQ(log.Count("The XRefStm stream at offset 3 is left out"), 1);
}
