/*
 * Builds Type0 fonts from dictionaries assembled in memory and checks their widths, decoded text,
 * encoded bytes and identifiers. Most tests call make, which wraps the given entries in one
 * descendant font and passes the result through PDFFont::Create, while a few call Create directly
 * to leave the descendant out. A composite font carries state: Decode records which code stood for
 * which character, and Encode and GetCharWidth answer from that record. The order of the calls
 * inside a test is therefore part of what it checks.
 */
#include "PDFFontTestSupport.h"

#include "imaging/FontManagement/CMap.h"
#include "imaging/FontManagement/PDFCompositeFont.h"
#include "pdf/BaseTypes/HexString.h"

#include <gtest/gtest.h>

using namespace ZRN;
using namespace VytTest;

namespace {

// The helpers are static and keep nothing, so each test works on fonts of its own.
class PDFCompositeFontTest : public ::testing::Test {
protected:
    // GTEST_SKIP inside SetUp also keeps the test body from running, so no font is made before the
    // tables are in place.
    void SetUp() override { VYT_PDF_FONT_TABLES_OR_SKIP(); }

    // A Type0 font over one CIDFontType0 with the entries given to the
    // descendant (besides Subtype and FontDescriptor) and to the font.
    static std::shared_ptr<PDFCompositeFont> make(std::initializer_list<std::pair<const char*, PdfValue>> cidFontEntries,
                                                  std::initializer_list<std::pair<const char*, PdfValue>> fontEntries) {
        auto cidFont = PdfDict(cidFontEntries);
        // Set after the caller's entries, so a Subtype or FontDescriptor passed in cidFontEntries
        // is replaced.
        cidFont->Set("Subtype", PdfName("CIDFontType0"));
        cidFont->Set("FontDescriptor", PdfDict({{"Ascent", PdfInt(880)}}));
        auto font = PdfDict(fontEntries);
        font->Set("Subtype", PdfName("Type0"));
        font->Set("DescendantFonts", PdfArray({cidFont}));
        // A BaseFont from the caller is kept; the fallback only fills the gap.
        if (!font->Has("BaseFont", false))
            font->Set("BaseFont", PdfName("KozMinPr6N-Regular"));
        // The cast is unchecked. It holds because Subtype was just set to Type0, the name for
        // which Create builds a PDFCompositeFont.
        return std::static_pointer_cast<PDFCompositeFont>(PDFFont::Create(font));
    }

    // Registry and Ordering must be character strings: a hexadecimal string in their place is not
    // taken, as a later test shows.
    static std::shared_ptr<PDF::Dictionary> japan1() {
        return PdfDict({{"Registry", PdfText("Adobe")}, {"Ordering", PdfText("Japan1")}, {"Supplement", PdfInt(4)}});
    }
};

} // namespace

// W mixes two forms: a first CID with an array of widths, or a first CID, a last CID and one width
// for them all. In the first case 1 [500 600] sets CID 1 to 500 and CID 2 to 600, and 5 7 250 sets
// CIDs 5 to 7 to 250. CIDs 3 and 8 are in neither, so they get DW, which is 1000 when not given.
TEST_F(PDFCompositeFontTest, WidthsComeFromWAndDW) {
    const struct {
        const char* label;
        std::shared_ptr<PDF::Array> w;
        // A null w or dw still goes into the dictionary under its key, and the font then behaves
        // as if the entry were absent.
        PdfValue dw;
        std::vector<std::pair<uint16_t, float>> widths;
    } cases[] = {
        {"arrays and ranges",
         PdfArray({PdfInt(1), PdfArray({PdfInt(500), PdfInt(600)}), PdfInt(5), PdfInt(7), PdfInt(250)}),
         nullptr,
         {{1, 500}, {2, 600}, {3, 1000}, {5, 250}, {7, 250}, {8, 1000}}},
        {"a name first reads nothing", PdfArray({PdfName("x"), PdfInt(1), PdfArray({PdfInt(500)})}), nullptr,
         {{1, 1000}}},
        {"a bad range width ends the reading", PdfArray({PdfInt(1), PdfArray({PdfInt(500)}), PdfInt(5), PdfInt(7), PdfName("x")}),
         nullptr, {{1, 500}, {5, 1000}}},
        {"cut short", PdfArray({PdfInt(1), PdfArray({PdfInt(500)}), PdfInt(5), PdfInt(7)}), PdfInt(400),
         {{1, 500}, {6, 400}}},
        {"integer DW", nullptr, PdfInt(500), {{9, 500}}},
        {"real DW", nullptr, PdfReal(500), {{9, 500}}},
    };
    for (const auto& c : cases) {
        // No size is set, because GetCIDWidth answers in the units of W, whereas GetCharWidth
        // scales by the size.
        auto font = make({{"W", c.w}, {"DW", c.dw}}, {{"Encoding", PdfName("Identity-H")}});
        for (const auto& entry : c.widths)
            EXPECT_FLOAT_EQ(entry.second, font->GetCIDWidth(entry.first)) << c.label << " CID " << entry.first;
    }
    // A name inside an array of widths throws, while a name as the width of a range, as in the
    // table above, just ends the reading.
    EXPECT_NE(std::string::npos,
              ThrownText([&] { make({{"W", PdfArray({PdfInt(1), PdfArray({PdfName("w")})})}}, {}); })
                  .find("Can't be converted to float"));
}

