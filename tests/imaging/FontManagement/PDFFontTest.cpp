/*
 * Checks what PDFFont offers whatever the kind of font: the choice of class from Subtype, metrics
 * from the descriptor, the face from an embedded program, and cloning. Each test builds a
 * dictionary, passes it to PDFFont::Create and questions the result. Create answers bad input in
 * different ways: an unknown Subtype gives a null pointer, a null dictionary or a malformed
 * FontBBox throws, and an unreadable font program still gives a usable font.
 */
#include "PDFFontTestSupport.h"

#include "imaging/FontManagement/PDFCompositeFont.h"
#include "imaging/FontManagement/PDFFont.h"
#include "imaging/FontManagement/PDFSimpleFont.h"

#include <gtest/gtest.h>

using namespace ZRN;
using namespace VytTest;

namespace {

class PDFFontTest : public ::testing::Test {
protected:
    void SetUp() override { VYT_PDF_FONT_TABLES_OR_SKIP(); }
};

} // namespace

// Subtype must be a name object with the exact spelling: the character string Type1 and the name
// type1 both give no font. CIDFontType0 gives none either, since it belongs to the descendant of a
// Type0 font and is not a font to create by itself.
TEST_F(PDFFontTest, CreateChoosesTheKindBySubtypeName) {
    const struct {
        PdfValue subtype;
        const char* kind;
    } cases[] = {
        {PdfName("TrueType"), "simple"}, {PdfName("Type1"), "simple"}, {PdfName("Type3"), "simple"},
        {PdfName("Type0"), "composite"}, {PdfName("MMType1"), "simple"}, {PdfName("CIDFontType0"), "none"},
        {PdfText("Type1"), "none"},      {nullptr, "none"},            {PdfName("type1"), "none"},
    };
    for (const auto& c : cases) {
        auto dictionary = PdfDict({{"BaseFont", PdfName("F")}});
        // The null row leaves the key out altogether, to test a dictionary without Subtype.
        if (c.subtype)
            dictionary->Set("Subtype", c.subtype);
        std::shared_ptr<PDFFont> font = PDFFont::Create(dictionary);
        // A font of neither class would come out as "other" and fail against each row, so an
        // unexpected class can't pass unnoticed.
        std::string kind = !font                                                  ? "none"
                           : std::dynamic_pointer_cast<PDFCompositeFont>(font)     ? "composite"
                           : std::dynamic_pointer_cast<PDFSimpleFont>(font)        ? "simple"
                                                                                   : "other";
        EXPECT_EQ(c.kind, kind) << (c.subtype ? c.subtype->ToString() : "no Subtype");
        if (font) {
            // Initialised: the identifier is the font's own digest.
            EXPECT_EQ(32u, font->GetGlobalResourceID().size());
            // This compares pointers: the font holds the very dictionary it was given.
            EXPECT_EQ(dictionary, font->GetFontDictionary());
        }
    }
    // Null is a caller's error and throws, unlike an unknown Subtype. Each of the three factories
    // has its own message, so the texts tell which check was hit.
    EXPECT_NE(std::string::npos, ThrownText([] { PDFFont::Create(nullptr); }).find("Null pdf font's dictionary"));
    EXPECT_NE(std::string::npos,
              ThrownText([] { PDFSimpleFont::Create(nullptr); }).find("Null PDF font dictionary"));
    EXPECT_NE(std::string::npos,
              ThrownText([] { PDFCompositeFont::Create(nullptr); }).find("Null pdf font dictionary"));
}

// Descriptor values are in thousandths of the font size: an Ascent of 800 at size 10 is 800 * 10 /
// 1000 = 8. Without a descriptor the metrics are 0, even for a standard name such as Helvetica.
TEST_F(PDFFontTest, WithoutAFaceMetricsComeFromTheDescriptor) {
    auto bare = PDFFont::Create(PdfDict({{"Subtype", PdfName("Type1")}, {"BaseFont", PdfName("Helvetica")}}));
    bare->SetSize(10);
    EXPECT_FALSE(bare->HasFace());
    for (float value : {bare->GetAscent(), bare->GetDescent(), bare->GetLineHeight(), bare->GetLineGap(),
                        bare->GetExternalLeading(), bare->GetUnderlinePosition(), bare->GetUnderlineThickness()})
        EXPECT_EQ(0, value);
    Rect box = bare->GetFontBBox();
    EXPECT_EQ(0, box.x0 + box.y0 + box.x1 + box.y1);

    // Leading is a name here on purpose. It is passed over, and the line height falls back to
    // ascent minus descent, 8 - (-2) = 10.
    auto descriptor = PdfDict({{"Ascent", PdfInt(800)},
                               {"Descent", PdfReal(-200)},
                               {"Leading", PdfName("x")},
                               {"FontBBox", PdfArray({PdfInt(-10), PdfInt(-250), PdfInt(900), PdfInt(950)})}});
    auto font = PDFFont::Create(
        PdfDict({{"Subtype", PdfName("Type1")}, {"BaseFont", PdfName("Helvetica")}, {"FontDescriptor", descriptor}}));
    EXPECT_EQ(0, font->GetAscent()); // no size yet
    font->SetSize(10);
    EXPECT_FLOAT_EQ(8, font->GetAscent());
    EXPECT_FLOAT_EQ(-2, font->GetDescent());
    EXPECT_FLOAT_EQ(10, font->GetLineHeight());
    EXPECT_FLOAT_EQ(10, font->GetCharVerticalAdvance(u'A'));
    EXPECT_EQ(0, font->GetItalicAngle());
    EXPECT_EQ(0, font->GetPairKerning(u'A', u'V'));
    // The box is not scaled: it keeps the descriptor's numbers although the size is 10.
    EXPECT_EQ(-10, font->GetFontBBox().x0);
    EXPECT_EQ(950, font->GetFontBBox().y1);
    // Sizes of 0 or less change nothing.
    font->SetSize(0);
    EXPECT_FLOAT_EQ(8, font->GetAscent());

    // The changed descriptor goes into a second font. Leading is a number now, so it sets the line
    // height: 1200 * 10 / 1000 = 12 in place of 10.
    descriptor->Set("Leading", PdfInt(1200));
    auto led = PDFFont::Create(
        PdfDict({{"Subtype", PdfName("Type1")}, {"BaseFont", PdfName("Helvetica")}, {"FontDescriptor", descriptor}}));
    led->SetSize(10);
    EXPECT_FLOAT_EQ(12, led->GetLineHeight());
}

