/*
 * System fonts written as composite fonts are checked here by reading back the object tree the
 * converter adds to a document: Type0 dictionary, descendant CID font, descriptor, widths and
 * ToUnicode map. Encoding text records the glyphs in the font, converting the font then writes
 * entries for just those glyphs, and written() gathers the resulting objects for the checks.
 * Expected widths come from fontTools, which reads the font file independently. Further tests
 * cover the dispatch by kind of font, the embedding rule and a whole design sent through the
 * driver. Tests skip when the fonts or tools they need are missing.
 */
#include "FontExportTestSupport.h"

#include "common/FakeSystemService.h"
#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "imaging/Converter/Pdf/ToNew/Fonts/FontsConverter.h"
#include "imaging/Converter/Pdf/ToNew/Fonts/SystemCompositeFontsConverter.h"
#include "imaging/FontManagement/EncodingTable.h"
#include "imaging/FontManagement/FontEncodingInstance.h"
#include "imaging/FontManagement/FontSerializationProperties.h"
#include "imaging/FontManagement/SystemCompositeFont.h"
#include "imaging/Objects/Text.h"
#include "pdf/Document/Font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace FontExportTest;
using ExportTest::show;
using ZRN::ConverterToPDFNew::FontsConverter;
using ZRN::ConverterToPDFNew::SystemCompositeFontsConverter;