TEST_F(PDFCompositeFontTest, DecodingTeachesTheCodesThatEncodeAndMeasure) {
    // Identity-H takes two bytes as the CID, so 00 41 is CID 0x41 with width 500 and 00 42 is the
    // next one with 600. CID 0x43 lies past the array.
    auto font = make({{"W", PdfArray({PdfInt(0x41), PdfArray({PdfInt(500), PdfInt(600)})})}, {"CIDSystemInfo", japan1()}},
                     {{"Encoding", PdfName("Identity-H")},
                      {"ToUnicode", PdfStream(ToUnicodeText({"<0041> <0041>", "<0042> <0042>", "<0043> <00660069>"}))}});
    font->SetSize(10);
    EXPECT_TRUE(font->IsComposite());
    EXPECT_EQ(-1, font->GetGlyphIndex(u'A'));
    EXPECT_EQ("CIDType1", font->GetSubtypeName());
    EXPECT_FLOAT_EQ(10, font->GetCharWidth(u'A')); // not met yet: DW

    // This call must come before the Encode below: it is what links A to 00 41 and B to 00 42.
    EXPECT_EQ(u"AB", U16(font->Decode({0x00, 0x41, 0x00, 0x42})));
    std::vector<uint8_t> bytes;
    font->Encode(icu::UnicodeString(u"AB"), bytes);
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x41, 0x00, 0x42}), bytes);
    // C has not been decoded, so it has no code. The vector still holds four bytes from the call
    // before, so this also shows that Encode clears it.
    font->Encode(icu::UnicodeString(u"C"), bytes);
    EXPECT_TRUE(bytes.empty());
    // The same question gave 10 before decoding. Now A leads to CID 0x41, and 500 * 10 / 1000 is
    // 5.
    EXPECT_FLOAT_EQ(5, font->GetCharWidth(u'A'));
    EXPECT_FLOAT_EQ(6, font->GetCharWidth(u'B'));

    // A ligature gives two units for one code: nothing of that string is learned.
    EXPECT_EQ(u"Afi", U16(font->Decode({0x00, 0x41, 0x00, 0x43})));
    font->Encode(icu::UnicodeString(u"f"), bytes);
    EXPECT_TRUE(bytes.empty());
    // An odd last byte gives nothing.
    EXPECT_EQ(u"A", U16(font->Decode({0x00, 0x41, 0x00})));
}

// Without ToUnicode the text is found in two steps: the Encoding turns a code into a CID, then the
// map of the Registry and Ordering turns the CID into Unicode.
TEST_F(PDFCompositeFontTest, WithoutToUnicodeTheCollectionMapDecodesCIDs) {
    VYT_TABLE_OR_SKIP(ucs2, "Adobe-Japan1-UCS2");
    // With Identity-H the bytes 00 22 are CID 34, and 03 4B are CID 3 * 256 + 75 = 843.
    auto identity = make({{"CIDSystemInfo", japan1()}}, {{"Encoding", PdfName("Identity-H")}});
    EXPECT_EQ("Adobe", identity->GetRegistry());
    EXPECT_EQ("Japan1", identity->GetOrdering());
    EXPECT_EQ(4, identity->GetSupplement());
    ASSERT_TRUE(identity->GetCIDToUnicodeMap());
    // CID 34 is "A" in Adobe-Japan1; CID 843 is HIRAGANA LETTER A.
    EXPECT_EQ(u"A\u3042", U16(identity->Decode({0x00, 0x22, 0x03, 0x4B})));

    // The map is read once and shared.
    auto other = make({{"CIDSystemInfo", japan1()}}, {{"Encoding", PdfName("Identity-V")}});
    // The fonts differ in Encoding but name the same collection, and the collection is what picks
    // the map.
    EXPECT_EQ(identity->GetCIDToUnicodeMap(), other->GetCIDToUnicodeMap());

    VYT_TABLE_OR_SKIP(rksj, "90ms-RKSJ-H");
    // Codes of different lengths mix here: 41 is one byte and 82 A0 is two. The text is the same
    // as with Identity-H, reached through other codes.
    auto shiftJIS = make({{"CIDSystemInfo", japan1()}}, {{"Encoding", PdfName("90ms-RKSJ-H")}});
    EXPECT_EQ(u"A\u3042", U16(shiftJIS->Decode({0x41, 0x82, 0xA0})));
}