// A wrong FontBBox makes Create throw, where a wrong Leading is merely ignored. The first row has
// five numbers instead of four; the second has the right count but a name among them.
TEST_F(PDFFontTest, ABadFontBBoxFailsTheFont) {
    const struct {
        std::shared_ptr<PDF::Array> box;
        const char* message;
    } cases[] = {
        {PdfArray({PdfInt(0), PdfInt(0), PdfInt(1), PdfInt(1), PdfInt(1)}), "Bad rect array"},
        {PdfArray({PdfInt(0), PdfName("x"), PdfInt(1), PdfInt(1)}), "Can't be converted to float"},
    };
    for (const auto& c : cases) {
        auto dictionary = PdfDict({{"Subtype", PdfName("TrueType")},
                                   {"BaseFont", PdfName("F")},
                                   {"FontDescriptor", PdfDict({{"FontBBox", c.box}})}});
        EXPECT_NE(std::string::npos, ThrownText([&] { PDFFont::Create(dictionary); }).find(c.message)) << c.message;
    }
}

TEST_F(PDFFontTest, AnEmbeddedProgramGivesAFaceAndAClonedFontKeepsEverything) {
    std::string path = InstalledFont("truetype/dejavu/DejaVuSans.ttf");
    if (path.empty())
        GTEST_SKIP() << "DejaVuSans.ttf is not installed";
    // The prefix ABCDEF+ marks a subset: it makes IsSubset true and is left out of the PostScript
    // name.
    auto dictionary = PdfDict({{"Subtype", PdfName("TrueType")},
                               {"BaseFont", PdfName("ABCDEF+DejaVuSans")},
                               {"Encoding", PdfName("WinAnsiEncoding")},
                               {"FontDescriptor", PdfDict({{"FontFile2", PdfStream(FileBytes(path))}})}});
    auto font = PDFFont::Create(dictionary);
    ASSERT_TRUE(font->HasFace());
    EXPECT_TRUE(font->CanBeEmbedded());
    EXPECT_TRUE(font->IsSubset());
    EXPECT_FALSE(font->IsComposite());
    EXPECT_EQ("DejaVuSans", font->GetPostScriptName());
    EXPECT_GT(font->GetGlyphIndex(u'A'), 0);
    font->SetSize(10);
    // The descriptor has no Ascent or Descent, so these figures come from the face. The bounds are
    // loose so as not to depend on the exact numbers in the installed font.
    EXPECT_GT(font->GetAscent(), 7);
    EXPECT_LT(font->GetDescent(), -1);
    float ascent = 0, descent = 0;
    // The sign differs from GetDescent: here a positive descent lies below the baseline, there a
    // negative one.
    font->GetCharAscentDescent(u'g', ascent, descent);
    EXPECT_GT(descent, 0); // reaches below the baseline

    auto clone = std::static_pointer_cast<PDFFont>(font->Clone(false));
    EXPECT_TRUE(clone->HasFace());
    EXPECT_EQ(font->GetGlobalResourceID(), clone->GetGlobalResourceID());
    EXPECT_EQ(font->GetName(), clone->GetName());
    EXPECT_EQ(font->GetPostScriptName(), clone->GetPostScriptName());
    std::vector<uint8_t> bytes;
    // Encoding through the clone shows that it has the encoding too, not just the names and the
    // face: WinAnsiEncoding gives A the code 0x41.
    clone->Encode(icu::UnicodeString(u"A"), bytes);
    EXPECT_EQ(std::vector<uint8_t>{0x41}, bytes);
}

// Create must not throw for a program it can't open, and the font must still encode and decode by
// its encoding.
TEST_F(PDFFontTest, AProgramThatCantBeOpenedLeavesAFontWithoutAFace) {
    std::string path = InstalledFont("truetype/dejavu/DejaVuSans.ttf");
    // The first 3000 bytes keep a genuine start of file but lose most of the data behind it.
    // Without the installed font a run of 4000 letters takes their place, so the test needs no
    // skip.
    std::string program = path.empty() ? std::string(4000, 'x') : FileBytes(path).substr(0, 3000);
    for (const std::string& bytes : {std::string("garbage that is no font"), program, std::string()}) {
        auto dictionary = PdfDict({{"Subtype", PdfName("TrueType")},
                                   {"BaseFont", PdfName("Cut")},
                                   {"FontDescriptor", PdfDict({{"FontFile2", PdfStream(bytes)}})}});
        std::shared_ptr<PDFFont> font;
        ASSERT_NO_THROW(font = PDFFont::Create(dictionary));
        EXPECT_EQ("Cut", font->GetName());
        std::vector<uint8_t> encoded;
        font->Encode(icu::UnicodeString(u"AB"), encoded);
        // One byte for each character, though the dictionary names no Encoding.
        EXPECT_EQ(2u, encoded.size());
        EXPECT_EQ(u"AB", U16(font->Decode({0x41, 0x42})));
    }
}
