/*
 * Builds small PDF files in memory, reads them back and checks what the reader makes of them. A
 * FileBuilder collects numbered objects, then writes a cross-reference table or stream, whose
 * offset goes to StartXRef; the finished bytes go to Reading, which exposes the document and flags
 * such as headerValid. Where messages matter, a LogWatch is created before the Reading so that it
 * sees what loading logs. Helpers turn pages and streams into short strings, so a check compares
 * one line of text. The encryption test edits a sample file from disk instead of building its own.
 */
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/Font.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Pattern.h"
#include "pdf/Document/PatternGroup.h"
#include "pdf/Document/Shading.h"
#include "pdf/Document/SoftMask.h"
#include "pdf/Generating/DocumentGenerator.h"

#include "ReaderTestSupport.h"
#include "pdf/Document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace PDF;
using DocumentTest::show;
using ReaderTest::FileBuilder;
using ReaderTest::LogWatch;
using ReaderTest::Reading;
using ReaderTest::pagesOf;

namespace {

// The reference fixes the numbering for the files that use this text: the page tree has to be
// object 2.
const char* const catalog = "<</Type /Catalog /Pages 2 0 R>>";
// Likewise the only page has to be object 3, whether it is written plainly or inside an object
// stream.
const char* const pageTree = "<</Type /Pages /Count 1 /Kids [3 0 R]>>";

// The operations of each page, "name/operand count" each, pages apart by "|".
std::string pageOperations(const std::shared_ptr<Document>& document) {
    std::string text;
    for (const auto& page : pagesOf(document)) {
        // The bar is added only once there is text, so leading pages without operations leave no
        // trace: an empty page followed by one with q gives "[q/0]", while the reverse order gives
        // "[q/0]|".
        if (!text.empty())
            text += "|";
        if (!page->GetContent())
            continue;
        for (const auto& operation : page->GetContent()->GetOperations())
            text += "[" + operation->GetName() + "/" + std::to_string(operation->GetOperands().size()) + "]";
    }
    return text;
}

// Gives the stream's bytes as text, or "(none)" when the object is no stream, so a failed cast
// shows up as a plain mismatch instead of a crash.
std::string dataOf(const std::shared_ptr<Object>& object) {
    auto stream = ObjectCast<Stream>(object);
    if (!stream)
        return "(none)";
    // ReadBytes returns a reference and is handed this buffer to work with, so the buffer has to
    // live until the string has copied the bytes.
    std::vector<uint8_t> scratch;
    const std::vector<uint8_t>& bytes = stream->GetDataSource()->ReadBytes(scratch);
    return std::string(bytes.begin(), bytes.end());
}

// A file of one page whose content is object 4, with the objects given
// from 5 on, and a classic table.
std::string onePageFile(const std::string& content, const std::vector<std::string>& more = {}) {
    FileBuilder file("%PDF-1.4\n");
    file.Object(1, catalog);
    file.Object(2, pageTree);
    file.Object(3, "<</Type /Page /Parent 2 0 R /Contents 4 0 R>>");
    file.StreamObject(4, "", content);
    std::vector<int> numbers = {0, 1, 2, 3, 4};
    for (size_t i = 0; i < more.size(); ++i) {
        // The position in the list decides the object number: more[0] becomes 5, more[1] becomes
        // 6. References inside the given bodies rely on this.
        file.Object(static_cast<int>(5 + i), more[i]);
        numbers.push_back(static_cast<int>(5 + i));
    }
    // Size has to be one above the highest number, and the list's length is just that because it
    // starts at 0 without gaps: two extra objects give 0 to 6, so Size 7.
    int64_t table = file.Table(numbers, "/Size " + std::to_string(numbers.size()) + " /Root 1 0 R");
    file.StartXRef(table);
    return file.Bytes();
}

// The path is relative to the working directory. A file that can't be opened gives an empty string
// rather than an error, so the caller has to check for that. Binary mode keeps the bytes, and so
// the offsets inside the file, unchanged.
std::string corpusFile(const std::string& path) {
    std::ifstream input("../shared/corpus/" + path, std::ios::binary);
    std::stringstream bytes;
    bytes << input.rdbuf();
    return bytes.str();
}

} // namespace

