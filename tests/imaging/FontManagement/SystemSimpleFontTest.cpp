/*
 * Follows characters from use to bytes for fonts made by SystemFont::Create, which returns a
 * simple or a composite font depending on the file. For a simple font the tests add used
 * characters, call PrepareEncodings, and then look at the table chosen or at the views the font
 * was split into. Composite fonts need no such preparation: Encode writes glyph indices and
 * records the text behind them. Prepare must run before the fonts are created, as it sets up the
 * log, the system service and the glyph list for the process.
 */
#include "FontTestSupport.h"

#include "common/FakeSystemService.h"
#include "imaging/FontManagement/EncodingTable.h"
#include "imaging/FontManagement/FontEncodingInstance.h"
#include "imaging/FontManagement/SystemCompositeFont.h"
#include "imaging/FontManagement/SystemSimpleFont.h"

#include <gtest/gtest.h>

using namespace ZRN;

namespace {

void Prepare() {
    VytTest::EnsureLog();
    // Installs the fake service only when no provider is set, so repeated calls from several tests
    // leave the existing one in place.
    if (!CommonUtils::SystemService::GetProvider())
        VytTest::FakeSystemService::Install();
    VytTest::EnsureProcessGlyphList();
}

std::shared_ptr<SystemSimpleFont> OpenSimple(const std::string& path) {
    Prepare();
    // The cast gives null when Create returned another kind of font, so a caller has to check the
    // result before using it.
    return std::dynamic_pointer_cast<SystemSimpleFont>(SystemFont::Create({path}));
}

// Hands over UTF-16 units one at a time, so the strings used with it should stay within the Basic
// Multilingual Plane; a surrogate pair would arrive as two characters.
void Use(Font& font, const std::u16string& characters) {
    for (char16_t ch : characters)
        font.AddUsedCharacter(ch);
}

// Copies by length, since an ICU buffer need not end in a zero, and gives a type that compares
// directly with u"" literals.
std::u16string U(const icu::UnicodeString& text) {
    return std::u16string(text.getBuffer(), static_cast<size_t>(text.length()));
}

} // namespace

TEST(SystemSimpleFontCreate, PicksTheKindFromTheFace) {
    Prepare();
    struct Case {
        const char* font;
        bool composite;
        int32_t type;
    };
    const Case cases[] = {
        {"truetype/dejavu/DejaVuSans.ttf", false, FontTypeTrueType},
        {"opentype/urw-base35/NimbusSans-Regular.otf", false, FontTypeCFF},
        {"X11/Type1/NimbusSans-Regular.pfb", false, FontTypeType1},
    };
    // Fonts that are not installed are passed over. The listed ones all expect a simple font; the
    // composite kind is covered after the loop with a copy that has no glyph names.
    for (const Case& c : cases) {
        std::string path = VytTest::InstalledFont(c.font);
        if (path.empty())
            continue;
        std::shared_ptr<SystemFont> font = SystemFont::Create({path});
        EXPECT_EQ(std::dynamic_pointer_cast<SystemCompositeFont>(font) != nullptr, c.composite) << c.font;
        EXPECT_EQ(font->GetType(), c.type) << c.font;
        EXPECT_EQ(font->GetFontFiles(), std::vector<std::string>{path});
    }
    std::string unnamed = VytTest::FontWithoutGlyphNames(VytTest::InstalledFont("truetype/dejavu/DejaVuSans.ttf"));
    if (!unnamed.empty()) {
        std::shared_ptr<SystemFont> font = SystemFont::Create({unnamed});
        EXPECT_TRUE(std::dynamic_pointer_cast<SystemCompositeFont>(font));
        EXPECT_EQ(font->GetType(), FontTypeCIDTrueType);
    }
    EXPECT_THROW(SystemFont::Create({}), std::exception);
    try {
        SystemFont::Create({VytTest::TempDir() + "/missing.ttf"});
        ADD_FAILURE();
    } catch (const std::exception& e) {
        // The text of what() must hold the cause and also the function it passed through, so both
        // parts are looked for.
        EXPECT_NE(std::string(e.what()).find("Can't create TF_Face"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("ZRN::SystemFont::Create"), std::string::npos);
    }
}

TEST(SystemSimpleFontEncodings, ChoosesTheFirstBuiltInTableThatEncodesAll) {
    VYT_FONT_OR_SKIP(path, "truetype/dejavu/DejaVuSans.ttf");
    std::shared_ptr<SystemSimpleFont> font = OpenSimple(path);
    ASSERT_TRUE(font);
    // The tables are tried in the order Standard, MacRoman, WinAnsi. U+03A9 rules out the first,
    // U+0160 the first two, and an empty set rules out none, so it gets StandardEncoding.
    const std::pair<std::u16string, const char*> cases[] = {
        {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ ", "StandardEncoding"},
        {u"", "StandardEncoding"},
        {u"A\u03A9", "MacRomanEncoding"},
        {u"A\u0160", "WinAnsiEncoding"},
    };
    for (const auto& c : cases) {
        // Used characters add up across calls, so without this a later case would also have to
        // encode the characters of the earlier ones.
        font->ClearUsedCharacters();
        Use(*font, c.first);
        font->PrepareEncodings();
        ASSERT_TRUE(font->GetEncoding());
        EXPECT_EQ(font->GetEncoding()->GetName(), c.second);
        EXPECT_FALSE(font->GetEncoding()->HasDifferences());
    }
    // Clearing also drops the chosen table; there is no encoding again until PrepareEncodings
    // runs.
    font->ClearUsedCharacters();
    EXPECT_FALSE(font->GetEncoding());
}

TEST(SystemSimpleFontEncodings, OwnTableNamesTheFontsGlyphsAndNotdefForMissingOnes) {
    VYT_FONT_OR_SKIP(path, "truetype/dejavu/DejaVuSans.ttf");
    std::shared_ptr<SystemSimpleFont> font = OpenSimple(path);
    // No built-in table covers these three together, so the font builds its own with codes from 0.
    // U+4E00 has no glyph in the font but still takes code 2, under the name .notdef.
    Use(*font, u"Z\u0151\u4E00");
    font->PrepareEncodings();
    const std::shared_ptr<EncodingTable>& table = font->GetEncoding();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->GetDifferences(),
              (std::map<uint8_t, std::string>{{0, "Z"}, {1, "ohungarumlaut"}, {2, ".notdef"}}));
    EXPECT_NE(VytTest::LogText().find("Can't obtain glyph of 4e00 from [DejaVuSans]"), std::string::npos);
    std::vector<uint8_t> bytes;
    // The text is in another order than the codes: U+0151 has code 1, Z has 0 and U+4E00 has 2,
    // which gives the bytes 1, 0, 2.
    font->Encode(icu::UnicodeString(u"\u0151Z\u4E00"), bytes);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0, 2}));
    EXPECT_EQ(U(font->Decode({0, 1})), u"Z\u0151");
}

