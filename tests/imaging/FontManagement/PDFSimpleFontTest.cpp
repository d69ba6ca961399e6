/*
 * Tests fonts with one-byte codes: how Encoding and Differences build the code table, how Widths
 * and MissingWidth give widths, and how names and identifiers are formed. Decoding and encoding
 * take different routes, and several tests rest on that: Decode prefers the ToUnicode map, while
 * Encode goes by the encoding. The fixture's make turns a list of entries into a font through
 * PDFFont::Create, and ApplyDifferences is also called directly on a bare table.
 */
#include "PDFFontTestSupport.h"

#include "imaging/FontManagement/EncodingTable.h"
#include "imaging/FontManagement/PDFSimpleFont.h"

#include <gtest/gtest.h>

#include <map>

using namespace ZRN;
using namespace VytTest;

namespace {

class PDFSimpleFontTest : public ::testing::Test {
protected:
    void SetUp() override { VYT_PDF_FONT_TABLES_OR_SKIP(); }

    // The cast at the end is unchecked, so a Subtype given here must be one that Create turns into
    // a simple font, such as TrueType or Type3.
    static std::shared_ptr<PDFSimpleFont> make(std::initializer_list<std::pair<const char*, PdfValue>> entries) {
        auto dictionary = PdfDict(entries);
        if (!dictionary->Has("Subtype", false))
            dictionary->Set("Subtype", PdfName("Type1"));
        return std::static_pointer_cast<PDFSimpleFont>(PDFFont::Create(dictionary));
    }
};

} // namespace

TEST_F(PDFSimpleFontTest, EncodingsComeFromBuiltInTablesAndDifferences) {
    EXPECT_EQ("StandardEncoding", make({})->GetEncoding()->GetName());
    EXPECT_EQ("WinAnsiEncoding", make({{"Encoding", PdfName("WinAnsiEncoding")}})->GetEncoding()->GetName());
    // An unknown name, or a value of the wrong type, leaves the font with no encoding at all. It
    // doesn't fall back to StandardEncoding, as a font without the entry does.
    EXPECT_FALSE(make({{"Encoding", PdfName("NoSuchEncoding")}})->GetEncoding());
    EXPECT_FALSE(make({{"Encoding", PdfArray({PdfInt(1)})}})->GetEncoding());

    // A number sets the code and each name after it takes the next one: 32 is space, 33 is exclam,
    // then 65 is A. The real number at the end adds nothing. With no BaseEncoding the differences
    // lie over StandardEncoding.
    auto font = make({{"Encoding", PdfDict({{"Differences", PdfArray({PdfInt(32), PdfName("space"), PdfName("exclam"),
                                                                       PdfInt(65), PdfName("A"), PdfReal(3)})}})}});
    ASSERT_TRUE(font->GetEncoding());
    EXPECT_EQ("StandardEncoding", font->GetEncoding()->GetName());
    const std::map<uint8_t, std::string> expected{{32, "space"}, {33, "exclam"}, {65, "A"}};
    EXPECT_EQ(expected, font->GetEncoding()->GetDifferences());

    // A name alone sets code 0; names past 255 go on at 0.
    auto table = EncodingTable::Create("StandardEncoding");
    PDFSimpleFont::ApplyDifferences(*table, PdfArray({PdfName("a")}));
    EXPECT_EQ("a", table->GetDifferences().at(0));
    // 511 keeps its low 8 bits, 255, which takes y. The next code would be 256 and wraps to 0, so
    // z replaces the a set just before: calls on the same table add up.
    PDFSimpleFont::ApplyDifferences(*table, PdfArray({PdfInt(511), PdfName("y"), PdfName("z")}));
    EXPECT_EQ("y", table->GetDifferences().at(255));
    EXPECT_EQ("z", table->GetDifferences().at(0));

    // Escapes in glyph names are decoded.
    PDFSimpleFont::ApplyDifferences(*table, PdfArray({PdfInt(66), PdfName("A#42")}));
    EXPECT_EQ("AB", table->GetDifferences().at(66));

    // A thousand names wrap round the codes without trouble.
    auto many = PDF::Array::Create();
    // The names start at code 0, so code 999 % 256 = 231 is written by g231, g487, g743 and at
    // last g999. The last one written stays.
    for (int i = 0; i < 1000; ++i)
        many->Add(PdfName("g" + std::to_string(i)));
    auto wrapped = make({{"Encoding", PdfDict({{"Differences", many}})}});
    EXPECT_EQ("g999", wrapped->GetEncoding()->GetDifferences().at(999 % 256));

    // Differences over a table that doesn't exist are dropped.
    auto orphan = make({{"Encoding", PdfDict({{"BaseEncoding", PdfName("Nothing")},
                                              {"Differences", PdfArray({PdfInt(65), PdfName("B")})}})}});
    EXPECT_FALSE(orphan->GetEncoding());
    // The vector starts with one byte, so finding it empty shows that Encode cleared it and didn't
    // merely add nothing.
    std::vector<uint8_t> bytes{1};
    orphan->Encode(icu::UnicodeString(u"A"), bytes);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(u"", U16(orphan->Decode({65})));
    EXPECT_EQ(0, orphan->GetCharWidth(u'A'));
}