TEST_F(PDFCompositeFontTest, OddDictionariesGiveAFontOfWhatCouldBeRead) {
    // No DescendantFonts.
    auto bare = PDFFont::Create(PdfDict({{"Subtype", PdfName("Type0")}, {"BaseFont", PdfName("X")}}));
    ASSERT_TRUE(bare);
    // With no descendant to give a kind, the subtype stays 0.
    EXPECT_EQ(0, bare->GetSubtype());
    EXPECT_FALSE(bare->HasFace());
    EXPECT_EQ(u"", U16(bare->Decode({0x00, 0x41})));

    // A Registry that would leave the tables folder reads no file.
    auto escaping = make({{"CIDSystemInfo", PdfDict({{"Registry", PdfText("../../../../etc/passwd#")},
                                                     {"Ordering", PdfText("x")}})}},
                         {{"Encoding", PdfName("Identity-H")}});
    EXPECT_FALSE(escaping->GetCIDToUnicodeMap());

    // Hexadecimal strings in CIDSystemInfo are not taken.
    auto hex = make({{"CIDSystemInfo", PdfDict({{"Registry", PDF::HexString::Create(std::string("Adobe"))},
                                                {"Ordering", PdfText("Japan1")}})}},
                    {{"Encoding", PdfName("Identity-H")}});
    EXPECT_EQ("", hex->GetRegistry());

    // A broken embedded CMap keeps what it read; the font is made.
    std::string cmap = "1 begincodespacerange <00> <FF> endcodespacerange\n1 begincidrange <41> <42> 7 endcidrange\n"
                       "1 begincidchar <43> (";
    // ToUnicodeText declares a two-byte code space, so cutting 41 41 into two codes has to come
    // from the 00 to FF range of the Encoding stream.
    auto embedded = make({}, {{"Encoding", PdfStream(cmap)},
                              {"ToUnicode", PdfStream(ToUnicodeText({"<41> <0058>"}))}});
    ASSERT_TRUE(embedded->GetEncodingCMap());
    // The range 41 to 42 starts at CID 7, so its first code gives 7. The text breaks off later, in
    // the unclosed string after code 43.
    EXPECT_EQ(7, embedded->GetEncodingCMap()->GetCID(0x41));
    // One-byte codes cut by the CMap's code space.
    EXPECT_EQ(u"XX", U16(embedded->Decode({0x41, 0x41})));

    // No BaseFont: the name stays empty.
    auto nameless = PDFFont::Create(PdfDict({{"Subtype", PdfName("Type0")}}));
    // A simple font without BaseFont gets a name made from its identifier; a composite one does
    // not.
    EXPECT_EQ("", nameless->GetName());
    EXPECT_EQ("", nameless->GetPostScriptName());
    EXPECT_EQ(32u, nameless->GetGlobalResourceID().size());
}

// The identifier has to cover W and DW, or fonts that differ only in widths would look the same.
TEST_F(PDFCompositeFontTest, WidthsTellIdentifiersApart) {
    auto identifier = [&](const std::shared_ptr<PDF::Array>& w, const PdfValue& dw) {
        return make({{"W", w}, {"DW", dw}}, {{"Encoding", PdfName("Identity-H")}})->GetGlobalResourceID();
    };
    // Both lambdas build new objects at each call, so equal identifiers mean equal content and not
    // a shared array.
    auto list = [] { return PdfArray({PdfInt(1), PdfArray({PdfInt(500), PdfInt(600)})}); };
    auto range = [](int width) { return PdfArray({PdfInt(1), PdfInt(2), PdfInt(width)}); };
    const std::string base = identifier(list(), nullptr);
    EXPECT_EQ(base, identifier(list(), nullptr));
    EXPECT_NE(base, identifier(list(), PdfInt(500)));
    // One change at a time: here the last width, in the next line the first CID.
    EXPECT_NE(base, identifier(PdfArray({PdfInt(1), PdfArray({PdfInt(500), PdfInt(601)})}), nullptr));
    EXPECT_NE(base, identifier(PdfArray({PdfInt(2), PdfArray({PdfInt(500), PdfInt(600)})}), nullptr));
    // The two ranges are compared with each other, so the width is the one thing that differs.
    EXPECT_NE(identifier(range(500), nullptr), identifier(range(501), nullptr));
    // A range where the list was.
    EXPECT_NE(base, identifier(range(500), nullptr));
}