TEST(SystemSimpleFontEncodings, MoreThan256CharactersSplitIntoFontViews) {
    VYT_FONT_OR_SKIP(path, "truetype/dejavu/DejaVuSans.ttf");
    std::shared_ptr<SystemSimpleFont> font = OpenSimple(path);
    std::u16string characters;
    // 0x100 to 0x1FF are 256 characters, exactly as many as one-byte codes can tell apart, so this
    // is the largest set that still fits one table.
    for (char16_t ch = 0x100; ch < 0x100 + 256; ++ch)
        characters += ch;
    Use(*font, characters);
    font->PrepareEncodings();
    // Starts with a null entry to show that GetEncodingInstances clears the vector even when there
    // are no views to return.
    std::vector<std::shared_ptr<FontEncodingInstance>> instances{nullptr};
    font->GetEncodingInstances(instances);
    EXPECT_TRUE(instances.empty());
    EXPECT_TRUE(font->GetEncoding());
    EXPECT_EQ(font->GetFontForCharacter(0x100), font);

    // The 257th character forces the split. The font then has no encoding of its own, and text
    // must be encoded through the view that GetFontForCharacter returns.
    font->AddUsedCharacter(0x400);
    font->PrepareEncodings();
    font->GetEncodingInstances(instances);
    ASSERT_EQ(instances.size(), 2u);
    EXPECT_FALSE(font->GetEncoding());
    EXPECT_NE(instances[0]->GetGlobalResourceID(), instances[1]->GetGlobalResourceID());
    EXPECT_EQ(font->GetFontForCharacter(0x100), instances[0]);
    EXPECT_EQ(font->GetFontForCharacter(0x400), instances[1]);
    // A was not added as used, so no view holds it and the font itself comes back.
    EXPECT_EQ(font->GetFontForCharacter(u'A'), font);
    std::vector<uint8_t> bytes;
    instances[1]->Encode(icu::UnicodeString(u"\u0400"), bytes);
    // Codes start again in each view: U+0400 is the first character of the second one and gets 0.
    EXPECT_EQ(bytes, std::vector<uint8_t>{0});
}

