/*
 * Fonts taken from PDF files are copied into an output document, and these tests check what the
 * copy keeps, what it turns into separate objects and what it writes just once. Most tests build a
 * source dictionary in memory, make a PDFFont of it and pass it to convert(), which runs the
 * converter and finds the result in the document by resource name. Small helpers tell references
 * from values written in place and read stream bytes back. The fixture owns the output document,
 * so successive conversions within one test meet the same objects. The last test runs an external
 * tool on a whole file instead.
 */
#include "../ExportTestSupport.h"
#include "../../From/ImportTestSupport.h"
#include "../../../../FontManagement/PDFFontTestSupport.h"

#include "imaging/Converter/Pdf/ToNew/Fonts/PDFFontsConverter.h"
#include "imaging/FontManagement/PDFFont.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Font.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace ZRN;
using namespace VytTest;

namespace {

using Entries = std::initializer_list<std::pair<const char*, PdfValue>>;

// A reference bound to the object, as a parsed file's (or a detached
// copy's) references are.
PdfValue refTo(const PdfValue& object, int number) {
    std::shared_ptr<PDF::Reference> reference = PDF::Reference::Create(number, 0);
    // Binding the object lets the reference be followed without a cross-reference table, which
    // these hand-made sources don't have.
    reference->SetObject(object);
    return reference;
}

// Gives null for a value that is no reference, so a successful result also proves that the value
// was written as an object of its own.
PdfValue deref(const PdfValue& value) {
    // References to output objects are bound to their indirect objects.
    return PDF::ObjectCast<PDF::Reference>(value) ? PDF::DocumentObject::Resolve(value) : nullptr;
}

int numberOf(const PdfValue& value) {
    auto reference = PDF::ObjectCast<PDF::Reference>(value);
    // -1 marks a value written in place; object numbers are never negative.
    return reference ? reference->GetNumber() : -1;
}

std::string bytesOf(const PdfValue& value) {
    auto stream = PDF::ObjectCast<PDF::Stream>(value);
    auto source = stream ? PDF::ObjectCast<PDF::MemoryDataSource>(stream->GetDataSource()) : nullptr;
    // "-" stands for a value that is no stream or whose data isn't held in memory, which keeps
    // both apart from a stream that is merely empty.
    return source ? std::string(source->GetData().begin(), source->GetData().end()) : std::string("-");
}

// googletest builds a new fixture for each test, so documents aren't shared between tests, while
// the convert() calls of one test all write into the same document.
class PdfExportFontPdf : public ::testing::Test {
protected:
    void SetUp() override { VYT_PDF_FONT_TABLES_OR_SKIP(); }

    // Completes the caller's dictionary in place: without a Subtype it becomes a TrueType font.
    // Tests for Type0 and Type3 fonts set their own Subtype first.
    static std::shared_ptr<PDFFont> font(const std::shared_ptr<PDF::Dictionary>& dictionary) {
        if (!dictionary->Has("Subtype", false))
            dictionary->Set("Subtype", PdfName("TrueType"));
        return PDFFont::Create(dictionary);
    }

    // The registered copy of the font; its registration checked on the way.
    std::shared_ptr<PDF::Dictionary> convert(PDFFont& pdfFont) {
        // Each call uses a new converter, so what lets several fonts share one written object has
        // to be remembered outside the converter.
        ConverterToPDFNew::PDFFontsConverter(&f.context).Convert(pdfFont);
        std::shared_ptr<PDF::Font> registered = f.context.document->FindFontByName(pdfFont.GetGlobalResourceID());
        EXPECT_TRUE(registered);
        if (!registered)
            return nullptr;
        // The registered type is Unknown whatever the Subtype of the copied dictionary says.
        EXPECT_EQ(PDF::FontType::Unknown, registered->GetType());
        EXPECT_EQ(pdfFont.GetName(), registered->GetBaseFont());
        // deref() yields null for a direct value, so the font dictionary itself must have been
        // added as an indirect object.
        return PDF::ObjectCast<PDF::Dictionary>(deref(registered->GetObject(false)));
    }