TEST(DocumentParserTest, OutcomesOfTheProtocol) {
    Reading notPdf("Hello, world\n");
    EXPECT_FALSE(notPdf.document);
    EXPECT_FALSE(notPdf.headerValid);

    // The header is recognised but there is no table to start from. Checking headerValid along
    // with the missing document tells this case from a file that is no PDF at all.
    Reading noTable("%PDF-1.4\n1 0 obj 1 endobj\n");
    EXPECT_FALSE(noTable.document);
    EXPECT_TRUE(noTable.headerValid);

    Reading read(onePageFile("0 0 m 10 10 l S"));
    ASSERT_TRUE(read.document);
    EXPECT_FALSE(read.document->IsEncrypted());
    EXPECT_EQ(read.document->GetMinorVersion(), 4);
    // Operands are counted with the operator that follows them: m and l take two numbers each, S
    // takes none.
    EXPECT_EQ(pageOperations(read.document), "[m/2][l/2][S/0]");
    // The trailer's references are bound.
    EXPECT_TRUE(ObjectCast<Dictionary>(
        ObjectCast<Reference>(read.document->GetTrailer()->Get("Root", false, false))->GetObject()));

    // A table whose trailer is missing.
    FileBuilder file("%PDF-1.4\n");
    file.Object(1, catalog);
    // The offset is taken before the table is written, since StartXRef needs the position where
    // the table begins.
    int64_t table = file.Size();
    // Written by hand to leave the trailer out. The header is 9 bytes long, hence offset 9 for
    // object 1, and each entry fills the 20 bytes the format demands.
    file.Raw("xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \n");
    file.StartXRef(table);
    Reading withoutTrailer(file.Bytes());
    EXPECT_FALSE(withoutTrailer.document);
    EXPECT_TRUE(withoutTrailer.headerValid);
}

TEST(DocumentParserTest, StreamLengths) {
    // A length given by an object read after the stream takes a second
    // pass, and nothing is reported.
    {
        FileBuilder file("%PDF-1.4\n");
        file.Object(1, catalog);
        file.Object(2, pageTree);
        file.Object(3, "<</Type /Page /Parent 2 0 R /Contents 4 0 R>>");
        file.Object(4, "<</Length 5 0 R>>\nstream\n1 0 0 1 0 0 cm\nendstream");
        // 14 is the length of "1 0 0 1 0 0 cm" without the line break before endstream. The object
        // stands after the stream that needs it, so the length is unknown when the stream is first
        // met.
        file.Object(5, "14");
        int64_t table = file.Table({0, 1, 2, 3, 4, 5}, "/Size 6 /Root 1 0 R");
        file.StartXRef(table);
        LogWatch log;
        Reading read(file.Bytes());
        ASSERT_TRUE(read.document);
        EXPECT_EQ(pageOperations(read.document), "[cm/6]");
        EXPECT_EQ(log.Count("unresolved"), 0);
        EXPECT_EQ(log.Count("Bad reference"), 0);
    }
    // Lengths that are wrong, or that no object gives, are found by the
    // closing keyword.
    struct Case {
        // Put in as the value of Length. The data is "q Q", 3 bytes, so 100 runs past its end, 2
        // stops inside it, 9 0 R names an object the table doesn't list, and (x) is a string.
        const char* length;
        const char* expected;
    } cases[] = {{"100", "[q/0][Q/0]"}, {"2", "[q/0][Q/0]"}, {"9 0 R", "[q/0][Q/0]"}, {"(x)", "[q/0][Q/0]"}};
    for (const Case& c : cases) {
        FileBuilder file("%PDF-1.4\n");
        file.Object(1, catalog);
        file.Object(2, pageTree);
        file.Object(3, "<</Type /Page /Parent 2 0 R /Contents 4 0 R>>");
        // Object is used instead of StreamObject so that the test itself decides what Length says.
        file.Object(4, std::string("<</Length ") + c.length + ">>\nstream\nq Q\r\nendstream");
        int64_t table = file.Table({0, 1, 2, 3, 4}, "/Size 5 /Root 1 0 R");
        file.StartXRef(table);
        Reading read(file.Bytes());
        ASSERT_TRUE(read.document) << c.length;
        EXPECT_EQ(pageOperations(read.document), c.expected) << c.length;
        // The operations alone would not show stray white space. This check does: the CR LF before
        // endstream must not count as data.
        EXPECT_EQ(dataOf(read.document->GetObject(0, 4)), "q Q") << c.length;
    }
}