TEST(SystemCompositeFontEncode, GlyphIndicesBigEndianWithTheirText) {
    VYT_FONT_OR_SKIP(path, "truetype/dejavu/DejaVuSans.ttf");
    std::string unnamed = VytTest::FontWithoutGlyphNames(path);
    if (unnamed.empty())
        GTEST_SKIP() << "fontTools missing";
    Prepare();
    std::shared_ptr<SystemCompositeFont> font =
        std::dynamic_pointer_cast<SystemCompositeFont>(SystemFont::Create({unnamed}));
    ASSERT_TRUE(font);
    // The two bytes put in beforehand must be gone afterwards; a result of six bytes would mean
    // that Encode appended.
    std::vector<uint8_t> bytes{9, 9};
    font->Encode(icu::UnicodeString(u"AB"), bytes);
    ASSERT_EQ(bytes.size(), 4u);
    // Each glyph index takes two bytes, high byte first: 0x01 and 0x24 stand for 1 * 256 + 36 =
    // 292.
    uint16_t a = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]), b = static_cast<uint16_t>(bytes[2] << 8 | bytes[3]);
    EXPECT_EQ(a, font->GetGlyphIndex(u'A'));
    EXPECT_EQ(b, font->GetGlyphIndex(u'B'));
    EXPECT_EQ(U(font->GetGlyphMap().at(a)), u"A");
    EXPECT_EQ(U(font->GetGlyphMap().at(b)), u"B");
    // Bytes of a composite font do not decode back to text here; the way back from glyph to text
    // is the glyph map, which ClearUsedCharacters empties.
    EXPECT_EQ(U(font->Decode(bytes)), u"");
    font->ClearUsedCharacters();
    EXPECT_TRUE(font->GetGlyphMap().empty());
}

// A copy of DejaVu Sans without glyph names whose first charmap is Mac Roman,
// and the Unicode cmap's glyph indices of A, é and U+1D5A0, from fontTools.
TEST(SystemCompositeFontEncode, UsesTheUnicodeGlyphsWhateverCharmapWasUsedLast) {
    VYT_FONT_OR_SKIP(path, "truetype/dejavu/DejaVuSans.ttf");
    if (!VytTest::HaveFontTools())
        GTEST_SKIP() << "fontTools missing";
    Prepare();
    std::string copy = VytTest::TempDir() + "/macfirst.ttf";
    // Post format 3 drops the glyph names, and the Unicode platform's tables (0) are removed. The
    // sort key is false for platform 1, which puts the Mac table first. The indices are printed
    // from the saved copy, so they describe the file the test opens.
    std::string expected = VytTest::CommandOutput(
        "/usr/bin/python3 -c 'import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
        "f[\"post\"].formatType = 3.0; "
        "f[\"cmap\"].tables = [t for t in f[\"cmap\"].tables if t.platformID != 0]; "
        "f[\"cmap\"].tables.sort(key=lambda t: (t.platformID != 1, t.platformID, t.platEncID)); "
        "f.save(sys.argv[2]); g = TTFont(sys.argv[2]); c = g.getBestCmap(); "
        "print(g[\"cmap\"].tables[0].platformID, *[g.getGlyphID(c[x]) for x in (0x41, 0xE9, 0x1D5A0)])' '" +
        path + "' '" + copy + "'");
    std::istringstream numbers(expected);
    // The -1 stays if the script printed nothing, so the assertion below fails before the zero
    // glyph numbers can be taken for real ones.
    int firstPlatform = -1, glyphA = 0, glyphE = 0, glyphMath = 0;
    numbers >> firstPlatform >> glyphA >> glyphE >> glyphMath;
    ASSERT_EQ(firstPlatform, 1) << expected;

    std::shared_ptr<SystemCompositeFont> font =
        std::dynamic_pointer_cast<SystemCompositeFont>(SystemFont::Create({copy}));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetGlyphIndex(u'\u4E00'), 0); // leaves the Mac Roman charmap selected
    std::vector<uint8_t> bytes;
    font->Encode(icu::UnicodeString(u"A\u00E9"), bytes);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{static_cast<uint8_t>(glyphA >> 8), static_cast<uint8_t>(glyphA),
                                           static_cast<uint8_t>(glyphE >> 8), static_cast<uint8_t>(glyphE)}));
    // U+1D5A0 is two UTF-16 units but one character, so Encode must join the pair and write a
    // single index of two bytes.
    font->Encode(icu::UnicodeString(u"\U0001D5A0"), bytes);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{static_cast<uint8_t>(glyphMath >> 8), static_cast<uint8_t>(glyphMath)}));
    EXPECT_EQ(U(font->GetGlyphMap().at(static_cast<uint16_t>(glyphMath))), u"\U0001D5A0");
    // A character without a glyph is logged and left out.
    font->Encode(icu::UnicodeString(u"\u4E00A"), bytes);
    EXPECT_EQ(bytes.size(), 2u);
    EXPECT_NE(VytTest::LogText().find("Can't obtain glyph of 4e00 from [DejaVuSans]"), std::string::npos);
}