    // Streams of the output document, with their data as written.
    std::multiset<std::string> writtenStreams() {
        // A multiset keeps duplicates, so a count of 1 shows that data was written once, where a
        // plain set would hide a second copy.
        std::multiset<std::string> streams;
        for (const auto& entry : f.context.document->GetCrossReferenceTable()->GetEntries()) {
            // Table entries may be null or carry no object, so both are checked before the object
            // is read.
            if (entry && entry->GetIndirectObject())
                if (auto stream = PDF::ObjectCast<PDF::Stream>(entry->GetIndirectObject()->GetObject()))
                    streams.insert(bytesOf(stream));
        }
        return streams;
    }

    ExportTest::Fixture f;
};

} // namespace

// Keys are matched exactly: the source holds FontDescriptor and Widths next to fontdescriptor and
// widths, with different contents, to show which of each pair is made indirect.
TEST_F(PdfExportFontPdf, CopiesEntriesByKeyWithDescriptorsWidthsAndDescendantsIndirect) {
    auto copy = convert(*font(PdfDict({{"BaseFont", PdfName("Arial")},
                                       {"FontDescriptor", PdfDict({{"Type", PdfName("FontDescriptor")},
                                                                   {"Flags", PdfInt(32)}})},
                                       {"Widths", PdfArray({PdfInt(500), PdfInt(600)})},
                                       {"FirstChar", PdfInt(65)},
                                       {"Encoding", PdfDict({{"Differences", PdfArray({PdfInt(65), PdfName("B")})}})},
                                       {"fontdescriptor", PdfDict({{"Flags", PdfInt(4)}})},
                                       {"widths", PdfArray({PdfInt(1)})}})));
    ASSERT_TRUE(copy);
    // Descriptor and widths become objects of their own.
    auto descriptor = PDF::ObjectCast<PDF::Dictionary>(deref(copy->Get("FontDescriptor", false, false)));
    ASSERT_TRUE(descriptor);
    // 32 comes from FontDescriptor; the lower-case key's dictionary holds 4, so a mix-up of the
    // two would show here.
    EXPECT_EQ("32", descriptor->Get("Flags", false, false)->ToString());
    auto widths = PDF::ObjectCast<PDF::Array>(deref(copy->Get("Widths", false, false)));
    ASSERT_TRUE(widths);
    // Two elements identify the Widths array, as the lower-case one has a single element.
    EXPECT_EQ(2, widths->GetSize());
    // Other dictionaries, other arrays and keys differing only in case stay
    // in place.
    EXPECT_TRUE(PDF::ObjectCast<PDF::Dictionary>(copy->Get("Encoding", false, false)));
    EXPECT_TRUE(PDF::ObjectCast<PDF::Dictionary>(copy->Get("fontdescriptor", false, false)));
    EXPECT_TRUE(PDF::ObjectCast<PDF::Array>(copy->Get("widths", false, false)));
    EXPECT_EQ("65", copy->Get("FirstChar", false, false)->ToString());
    EXPECT_EQ("/Arial", copy->Get("BaseFont", false, false)->ToString());
}

// The array holds a dictionary and a stray name; only the dictionary survives, so the copy has one
// element. The array stays in place while its element becomes a reference.
TEST_F(PdfExportFontPdf, DescendantFontsBecomeReferencesAndOtherElementsAreLeftOut) {
    auto cidFont = PdfDict({{"Type", PdfName("Font")}, {"Subtype", PdfName("CIDFontType2")},
                            {"FontDescriptor", PdfDict({{"Ascent", PdfInt(900)}})}});
    auto copy = convert(*font(PdfDict({{"Subtype", PdfName("Type0")},
                                       {"BaseFont", PdfName("Mincho")},
                                       {"Encoding", PdfName("Identity-H")},
                                       {"DescendantFonts", PdfArray({cidFont, PdfName("stray")})}})));
    ASSERT_TRUE(copy);
    auto descendants = PDF::ObjectCast<PDF::Array>(copy->Get("DescendantFonts", false, false));
    ASSERT_TRUE(descendants);
    ASSERT_EQ(1, descendants->GetSize());
    auto copiedCidFont = PDF::ObjectCast<PDF::Dictionary>(deref(descendants->Get(0, false)));
    ASSERT_TRUE(copiedCidFont);
    EXPECT_EQ("/CIDFontType2", copiedCidFont->Get("Subtype", false, false)->ToString());
    // The descendant's own descriptor is made indirect as well, so the rule for that key also
    // holds one level down.
    EXPECT_TRUE(deref(copiedCidFont->Get("FontDescriptor", false, false)));

    // A DescendantFonts value that is no array is copied like any other.
    auto plain = convert(*font(PdfDict({{"Subtype", PdfName("Type0")},
                                        {"BaseFont", PdfName("Gothic")},
                                        {"DescendantFonts", PdfName("none")}})));
    ASSERT_TRUE(plain);
    EXPECT_EQ("/none", plain->Get("DescendantFonts", false, false)->ToString());
}