// The reader makes repeated names and array numbers once and shares them;
// the integers the writer fills in (stream lengths given by an object) are
// never among them, so writing a read file changes no other value.
TEST(DocumentParserTest, WritingAReadFileChangesOnlyItsLengths) {
    auto build = [](const std::string& length) {
        FileBuilder file("%PDF-1.4\n");
        file.Object(1, catalog);
        file.Object(2, pageTree);
        // The same number goes into the MediaBox and into object 5, the stream's length. If the
        // reader shared one integer between them, a corrected length would also change the box.
        file.Object(3, "<</Type /Page /Parent 2 0 R /Contents 4 0 R /MediaBox [0 0 " + length + " " + length +
                           "] /Rotate 90>>");
        file.Object(4, "<</Length 5 0 R /Type /XObject>>\nstream\nq Q\r\nendstream");
        file.Object(5, length);
        int64_t table = file.Table({0, 1, 2, 3, 4, 5}, "/Size 6 /Root 1 0 R");
        file.StartXRef(table);
        return file.Bytes();
    };
    // Lists the MediaBox numbers of object 3, a space after each, then the page's Type, as in "0 0
    // 100 100 /Page". A missing page gives an empty string, and a missing box leaves just the
    // Type.
    auto boxOf = [](const std::shared_ptr<Document>& document) {
        auto page = ObjectCast<Dictionary>(document->GetObject(0, 3));
        auto box = page ? ObjectCast<Array>(page->Get("MediaBox", false, false)) : nullptr;
        std::string text;
        for (int i = 0; box && i < box->GetSize(); ++i)
            text += box->Get(i, false)->ToString() + " ";
        return text + (page ? page->Get("Type", false, false)->ToString() : "");
    };

    Reading first(build("100"));
    ASSERT_TRUE(first.document);
    std::ostringstream written;
    DocumentGenerator(written).Generate(first.document);
    // Generate changes the document it writes: object 5 said 100 and now holds 3, the real length
    // of "q Q". The box checked next was read from the same digits and must keep its 100.
    EXPECT_EQ(ObjectCast<Integer>(first.document->GetObject(0, 5))->GetValue(), 3);
    EXPECT_EQ(boxOf(first.document), "0 0 100 100 /Page");
    EXPECT_NE(written.str().find("/MediaBox [0 0 100 100]"), std::string::npos);

    // A later file meets the same values unchanged.
    Reading second(build("100"));
    ASSERT_TRUE(second.document);
    EXPECT_EQ(boxOf(second.document), "0 0 100 100 /Page");
    // Still 100 although the first document's length was set to 3, so that change did not reach a
    // value kept for later files.
    EXPECT_EQ(ObjectCast<Integer>(second.document->GetObject(0, 5))->GetValue(), 100);
    Reading rewritten(written.str());
    ASSERT_TRUE(rewritten.document);
    EXPECT_EQ(boxOf(rewritten.document), "0 0 100 100 /Page");
    EXPECT_EQ(dataOf(rewritten.document->GetObject(0, 4)), "q Q");
}