namespace {

// DejaVu Sans saved without glyph names: a composite font over a TrueType
// program. Empty when the font or fontTools is missing.
std::shared_ptr<ZRN::SystemCompositeFont> unnamedDejaVu(std::string* path = nullptr) {
    // Static, so the stripped font file is made once per run and later calls reuse its path. An
    // empty path is remembered too.
    static const std::string file =
        VytTest::FontWithoutGlyphNames(VytTest::InstalledFont("truetype/dejavu/DejaVuSans.ttf"));
    if (path)
        *path = file;
    if (file.empty())
        return nullptr;
    VytTest::EnsureLog();
    // A system service that is already in place is kept; the fake one fills in only when there is
    // none.
    if (!CommonUtils::SystemService::GetProvider())
        VytTest::FakeSystemService::Install();
    // The cast gives null for any other font class, which callers treat just like a missing font.
    return std::dynamic_pointer_cast<ZRN::SystemCompositeFont>(ZRN::SystemFont::Create({file}));
}

// Declares two variables: COMPOSITE_OR_SKIP(font) gives font and fontPath. GTEST_SKIP returns from
// the enclosing function, so this belongs directly in a test body, before anything that uses the
// font. It expands to several statements and can't serve as the unbraced body of an if.
#define COMPOSITE_OR_SKIP(variable)                                                                 \
    std::string variable##Path;                                                                     \
    std::shared_ptr<ZRN::SystemCompositeFont> variable = unnamedDejaVu(&variable##Path);            \
    if (!variable)                                                                                  \
    GTEST_SKIP() << "needs DejaVu Sans and fontTools"

// What written() found; a pointer stays null when its entry is absent or has another type, so
// tests assert the ones they need before using them.
struct Written {
    std::shared_ptr<PDF::Dictionary> type0, cidFont, descriptor;
    std::shared_ptr<PDF::Array> widths;
    std::shared_ptr<PDF::Stream> toUnicode;
    std::string cmap;
};

Written written(PDF::Document& document, const PDF::Font& font) {
    Written w;
    w.type0 = PDF::ObjectCast<PDF::Dictionary>(resolved(document, font.GetObject(false)));
    if (!w.type0)
        return w;
    auto descendants = entryOf<PDF::Array>(document, *w.type0, "DescendantFonts");
    // Only an array of exactly one descendant counts. With any other size cidFont stays null, and
    // with it the widths and the descriptor.
    if (descendants && descendants->GetSize() == 1)
        w.cidFont = PDF::ObjectCast<PDF::Dictionary>(resolved(document, descendants->Get(0, false)));
    if (w.cidFont) {
        w.widths = entryOf<PDF::Array>(document, *w.cidFont, "W");
        w.descriptor = entryOf<PDF::Dictionary>(document, *w.cidFont, "FontDescriptor");
    }
    w.toUnicode = entryOf<PDF::Stream>(document, *w.type0, "ToUnicode");
    if (w.toUnicode) {
        // This is the text before compression, so the tests can search it directly.
        const Bytes data = dataOf(*w.toUnicode);
        w.cmap.assign(data.begin(), data.end());
    }
    return w;
}

// The advance width of the character's glyph in thousandths of an em, as
// fontTools reads the hmtx table.
int fontToolsAdvance(const std::string& path, UChar32 codePoint) {
    // The glyph is found through the font's own cmap and measured from hmtx, without any of the
    // code under test. Error output is dropped, so a failure shows up as empty text.
    std::string output = VytTest::CommandOutput(
        "/usr/bin/python3 -c 'import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
        "g = f.getBestCmap()[int(sys.argv[2])]; print(f[\"hmtx\"][g][0] * 1000.0 / f[\"head\"].unitsPerEm)' '" +
        path + "' " + std::to_string(codePoint) + " 2>/dev/null");
    std::istringstream in(output);
    // With empty output the extraction leaves -1 untouched, and rounding keeps it: floor(-0.5) is
    // -1. No real advance is negative, so the value marks a failed lookup.
    double value = -1;
    in >> value;
    // Rounds to the nearest whole number: 1401 units in an em of 2048 are 684.08 thousandths,
    // hence 684.
    return static_cast<int>(std::floor(value + 0.5));
}

std::string hex4(unsigned value) {
    char text[8];
    // Pads to four digits, as in 00E9 for 0xE9; the callers pass glyph indices, CIDs and UTF-16
    // units, which fit.
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

} // namespace

// Type0 Identity-H over a CIDFontType2 with the Identity CIDToGIDMap; W and
// ToUnicode list exactly the glyphs the texts used, each glyph its own
// advance (a surrogate pair's glyph too); objects added in a fixed order.
TEST(PdfExportFontComposite, Type0OverCIDFontType2) {
    COMPOSITE_OR_SKIP(font);
    ExportTest::Fixture f;
    std::vector<uint8_t> bytes;
    // Encoding is what records the used glyphs. The text has four characters in five UTF-16 units,
    // but "A" occurs twice, so three glyphs are expected.
    font->Encode(icu::UnicodeString(u"A\u00E9A\U0001D5A0"), bytes);
    // An odd size on purpose: the widths must come out in thousandths of an em whatever size the
    // font had before.
    font->SetSize(7);
    ASSERT_EQ(font->GetGlyphMap().size(), 3u);

    SystemCompositeFontsConverter(&f.context).Convert(*font);

    ASSERT_EQ(f.context.document->GetFonts().size(), 1u);
    const PDF::Font& registered = *f.context.document->GetFonts()[0];
    // The document registers the descendant's type, although the dictionary it points to is a
    // Type0 font.
    EXPECT_EQ(registered.GetType(), PDF::FontType::CIDFontType2);
    EXPECT_EQ(registered.GetName(), font->GetGlobalResourceID());
    EXPECT_EQ(registered.GetBaseFont(), font->GetName());
    Written w = written(*f.context.document, registered);
    ASSERT_TRUE(w.type0 && w.cidFont && w.widths && w.toUnicode && w.descriptor);
    EXPECT_EQ(show(w.type0->Get("Subtype", false, false)), "/Type0");
    EXPECT_EQ(show(w.type0->Get("Encoding", false, false)), "/Identity-H");
    EXPECT_EQ(show(w.type0->Get("BaseFont", false, false)), "/DejaVuSans");
    EXPECT_TRUE(PDF::ObjectCast<PDF::Reference>(w.type0->Get("DescendantFonts", false, false)));
    EXPECT_EQ(show(w.cidFont->Get("Subtype", false, false)), "/CIDFontType2");
    EXPECT_EQ(show(w.cidFont->Get("CIDToGIDMap", false, false)), "/Identity");
    EXPECT_EQ(show(w.cidFont->Get("CIDSystemInfo", false, false)), "<</Ordering (Identity)/Registry (Adobe)/Supplement 0>>");
    // Without DW a reader assumes 1000 for glyphs missing from W; the used glyphs are all listed,
    // so that default doesn't touch them.
    EXPECT_FALSE(w.cidFont->Get("DW", false, false));
    EXPECT_TRUE(w.descriptor->Get("FontFile2", false, false));
    EXPECT_TRUE(compressedOnWrite(*w.toUnicode));

    std::vector<uint16_t> glyphs;
    for (const auto& entry : font->GetGlyphMap())
        glyphs.push_back(entry.first);
    const int widthA = fontToolsAdvance(fontPath, u'A'), widthE = fontToolsAdvance(fontPath, 0xE9),
              widthMath = fontToolsAdvance(fontPath, 0x1D5A0);
    ASSERT_GT(widthMath, 0);
    // The map sorts by glyph index, which is the order the converter must write W in, whatever the
    // order of the text.
    std::map<uint16_t, int> expected{{static_cast<uint16_t>(font->GetGlyphIndex(u'A')), widthA},
                                     {static_cast<uint16_t>(font->GetGlyphIndex(u'\u00E9')), widthE}};
    for (uint16_t glyph : glyphs)
        expected.emplace(glyph, widthMath);
    // Builds the array as show() prints it: glyphs 36 and 171 with widths 684 and 615 would read
    // "[36 [684] 171 [615]]". Glyphs are listed singly, never merged into runs.
    std::string widths = "[";
    for (const auto& entry : expected)
        widths += (widths.size() > 1 ? " " : "") + std::to_string(entry.first) + " [" + std::to_string(entry.second) + "]";
    EXPECT_EQ(show(w.widths), widths + "]");

    for (const auto& entry : font->GetGlyphMap()) {
        std::string text;
        // Goes by UTF-16 units, not characters: U+1D5A0 becomes D835DDA0, the form a ToUnicode map
        // needs for characters beyond U+FFFF.
        for (int32_t i = 0; i < entry.second.length(); ++i)
            text += hex4(entry.second.charAt(i));
        EXPECT_NE(w.cmap.find("<" + hex4(entry.first) + "> <" + text + ">"), std::string::npos) << w.cmap;
    }
    EXPECT_NE(w.cmap.find("3 beginbfchar"), std::string::npos) << w.cmap;
    EXPECT_NE(w.cmap.find("/CMapName /Adobe-Identity-UCS"), std::string::npos) << w.cmap;

    // Object numbers show the order in which objects were added.
    const int program = numberOf(w.descriptor->Get("FontFile2", false, false)),
              descriptor = numberOf(w.cidFont->Get("FontDescriptor", false, false)),
              widthsArray = numberOf(w.cidFont->Get("W", false, false)),
              descendants = numberOf(w.type0->Get("DescendantFonts", false, false)),
              toUnicode = numberOf(w.type0->Get("ToUnicode", false, false)),
              type0 = numberOf(registered.GetObject(false));
    auto descendantArray = entryOf<PDF::Array>(*f.context.document, *w.type0, "DescendantFonts");
    const int cidFont = numberOf(descendantArray->Get(0, false));
    // Each object comes after those it refers to: the program before its descriptor, the CID font
    // after descriptor and widths, and the Type0 dictionary last.
    EXPECT_TRUE(program < descriptor && descriptor < widthsArray && widthsArray < cidFont && cidFont < descendants &&
                descendants < toUnicode && toUnicode < type0);
    // The conversion leaves the font at size 1000, where one unit is a thousandth of an em; the
    // earlier 7 isn't restored.
    EXPECT_EQ(font->GetSize(), 1000);
}

// A CID-keyed CFF program reads codes as CIDs: text, W and ToUnicode use
// each glyph's CID, which the copy's charset keeps apart from its index.
TEST(PdfExportFontComposite, CidKeyedCffUsesCids) {
    VYT_FONT_OR_SKIP(otf, "opentype/urw-base35/NimbusSans-Regular.otf");
    if (!VytTest::HaveFontTools())
        GTEST_SKIP() << "needs fontTools";
    const std::string path = VytTest::TempDir() + "/cid-keyed.otf";
    VytTest::CommandOutput("/usr/bin/python3 bench/make-cid-keyed-font '" + otf + "' '" + path + "' 2>&1");
    VytTest::EnsureLog();
    if (!CommonUtils::SystemService::GetProvider())
        VytTest::FakeSystemService::Install();
    auto font = std::dynamic_pointer_cast<ZRN::SystemCompositeFont>(ZRN::SystemFont::Create({path}));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetType(), ZRN::FontTypeCIDCFF);
    const int glyph = font->GetGlyphIndex(u'A');
    ASSERT_GT(glyph, 0);
    // The generated font gives glyph g the CID 2g + 1, which never equals g. Glyph 34 would have
    // CID 69 and be encoded as 00 45, so code that wrote the index instead would fail the checks
    // below.
    const int cid = 2 * glyph + 1;
    std::vector<uint8_t> bytes;
    font->Encode(icu::UnicodeString(u"A"), bytes);
    // A code is two bytes with the high byte first, as Identity-H expects.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{static_cast<uint8_t>(cid >> 8), static_cast<uint8_t>(cid)}));

    ExportTest::Fixture f;
    SystemCompositeFontsConverter(&f.context).Convert(*font);
    ASSERT_EQ(f.context.document->GetFonts().size(), 1u);
    EXPECT_EQ(f.context.document->GetFonts()[0]->GetType(), PDF::FontType::CIDFontType0);
    Written w = written(*f.context.document, *f.context.document->GetFonts()[0]);
    ASSERT_TRUE(w.cidFont && w.widths && w.descriptor);
    EXPECT_EQ(show(w.cidFont->Get("Subtype", false, false)), "/CIDFontType0");
    // CIDToGIDMap applies to TrueType descendants only; here the charset inside the CFF program
    // maps CIDs to glyphs.
    EXPECT_FALSE(w.cidFont->Get("CIDToGIDMap", false, false));
    auto program = entryOf<PDF::Stream>(*f.context.document, *w.descriptor, "FontFile3");
    ASSERT_TRUE(program);
    EXPECT_EQ(show(program->Get("Subtype", false, false)), "/CIDFontType0C");
    // W is keyed by the CID, while the width is looked up by character in the font file, so both
    // sides of the mapping are checked.
    EXPECT_EQ(show(w.widths), "[" + std::to_string(cid) + " [" + std::to_string(fontToolsAdvance(path, u'A')) + "]]");
    EXPECT_NE(w.cmap.find("<" + hex4(static_cast<unsigned>(cid)) + "> <0041>"), std::string::npos) << w.cmap;
}

// Nothing is encoded before the conversion, so the glyph map is empty. The font must still be
// written in full, with an empty W array and a complete ToUnicode map that has no bfchar block,
// not even one with a count of zero.
TEST(PdfExportFontComposite, NoUsedGlyphs) {
    COMPOSITE_OR_SKIP(font);
    ExportTest::Fixture f;
    SystemCompositeFontsConverter(&f.context).Convert(*font);
    ASSERT_EQ(f.context.document->GetFonts().size(), 1u);
    Written w = written(*f.context.document, *f.context.document->GetFonts()[0]);
    ASSERT_TRUE(w.widths && w.toUnicode);
    EXPECT_EQ(show(w.widths), "[]");
    EXPECT_EQ(w.cmap.find("bfchar"), std::string::npos) << w.cmap;
    EXPECT_NE(w.cmap.find("endcmap"), std::string::npos) << w.cmap;
}

// The dispatch writes system and PDF fonts by their writers and encoding
// instances not at all.
TEST(PdfExportFontDispatch, InstancesWriteNothing) {
    COMPOSITE_OR_SKIP(font);
    ExportTest::Fixture f;
    std::shared_ptr<ZRN::FontEncodingInstance> instance =
        ZRN::FontEncodingInstance::Create(font, ZRN::EncodingTable::Create("WinAnsiEncoding"));
    FontsConverter converter(&f.context, std::make_shared<ZRN::FontSerializationProperties>());
    // Counting table entries catches objects that were added without a font being registered.
    const size_t objects = f.context.document->GetCrossReferenceTable()->GetEntries().size();
    instance->Apply(converter);
    EXPECT_TRUE(f.context.document->GetFonts().empty());
    EXPECT_EQ(f.context.document->GetCrossReferenceTable()->GetEntries().size(), objects);
    // The same converter does write the font beneath the instance, so the empty result above comes
    // from the instance and not from the converter's state.
    font->Apply(converter);
    ASSERT_EQ(f.context.document->GetFonts().size(), 1u);
    EXPECT_EQ(f.context.document->GetFonts()[0]->GetType(), PDF::FontType::CIDFontType2);
}

// A font taken from a PDF is written by copying its dictionary, so it counts
// as embeddable even without a program; system fonts keep their own answer.
TEST(PdfExportFontDispatch, PdfFontsCanAlwaysBeEmbedded) {
    ZRN::FontSerializationProperties properties;
    VytTest::StubFont<ZRN::PDFSimpleFont> pdfFont;
    pdfFont.SetCanBeEmbedded(false);
    EXPECT_TRUE(properties.CanEmbed(pdfFont));
    // The font's own answer stays false: CanEmbed decides differently for PDF fonts but doesn't
    // change them.
    EXPECT_FALSE(pdfFont.CanBeEmbedded());
    VytTest::StubFont<ZRN::PDFCompositeFont> composite;
    composite.SetCanBeEmbedded(false);
    EXPECT_TRUE(properties.CanEmbed(composite));
    COMPOSITE_OR_SKIP(font);
    font->SetCanBeEmbedded(false);
    EXPECT_FALSE(properties.CanEmbed(*font));
}

// The driver writes each used font once, however many texts use it, and
// the saved file decodes the program to the font file.
TEST(PdfExportFontDispatch, DriverWritesEachUsedFontOnce) {
    COMPOSITE_OR_SKIP(font);
    ExportTest::Fixture f;
    for (int i = 0; i < 2; ++i) {
        std::shared_ptr<ZRN::Text> text = ZRN::Text::Create();
        ZRN::TextStyle style;
        // Both texts hold the same font object, so its used glyphs gather in one place and one
        // font is expected in the document.
        style.font = font;
        style.fontSize = 24;
        text->SetTextStyle(style, false);
        ZRN::PathStyle painting;
        painting.fillColor = f.black();
        text->SetPathStyle(painting);
        icu::UnicodeString shown(u"AVATAR");
        text->AppendText(&shown, 0);
        f.add(text);
    }
    ZRN::ConverterToPDFNew::DesignConverter exporter(1);
    std::shared_ptr<PDF::Document> document = exporter.Convert(*f.design);
    ASSERT_EQ(document->GetFonts().size(), 1u);
    Written w = written(*document, *document->GetFonts()[0]);
    ASSERT_TRUE(w.widths);
    // A W entry here takes two elements, the glyph and its width array. AVATAR has four different
    // letters, which makes eight; repeated letters and the second text add none.
    EXPECT_EQ(w.widths->GetSize(), 2 * 4); // A V T R
}