TEST_F(PdfExportFontPdf, WhatFontsShareIsWrittenOnceAndCyclesEnd) {
    // Three fonts over one descriptor and program, two over one ToUnicode
    // map, as a file lays them out behind references.
    auto program = PdfStream("not a font program at all");
    auto toUnicode = PdfStream(ToUnicodeText({"<41> <0041>"}));
    auto descriptor = PdfDict({{"Type", PdfName("FontDescriptor")}, {"FontFile2", refTo(program, 52)}});
    std::vector<std::shared_ptr<PDF::Dictionary>> copies;
    for (int i = 0; i < 3; ++i) {
        // The first width runs 278, 279, 280, so the three font dictionaries differ and only what
        // they refer to can be shared.
        auto dictionary = PdfDict({{"BaseFont", PdfName("JBAHHI+ArialMT")},
                                   {"FontDescriptor", refTo(descriptor, 417)},
                                   {"FirstChar", PdfInt(32)},
                                   {"Widths", PdfArray({PdfInt(278 + i)})}});
        // The first font has no ToUnicode, so the map is first met with the second font and has to
        // be found again for the third.
        if (i > 0)
            dictionary->Set("ToUnicode", refTo(toUnicode, 60));
        copies.push_back(convert(*font(dictionary)));
        ASSERT_TRUE(copies.back());
    }
    // The first copy's descriptor number is the yardstick: later copies must refer to that object,
    // not to an equal one under another number.
    const int descriptorNumber = numberOf(copies[0]->Get("FontDescriptor", false, false));
    for (const auto& copy : copies)
        EXPECT_EQ(descriptorNumber, numberOf(copy->Get("FontDescriptor", false, false)));
    EXPECT_EQ(numberOf(copies[1]->Get("ToUnicode", false, false)), numberOf(copies[2]->Get("ToUnicode", false, false)));
    // A program FreeType can't open is copied as it stands.
    const std::multiset<std::string> streams = writtenStreams();
    // Three fonts reach the program through the shared descriptor, yet its data may appear once in
    // the whole document.
    EXPECT_EQ(1u, streams.count("not a font program at all"));
    EXPECT_EQ(1u, streams.count(bytesOf(toUnicode)));

    // A Type 3 font whose resources name the font itself, and a stream that
    // refers to itself.
    auto type3 = PdfDict({{"Subtype", PdfName("Type3")}, {"FontMatrix", PdfArray({PdfReal(0.001f), PdfInt(0), PdfInt(0), PdfReal(0.001f), PdfInt(0), PdfInt(0)})}});
    auto procedure = PdfStream("0 0 m 1 1 l S");
    // The stream's dictionary points back at the stream, a cycle of length one.
    procedure->Set("Again", refTo(procedure, 71));
    type3->Set("CharProcs", PdfDict({{"a", refTo(procedure, 71)}}));
    auto resources = PdfDict({});
    resources->Set("Font", PdfDict({{"F1", refTo(type3, 70)}}));
    // This closes the longer cycle: font, Resources, Font, F1 and back to the font. A copier that
    // followed references without remembering visited objects would never finish.
    type3->Set("Resources", refTo(resources, 72));
    auto copy = convert(*font(type3));
    ASSERT_TRUE(copy);
    auto copiedResources = PDF::ObjectCast<PDF::Dictionary>(deref(copy->Get("Resources", false, false)));
    ASSERT_TRUE(copiedResources);
    auto fonts = PDF::ObjectCast<PDF::Dictionary>(copiedResources->Get("Font", false, false));
    ASSERT_TRUE(fonts);
    // The comparison is by pointer: F1 in the copied resources must lead to the very dictionary
    // that was registered, not to a second copy of the font.
    EXPECT_EQ(copy, deref(fonts->Get("F1", false, false)));
    auto procedures = PDF::ObjectCast<PDF::Dictionary>(copy->Get("CharProcs", false, false));
    ASSERT_TRUE(procedures);
    auto copiedProcedure = PDF::ObjectCast<PDF::Stream>(deref(procedures->Get("a", false, false)));
    ASSERT_TRUE(copiedProcedure);
    EXPECT_EQ("0 0 m 1 1 l S", bytesOf(copiedProcedure));
    // The two cycles end differently: the font's is kept and closes on the copy, while the
    // stream's reference to itself is left out and its data stays intact.
    EXPECT_FALSE(copiedProcedure->Has("Again", false));
}