TEST(DocumentParserTest, ObjectStreams) {
    FileBuilder file("%PDF-1.5\n");
    file.ObjectStream(5, {{1, catalog}, {2, pageTree}, {3, "<</Type /Page /Parent 2 0 R /Contents 4 0 R>>"}});
    file.StreamObject(4, "", "q Q");
    // The cross-reference stream is itself object 6 and is listed in its own table, so its offset
    // is noted just before it is written.
    int64_t xref = file.Size();
    file.XRefStream(6, {0, 1, 2, 3, 4, 5, 6}, "/Root 1 0 R", 10);
    file.StartXRef(xref);
    LogWatch log;
    Reading read(file.Bytes());
    ASSERT_TRUE(read.document);
    EXPECT_EQ(pagesOf(read.document).size(), 1u);
    EXPECT_EQ(pageOperations(read.document), "[q/0][Q/0]");
    const auto& entries = read.document->GetCrossReferenceTable()->GetEntries();
    int compressed = 0;
    for (const auto& entry : entries)
        if (entry->IsCompressed()) {
            ++compressed;
            ASSERT_TRUE(entry->GetIndirectObject());
            // The format gives objects inside an object stream generation 0, as their entries have
            // no field for one.
            EXPECT_EQ(entry->GetIndirectObject()->GetGeneration(), 0);
            EXPECT_EQ(entry->GetIndirectObject()->GetNumber(), entry->GetObjectNumber());
        }
    // Objects 1, 2 and 3 lie in stream 5. The count also keeps the loop above from passing without
    // having checked an entry.
    EXPECT_EQ(compressed, 3);
    EXPECT_EQ(log.Count("unresolved"), 0);
}

TEST(DocumentParserTest, CompressedObjectsThatCannotBeRead) {
    // Object 7 lies in object stream 8, which is missing; object 9 at index 1
    // of stream 5, whose index holds fewer pairs than N says. Object 11, in
    // stream 10, reads, so that a second pass follows.
    FileBuilder file("%PDF-1.5\n");
    file.Object(1, catalog);
    file.Object(2, "<</Type /Pages /Count 0 /Kids []>>");
    // N promises three pairs, but First leaves only the 4 bytes "9 0 " for them, which is one
    // pair. Index 0 exists, index 1 does not.
    file.StreamObject(5, "/Type /ObjStm /N 3 /First 4", "9 0 (nine)");
    file.ObjectStream(10, {{11, "(eleven)"}});
    int64_t xref = file.Size();
    // Writes a number in width bytes, highest byte first, as cross-reference streams need. The
    // loop fills from the last byte back: field(300, 2) gives 1 and 44, as 300 = 1 * 256 + 44.
    auto field = [](unsigned value, int width) {
        std::string bytes(static_cast<size_t>(width), '\0');
        for (int i = width - 1; i >= 0; --i, value >>= 8)
            bytes[static_cast<size_t>(i)] = static_cast<char>(value & 0xFF);
        return bytes;
    };
    // A row is 1 + 4 + 2 = 7 bytes, matching W [1 4 2]. Type 1 holds a file offset and a
    // generation; type 2, below, holds the object stream's number and the index within it.
    auto placed = [&](int64_t offset) { return field(1, 1) + field(static_cast<unsigned>(offset), 4) + field(0, 2); };
    auto compressed = [&](unsigned stream, unsigned index) { return field(2, 1) + field(stream, 4) + field(index, 2); };
    // The rows must follow the order of Index, not of the file: 1 and 2, then 5, 7, then 9 to 11,
    // and last 6, the cross-reference stream itself. Moving one row without changing Index would
    // give entries to the wrong objects.
    std::string data = placed(file.OffsetOf(1)) + placed(file.OffsetOf(2)) + placed(file.OffsetOf(5)) +
                       compressed(8, 0) + compressed(5, 1) + placed(file.OffsetOf(10)) + compressed(10, 0) +
                       placed(xref);
    file.StreamObject(6, "/Type /XRef /Size 12 /Index [1 2 5 1 7 1 9 3 6 1] /W [1 4 2] /Root 1 0 R", data);
    file.StartXRef(xref);
    LogWatch log;
    Reading read(file.Bytes());
    ASSERT_TRUE(read.document);
    EXPECT_EQ(log.Count("There are 2 unresolved indirect objects:"), 1);
    EXPECT_EQ(log.Count("(): 7 "), 1);
    EXPECT_EQ(log.Count("(): 9 "), 1);
    EXPECT_EQ(log.Count("Bad reference [0 7] 1"), 1);
    EXPECT_EQ(log.Count("Bad reference [0 9] 1"), 1);
    EXPECT_EQ(show(read.document->GetObject(0, 11)), "(eleven)");
    // A failed index is not loaded again: the later look-up fails on it.
    EXPECT_EQ(log.Count("Invalid object"), 1);
    EXPECT_EQ(log.Count("Invalid compressed object index 1"), 1);
}