// The width of a code is found at its distance from FirstChar, then scaled by size / 1000. Code 32
// is at place 0, 100 * 10 / 1000 = 1, and code 34 at place 2 gives 3. Code 35 is past the end,
// 0x1F is before the start and U+4E00 has no code, so these three get MissingWidth, 50 * 10 / 1000
// = 0.5.
TEST_F(PDFSimpleFontTest, WidthsStartAtFirstCharAndMissingWidthFillsTheRest) {
    auto font = make({{"Encoding", PdfName("WinAnsiEncoding")},
                      {"FirstChar", PdfInt(32)},
                      {"Widths", PdfArray({PdfInt(100), PdfReal(200), PdfInt(300)})},
                      {"FontDescriptor", PdfDict({{"MissingWidth", PdfInt(50)}})}});
    font->SetSize(10);
    const struct {
        char16_t ch;
        float width;
    } cases[] = {{u' ', 1}, {u'!', 2}, {u'"', 3}, {u'#', 0.5f}, {u'\x1F', 0.5f}, {u'\x4E00', 0.5f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.width, font->GetCharWidth(c.ch)) << static_cast<int>(c.ch);

    // FirstChar keeps its low 8 bits; a MissingWidth that isn't a number is 0.
    auto high = make({{"Encoding", PdfName("WinAnsiEncoding")},
                      {"FirstChar", PdfInt(300)},
                      {"Widths", PdfArray({PdfInt(700)})},
                      {"FontDescriptor", PdfDict({{"MissingWidth", PdfName("x")}})}});
    high->SetSize(10);
    // 300 is 256 + 44, and 44 is the code of the comma, so the single width 700 belongs to it.
    EXPECT_FLOAT_EQ(7, high->GetCharWidth(u','));
    EXPECT_FLOAT_EQ(0, high->GetCharWidth(u'A'));

    // A name in Widths throws, though one in MissingWidth counts as 0.
    EXPECT_NE(std::string::npos,
              ThrownText([&] { make({{"Widths", PdfArray({PdfInt(1), PdfName("w")})}}); })
                  .find("Can't be converted to float"));
}

TEST_F(PDFSimpleFontTest, NamesStandardFontsAndIdentifiers) {
    auto helvetica = make({{"BaseFont", PdfName("Helvetica")}});
    // There is no font program here, so the answer goes with the name: plain Helvetica can be
    // embedded, while the same name with a subset prefix, below, can't.
    EXPECT_TRUE(helvetica->CanBeEmbedded());
    EXPECT_FALSE(helvetica->HasFace());
    EXPECT_EQ("Helvetica", helvetica->GetPostScriptName());
    EXPECT_EQ("Type1", helvetica->GetSubtypeName());
    EXPECT_FALSE(make({{"BaseFont", PdfName("ABCDEF+Helvetica")}})->CanBeEmbedded());

    // Without BaseFont the name is made from the identifier, so fonts with different content also
    // get different names.
    auto anonymous = make({{"Subtype", PdfName("Type3")}});
    EXPECT_EQ("FNT_" + anonymous->GetGlobalResourceID(), anonymous->GetName());
    EXPECT_EQ(anonymous->GetName(), anonymous->GetPostScriptName());
    EXPECT_EQ("Type3", anonymous->GetSubtypeName());

    // #20 is decoded to a space in both names. GetName keeps the subset prefix, and the PostScript
    // name drops it.
    auto escaped = make({{"Subtype", PdfName("TrueType")}, {"BaseFont", PdfName("ABCDEF+Arial#20Bold")}});
    EXPECT_EQ("ABCDEF+Arial Bold", escaped->GetName());
    EXPECT_TRUE(escaped->IsSubset());
    EXPECT_EQ("Arial Bold", escaped->GetPostScriptName());
    EXPECT_EQ("TrueType", escaped->GetSubtypeName());

    // The identifier follows the content: same dictionary, same identifier.
    EXPECT_EQ(make({{"BaseFont", PdfName("Helvetica")}})->GetGlobalResourceID(), helvetica->GetGlobalResourceID());
    EXPECT_NE(make({{"BaseFont", PdfName("Helvetica")}, {"Encoding", PdfName("WinAnsiEncoding")}})
                  ->GetGlobalResourceID(),
              helvetica->GetGlobalResourceID());
}

TEST_F(PDFSimpleFontTest, TheToUnicodeMapWinsOverTheEncoding) {
    // The map contradicts the encoding on purpose: code 41 is A in WinAnsiEncoding but B in the
    // map, so the result shows which one was used.
    auto font = make({{"Encoding", PdfName("WinAnsiEncoding")},
                      {"ToUnicode", PdfStream(ToUnicodeText({"<41> <0042>", "<00> <0020>"}))}});
    ASSERT_TRUE(font->GetToUnicodeMap());
    // The zero byte in the middle is a code like the others, here a space; it doesn't end the
    // string.
    EXPECT_EQ(u"B B", U16(font->Decode({0x41, 0x00, 0x41})));
    std::vector<uint8_t> bytes;
    // Encode ignores the map: A gives 0x41 although that code decodes to B. U+4E00 has no code and
    // gives a zero byte, so the output keeps one byte for each character, and the miss is logged.
    font->Encode(icu::UnicodeString(u"A\u4E00"), bytes);
    EXPECT_EQ((std::vector<uint8_t>{0x41, 0}), bytes);
    EXPECT_NE(std::string::npos, LogText().find("Can't obtain glyph of 4e00 from [FNT_"));

    // A map that breaks off keeps what it read, and the font is made.
    std::string broken = "1 beginbfchar\n<41> <0043>\nendbfchar\n2 beginbfchar\n<42> (";
    // The second block promises two lines and ends inside an unclosed string. C for code 41 can
    // only come from the first block, since StandardEncoding, used here for want of an Encoding,
    // has A there.
    auto kept = make({{"ToUnicode", PdfStream(broken)}});
    EXPECT_EQ(u"C", U16(kept->Decode({0x41})));
}

TEST_F(PDFSimpleFontTest, AnAdobeCharmapLetsGlyphNamesDecodeThroughTheGlyphList) {
    // The same typeface may be installed in either of two places and formats; one is enough.
    std::string path = InstalledFont("type1/urw-base35/C059-Roman.t1");
    if (path.empty())
        path = InstalledFont("X11/Type1/C059-Roman.pfb");
    if (path.empty())
        GTEST_SKIP() << "no URW Type 1 program installed";
    // Code 25 gets its meaning from the glyph name alone, so decoding it has to go from code to
    // name and from name, through the glyph list, to the character.
    auto font = make({{"BaseFont", PdfName("C059-Roman")},
                      {"Encoding", PdfDict({{"Differences", PdfArray({PdfInt(25), PdfName("germandbls")})}})},
                      {"FontDescriptor", PdfDict({{"FontFile", PdfStream(FileBytes(path))}})}});
    ASSERT_TRUE(font->HasFace());
    EXPECT_EQ(u"ß", U16(font->Decode({25})));
    // Code 251 is not in Differences, so the base table still answers for it.
    EXPECT_EQ(u"ß", U16(font->Decode({251}))); // StandardEncoding's germandbls
    EXPECT_GT(font->GetGlyphIndex(u'A'), 0);
    // The glyph is found by the code the encoding gives the character.
    auto standard = make({{"BaseFont", PdfName("C059-Roman")},
                          {"FontDescriptor", PdfDict({{"FontFile", PdfStream(FileBytes(path))}})}});
    // The character is U+00DF, 223, while its code in StandardEncoding is 251, so the character's
    // own number would lead to the wrong code.
    EXPECT_GT(standard->GetGlyphIndex(u'ß'), 0);
}

TEST_F(PDFSimpleFontTest, MetricsAndType3GlyphsTellIdentifiersApart) {
    // Fonts alike in name, encoding, ToUnicode and program: each of these
    // variants changes one thing the identifier must see.
    auto procedures = [](const std::string& a) {
        // Procedure b is the same in all fonts and only a varies, so a digest of the names, or of
        // b alone, would miss the change.
        return PdfDict({{"a", PdfStream(a)}, {"b", PdfStream("0 0 m 1 1 l S")}});
    };
    auto unitMatrix = [](float scale) {
        return PdfArray({PdfReal(scale), PdfInt(0), PdfInt(0), PdfReal(scale), PdfInt(0), PdfInt(0)});
    };
    // The first four rows are Type 1 variants and the last three Type 3. Widths cut short has the
    // same first width as the base, so the identifier must also reflect how many widths there are.
    const struct {
        const char* label;
        // An initializer_list doesn't own its elements. They live as long as this array because it
        // is initialised in place; rows copied elsewhere would not keep them alive.
        std::initializer_list<std::pair<const char*, PdfValue>> entries;
    } variants[] = {
        {"type 1 base", {{"BaseFont", PdfName("F")}, {"FirstChar", PdfInt(32)}, {"Widths", PdfArray({PdfInt(250), PdfInt(300)})}}},
        {"other FirstChar", {{"BaseFont", PdfName("F")}, {"FirstChar", PdfInt(33)}, {"Widths", PdfArray({PdfInt(250), PdfInt(300)})}}},
        {"other Widths", {{"BaseFont", PdfName("F")}, {"FirstChar", PdfInt(32)}, {"Widths", PdfArray({PdfInt(250), PdfInt(301)})}}},
        {"Widths cut short", {{"BaseFont", PdfName("F")}, {"FirstChar", PdfInt(32)}, {"Widths", PdfArray({PdfInt(250)})}}},
        {"type 3 base",
         {{"Subtype", PdfName("Type3")}, {"FontMatrix", unitMatrix(0.001f)}, {"CharProcs", procedures("0 0 m 1 0 l S")}}},
        {"other FontMatrix",
         {{"Subtype", PdfName("Type3")}, {"FontMatrix", unitMatrix(0.002f)}, {"CharProcs", procedures("0 0 m 1 0 l S")}}},
        {"other glyph procedure",
         {{"Subtype", PdfName("Type3")}, {"FontMatrix", unitMatrix(0.001f)}, {"CharProcs", procedures("0 0 m 0 1 l S")}}},
    };
    // Maps each identifier to the first label that produced it, so that every variant is compared
    // with all those before it and not just with its base.
    std::map<std::string, std::string> seen;
    for (const auto& variant : variants) {
        const std::string identifier = make(variant.entries)->GetGlobalResourceID();
        // emplace leaves an existing entry alone: second is then false, and first points to the
        // earlier variant, which the message names.
        auto known = seen.emplace(identifier, variant.label);
        EXPECT_TRUE(known.second) << variant.label << " shares its identifier with " << known.first->second;
        // Equal content still gives an equal identifier.
        EXPECT_EQ(identifier, make(variant.entries)->GetGlobalResourceID()) << variant.label;
    }
}