// PDF allows streams only as indirect objects, so a stream found directly in a dictionary can't
// stay there and must be replaced by a reference.
TEST_F(PdfExportFontPdf, StreamsGivenInPlaceBecomeObjects) {
    auto copy = convert(*font(PdfDict({{"BaseFont", PdfName("Inline")},
                                       {"ToUnicode", PdfStream(ToUnicodeText({"<41> <0042>"}))}})));
    ASSERT_TRUE(copy);
    auto toUnicode = deref(copy->Get("ToUnicode", false, false));
    ASSERT_TRUE(PDF::ObjectCast<PDF::Stream>(toUnicode));
    EXPECT_EQ(ToUnicodeText({"<41> <0042>"}), bytesOf(toUnicode));
}

TEST_F(PdfExportFontPdf, AFileRoundTripCopiesSharedAndBrokenProgramsOnce) {
    const std::string roundtrip = std::string(VYT_BINARY_DIR) + "/bench/pdf-roundtrip";
    if (!ExportTest::exists(roundtrip))
        GTEST_SKIP() << "bench/pdf-roundtrip is not built";
    // Length counts the data alone, not the line break before endstream: "this is no TrueType
    // program" gives /Length 27.
    auto stream = [](const std::string& data) {
        return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
    };
    // Two TrueType fonts over one descriptor whose program FreeType can't
    // open, sharing a ToUnicode map; a Type 3 font whose resources name it.
    const std::vector<std::string> objects = {
        "<< /Type /FontDescriptor /FontName /Broken /Flags 32 /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 "
        "/Descent -200 /CapHeight 700 /StemV 80 /FontFile2 101 0 R >>",
        stream("this is no TrueType program"),
        "<< /Type /Font /Subtype /TrueType /BaseFont /Broken /FirstChar 65 /LastChar 66 /Widths [500 600] "
        "/FontDescriptor 100 0 R /ToUnicode 104 0 R /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /TrueType /BaseFont /Broken /FirstChar 65 /LastChar 66 /Widths [510 610] "
        "/FontDescriptor 100 0 R /ToUnicode 104 0 R /Encoding /WinAnsiEncoding >>",
        stream(ToUnicodeText({"<41> <0041>", "<42> <0042>"})),
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
        "/CharProcs << /a 107 0 R >> /Encoding << /Type /Encoding /Differences [65 /a] >> /FirstChar 65 "
        "/LastChar 65 /Widths [1000] /Resources 106 0 R >>",
        "<< /Font << /T3 105 0 R >> >>",
        stream("1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f"),
    };
    // The objects above are numbered from 100 in list order, which makes 102 and 103 the TrueType
    // fonts and 105 the Type 3 font. Inserting one in the middle shifts the numbers after it, and
    // the references in the strings must follow.
    const std::string page = "/MediaBox [0 0 200 200] /Resources << /Font << /F1 102 0 R /F2 103 0 R /T3 105 0 R >> >>";
    // The text uses all three fonts. Code 65, "A", selects /a in the Type 3 font through its
    // Differences array.
    const std::string content = "BT /F1 12 Tf 10 10 Td (AB) Tj /F2 12 Tf (AB) Tj /T3 12 Tf (A) Tj ET";
    const std::string dir = VytTest::TempDir();
    {
        // The inner block closes the file, so everything is flushed to disk before the tool opens
        // it.
        std::ofstream file(dir + "/fonts.pdf", std::ios::binary);
        file << ImportTest::SmallPdf({{page, content}}, objects);
    }
    std::string output;
    ExportTest::run("bench/pdf-roundtrip-fonts-check '" + roundtrip + "' '" + dir + "/fonts.pdf' '" + dir + "/out'",
                    output);
    // Position 0 means that the output must begin with these words; a message printed before them
    // fails the test, and the output is shown.
    EXPECT_EQ(0u, output.find("all fonts copied")) << output;
}