TEST(DocumentParserTest, TypedResources) {
    LogWatch log;
    // The page names no resources, so the typed lists checked below have to be filled from the
    // file's objects themselves and not by following the page.
    Reading read(onePageFile("q Q", {
        /* 5 */ "<</Type /Font /Subtype /Type0 /BaseFont /Composite /DescendantFonts [6 0 R]>>",
        /* 6 */ "<</Type /Font /Subtype /CIDFontType2 /BaseFont /Composite>>",
        /* 7 */ "<</Type /Font /Subtype /Type1C /BaseFont /Odd>>",
        /* 8 */ "<</Type /Font /Subtype /Type1>>",
        /* 9 */ "<</Type /ExtGState /SMask <</S /Luminosity /G 11 0 R>>>>",
        /* 10 */ "<</Type /ExtGState /SMask <</S /Alpha /G 11 0 R>>>>",
        /* 11 */ "<</Type /XObject /Subtype /Form /Length 3>>\nstream\nq Q\nendstream",
        /* 12 */ "[/ICCBased 13 0 R]",
        /* 13 */ "<</N 1 /Length 0>>\nstream\n\nendstream",
        /* 14 */ "[0 0 612 792]",
        /* 15 */ "[/DeviceRGB]",
        /* 16 */ "<</ShadingType 2 /ColorSpace /DeviceGray>>",
        /* 17 */ "<</PatternType 2 /Shading 16 0 R>>",
        /* 18 */ "<</PatternType 1 /PaintType 1 /Length 7>>\nstream\n0 0 m S\nendstream",
    }));
    ASSERT_TRUE(read.document);
    std::vector<std::shared_ptr<Font>>& fonts = read.document->GetFonts();
    // Object 5 is the one that counts. 6 is its descendant, 7 has the Subtype Type1C and 8 lacks a
    // BaseFont.
    ASSERT_EQ(fonts.size(), 1u) << "descendant and untypable fonts stay out";
    EXPECT_EQ(fonts[0]->GetBaseFont(), "Composite");
    EXPECT_EQ(log.Count("Font dictionary 7 0 can't be typed"), 1);
    EXPECT_EQ(log.Count("Font dictionary 8 0 can't be typed"), 1);

    // The graphics states 9 and 10 carry different mask dictionaries, but both name form 11 as
    // their group, so a single mask is kept.
    ASSERT_EQ(read.document->GetSoftMasks().size(), 1u) << "one mask per group form";
    ASSERT_TRUE(read.document->GetSoftMasks()[0]->GetGroup());
    EXPECT_EQ(read.document->GetSoftMasks()[0]->GetGroup()->GetContent()->GetOperations().size(), 2u);

    // Of the three arrays only 12 is listed: 14 holds plain numbers, and 15 merely wraps the name
    // of a device colour space.
    ASSERT_EQ(read.document->GetColorSpaces().size(), 1u);
    EXPECT_EQ(read.document->GetColorSpaces()[0]->GetObject(false)->ToString(), "12 0 R");
    ASSERT_EQ(read.document->GetShadings().size(), 1u);
    EXPECT_EQ(read.document->GetShadings()[0]->GetObject()->ToString(), "16 0 R");
    ASSERT_EQ(read.document->GetPatterns().size(), 2u);
    // Patterns come in object order: 17 paints with a shading and has no content of its own, while
    // 18 is a tiling pattern whose stream gives the two operations m and S.
    EXPECT_FALSE(read.document->GetPatterns()[0]->GetPatternGroup());
    ASSERT_TRUE(read.document->GetPatterns()[1]->GetPatternGroup());
    EXPECT_EQ(read.document->GetPatterns()[1]->GetPatternGroup()->GetContent()->GetOperations().size(), 2u);
}

TEST(DocumentParserTest, IncrementalUpdates) {
    FileBuilder file("%PDF-1.4\n");
    file.Object(1, catalog);
    file.Object(2, pageTree);
    file.Object(3, "<</Type /Page /Parent 2 0 R /Contents 4 0 R>>");
    file.StreamObject(4, "", "q Q");
    file.Object(5, "(first)");
    int64_t first = file.Table({0, 1, 2, 3, 4, 5}, "/Size 6 /Root 1 0 R /Info 5 0 R");
    file.StartXRef(first);
    file.StreamObject(4, "", "0 0 m");
    file.Object(5, "(second)", 1);
    // This table lists just the two rewritten objects and leads to the first table through Prev,
    // so objects 1 to 3 are still found there. It has to be made after the new bodies, whose
    // offsets it records.
    int64_t second = file.Table({4, 5}, "/Size 6 /Root 1 0 R /Prev " + std::to_string(first));
    file.StartXRef(second);
    Reading read(file.Bytes());
    ASSERT_TRUE(read.document);
    EXPECT_EQ(pageOperations(read.document), "[m/2]") << "the newest section's entry wins";
    EXPECT_EQ(show(read.document->GetObject(1, 5)), "(second)");
    EXPECT_EQ(show(read.document->GetObject(0, 5)), "(first)") << "another generation stays its own object";
}

TEST(DocumentParserTest, LoopsEnd) {
    // References leading back to themselves stand for nothing.
    Reading cycle(onePageFile("q Q", {"6 0 R", "5 0 R", "7 0 R"}));
    // Object 5 refers to 6 and 6 back to 5, while 7 refers to itself. The page uses none of them,
    // so the file still loads.
    ASSERT_TRUE(cycle.document);
    EXPECT_FALSE(DocumentObject::Resolve(cycle.document->GetObject(0, 5)));
    EXPECT_FALSE(DocumentObject::Resolve(cycle.document->GetObject(0, 7)));

    // A Prev chain leading back keeps the sections read.
    FileBuilder file("%PDF-1.4\n");
    file.Object(1, catalog);
    file.Object(2, pageTree);
    file.Object(3, "<</Type /Page /Parent 2 0 R>>");
    // Taking the offset before writing the table lets its own trailer name it as Prev, which makes
    // the shortest possible loop.
    int64_t table = file.Size();
    file.Table({0, 1, 2, 3}, "/Size 4 /Root 1 0 R /Prev " + std::to_string(table));
    file.StartXRef(table);
    LogWatch log;
    Reading looped(file.Bytes());
    ASSERT_TRUE(looped.document);
    EXPECT_EQ(pagesOf(looped.document).size(), 1u);
    EXPECT_EQ(log.Count("lead back to offset " + std::to_string(table)), 1);

    // Arrays nested too deeply fail; the rest of the file reads.
    Reading deep(onePageFile("q Q", {std::string(501, '[') + std::string(501, ']'), "[" + std::string(499, '[') + "1" +
                                                                                      std::string(499, ']') + "]"}));
    ASSERT_TRUE(deep.document);
    // Object 5 nests 501 arrays and is refused; object 6 nests 1 + 499 = 500 and reads. The pair
    // pins down the limit, so changing it in the reader breaks one of these two checks.
    EXPECT_FALSE(deep.document->GetObject(0, 5));
    EXPECT_TRUE(deep.document->GetObject(0, 6));
    // Far beyond the limit: a parser that went one call deeper per bracket without stopping could
    // run out of stack here.
    Reading hostile(onePageFile("q Q", {std::string(100000, '[') + std::string(100000, ']')}));
    ASSERT_TRUE(hostile.document);
    EXPECT_EQ(pageOperations(hostile.document), "[q/0][Q/0]");
}

TEST(DocumentParserTest, EncryptionDictionaries) {
    const std::string original = corpusFile("encrypted/qpdf__encrypted-40-bit-R3.pdf");
    // A sample that can't be found reads as an empty string, so this stops the test before the
    // searches below work on nothing.
    ASSERT_FALSE(original.empty());
    const std::string password = "623";
    Reading byReference(original, &password);
    ASSERT_TRUE(byReference.document);
    // With the right password the document counts as not encrypted, since its content can be read.
    EXPECT_FALSE(byReference.document->IsEncrypted());
    EXPECT_EQ(pageOperations(byReference.document), "[BT/0][Tf/2][Td/2][Tj/1][ET/0]");

    // The same dictionary given directly in the trailer.
    const std::string reference = "/Encrypt 7 0 R";
    // The last occurrence is taken, as the trailer stands near the end of the file.
    const size_t at = original.rfind(reference);
    const size_t begin = original.find("<<", original.find("7 0 obj"));
    // The first closing brackets after begin end the copy, which holds only while the dictionary
    // contains no other dictionary. Adding 2 takes the brackets themselves along.
    const size_t end = original.find(">>", begin) + 2;
    ASSERT_NE(at, std::string::npos);
    std::string direct = original;
    direct.replace(at, reference.size(), "/Encrypt " + original.substr(begin, end - begin));
    Reading withPassword(direct, &password);
    ASSERT_TRUE(withPassword.document);
    EXPECT_FALSE(withPassword.document->IsEncrypted());
    EXPECT_EQ(pageOperations(withPassword.document), pageOperations(byReference.document));
    // Operation 3 is Tj, after BT, Tf and Td, and its one operand is the text shown. Operator
    // names alone would not prove that strings inside the content come out readable.
    auto shown = pagesOf(withPassword.document)[0]->GetContent()->GetOperations()[3]->GetOperands()[0];
    EXPECT_EQ(show(shown), "(Potato)");

    // Giving no password and giving a wrong one end differently: here a document is returned,
    // marked as encrypted and without a catalog, while the wrong password below yields no
    // document.
    Reading withoutPassword(direct);
    ASSERT_TRUE(withoutPassword.document);
    EXPECT_TRUE(withoutPassword.document->IsEncrypted());
    EXPECT_FALSE(withoutPassword.document->GetCatalog());
    const std::string wrong = "624";
    Reading refused(direct, &wrong);
    EXPECT_FALSE(refused.document);
    EXPECT_TRUE(refused.headerValid);
    EXPECT_FALSE(refused.userPasswordValid);

    // An Encrypt entry that is neither a dictionary nor a reference leaves the
    // file encrypted; one leading to something else fails the load.
    std::string number = original;
    // The position was found in the original, so it fits this fresh copy but would not fit the
    // string already edited above.
    number.replace(at, reference.size(), "/Encrypt 7");
    Reading byNumber(number, &password);
    ASSERT_TRUE(byNumber.document);
    EXPECT_TRUE(byNumber.document->IsEncrypted());

    FileBuilder file("%PDF-1.4\n");
    file.Object(1, catalog);
    // The catalog also names object 2 as its page tree, so the log check at the end is what ties
    // the failure to the Encrypt entry.
    file.Object(2, "42");
    int64_t table = file.Table({0, 1, 2}, "/Size 3 /Root 1 0 R /Encrypt 2 0 R");
    file.StartXRef(table);
    LogWatch log;
    Reading toInteger(file.Bytes());
    EXPECT_FALSE(toInteger.document);
    EXPECT_TRUE(toInteger.headerValid);
    EXPECT_EQ(log.Count("Enc type 0 PDF::Integer -> PDF::IndirectObject"), 1);
}
