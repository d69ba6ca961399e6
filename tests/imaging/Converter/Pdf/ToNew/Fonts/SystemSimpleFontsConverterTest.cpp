/*
 * Converts installed TrueType, OpenType and Type 1 fonts and checks the font dictionaries the
 * converter leaves in the PDF document. Each test opens a font, marks the characters it uses,
 * converts it against the fixture's context and then looks the result up by resource identifier.
 * The characters have to be added before the conversion, as they decide which encoding the font
 * gets and whether it splits into several instances. Where the glyph list or the font files are
 * not installed, the tests skip instead of failing.
 */
#include "../ExportTestSupport.h"
#include "../../../../FontManagement/FontTestSupport.h"

#include "common/FakeSystemService.h"
#include "imaging/Converter/Pdf/ToNew/Fonts/SystemSimpleFontsConverter.h"
#include "imaging/FontManagement/EncodingTable.h"
#include "imaging/FontManagement/FontEncodingInstance.h"
#include "imaging/FontManagement/SystemSimpleFont.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/Font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace ZRN;

namespace {

// Anything but a reference gives null, so a check through this helper also demands that the entry
// was written as an indirect object. A name or array placed directly in the dictionary comes back
// as null.
std::shared_ptr<PDF::Object> deref(const std::shared_ptr<PDF::Object>& value) {
    // References to output objects are bound to their indirect objects.
    return PDF::ObjectCast<PDF::Reference>(value) ? PDF::DocumentObject::Resolve(value) : nullptr;
}

std::string textOf(const std::shared_ptr<PDF::Object>& value) { return ExportTest::show(value); }

class PdfExportFontSimple : public ::testing::Test {
protected:
    void SetUp() override {
        VytTest::EnsureLog();
        // The provider is shared by the whole process, so one that is already in place is kept.
        if (!CommonUtils::SystemService::GetProvider())
            VytTest::FakeSystemService::Install();
        // A skip raised in SetUp keeps the test body from running, so the tests need no glyph list
        // check of their own.
        if (!VytTest::EnsureProcessGlyphList())
            GTEST_SKIP() << "the build's glyph list is missing";
    }

    // Null when the file gives no font or one of another class, so callers check before use.
    // Characters go in one UTF-16 unit at a time, which suits only text without surrogate pairs.
    static std::shared_ptr<SystemSimpleFont> open(const std::string& path, const std::u16string& used) {
        auto font = std::dynamic_pointer_cast<SystemSimpleFont>(SystemFont::Create({path}));
        if (font) {
            for (char16_t ch : used)
                font->AddUsedCharacter(ch);
        }
        return font;
    }

    // The font dictionary registered under the identifier, with its kind.
    std::shared_ptr<PDF::Dictionary> registered(const std::string& resourceId, PDF::FontType kind) {
        // An ASSERT cannot be used here, as it returns without a value. A missing entry is
        // therefore recorded by EXPECT and handed on as null, which the callers assert on.
        std::shared_ptr<PDF::Font> entry = f.context.document->FindFontByName(resourceId);
        EXPECT_TRUE(entry) << resourceId;
        if (!entry)
            return nullptr;
        EXPECT_EQ(kind, entry->GetType());
        return PDF::ObjectCast<PDF::Dictionary>(deref(entry->GetObject(false)));
    }

    ExportTest::Fixture f;
};

} // namespace

TEST_F(PdfExportFontSimple, EachKindOfProgramGivesOneFontWith256WidthsAndAStandardTableAsDifferences) {
    // The program column is the descriptor key that holds the font file: FontFile2 for TrueType,
    // FontFile for the .pfb, and FontFile3 for the .otf, which is still written as a Type 1 font.
    // The widths are those of A and B in thousandths of the em.
    const struct {
        const char* file;
        PDF::FontType kind;
        const char* subtype;
        const char* program;
        int widthA, widthB;
    } cases[] = {
        {"truetype/dejavu/DejaVuSans.ttf", PDF::FontType::TrueType, "/TrueType", "FontFile2", 684, 686},
        {"opentype/urw-base35/NimbusSans-Regular.otf", PDF::FontType::Type1, "/Type1", "FontFile3", 667, 667},
        {"X11/Type1/NimbusSans-Regular.pfb", PDF::FontType::Type1, "/Type1", "FontFile", 667, 667},
    };
    // Counts the fonts found, so a machine with just some of them still tests those and the skip
    // at the end needs all three to be absent.
    int tested = 0;
    for (const auto& c : cases) {
        const std::string path = VytTest::InstalledFont(c.file);
        if (path.empty())
            continue;
        ++tested;
        // A new document for each font keeps the lookup below from finding objects of the case
        // before. The converter reaches it through the context, so it has to be set first.
        f.context.document = PDF::Document::Create();
        f.context.document->Initialize();
        // Within StandardEncoding: quoteright is its code 39.
        auto font = open(path, u"AB\u2019");
        ASSERT_TRUE(font) << c.file;
        ConverterToPDFNew::SystemSimpleFontsConverter(&f.context).Convert(*font);
        // The codes checked below hold only under this table, so another choice ends the test
        // here.
        ASSERT_EQ("StandardEncoding", font->GetEncoding()->GetName()) << c.file;
        auto dictionary = registered(font->GetGlobalResourceID(), c.kind);
        ASSERT_TRUE(dictionary) << c.file;
        EXPECT_EQ("/Font", textOf(dictionary->Get("Type", false, false)));
        EXPECT_EQ(c.subtype, textOf(dictionary->Get("Subtype", false, false))) << c.file;
        EXPECT_EQ("0", textOf(dictionary->Get("FirstChar", false, false)));
        EXPECT_EQ("255", textOf(dictionary->Get("LastChar", false, false)));
        EXPECT_FALSE(dictionary->Has("ToUnicode", false));
        auto widths = PDF::ObjectCast<PDF::Array>(deref(dictionary->Get("Widths", false, false)));
        ASSERT_TRUE(widths) << c.file;
        // With FirstChar 0 and LastChar 255 the array needs 255 - 0 + 1 = 256 entries, and a code
        // is its own index: the width of A is entry 65.
        ASSERT_EQ(256, widths->GetSize());
        EXPECT_EQ(std::to_string(c.widthA), textOf(widths->Get('A', false))) << c.file;
        EXPECT_EQ(std::to_string(c.widthB), textOf(widths->Get('B', false))) << c.file;
        EXPECT_NE("0", textOf(widths->Get(39, false))) << c.file;
        // Unused codes of the table are measured too; codes it leaves empty
        // are 0.
        EXPECT_NE("0", textOf(widths->Get('z', false))) << c.file;
        EXPECT_EQ("0", textOf(widths->Get(0, false))) << c.file;

        // No base: every code the table maps is named.
        auto encoding = PDF::ObjectCast<PDF::Dictionary>(deref(dictionary->Get("Encoding", false, false)));
        ASSERT_TRUE(encoding) << c.file;
        EXPECT_FALSE(encoding->Has("BaseEncoding", false));
        EXPECT_EQ("/Encoding", textOf(encoding->Get("Type", false, false)));
        auto differences = PDF::ObjectCast<PDF::Array>(encoding->Get("Differences", false, false));
        ASSERT_TRUE(differences);
        const std::string listed = textOf(differences);
        // A result of 0 means the list starts with this text: the first mapped code is 32, and
        // names after a number take consecutive codes, so exclam is 33.
        EXPECT_EQ(0u, listed.find("[32 /space /exclam")) << listed;
        // The run fixes code 39 by its neighbours: ampersand is 38 and parenleft 40, so U+2019
        // sits between them.
        EXPECT_NE(std::string::npos, listed.find("/ampersand /quoteright /parenleft")) << listed;
        EXPECT_NE(std::string::npos, listed.find("/A /B /C")) << listed;

        auto descriptor = PDF::ObjectCast<PDF::Dictionary>(deref(dictionary->Get("FontDescriptor", false, false)));
        ASSERT_TRUE(descriptor) << c.file;
        EXPECT_TRUE(deref(descriptor->Get(c.program, false, false))) << c.file;
        // At size 1000 GetCharWidth answers in the units of the Widths array, which the next test
        // uses to compare the two directly.
        EXPECT_FLOAT_EQ(1000, font->GetSize());
    }
    if (tested == 0)
        GTEST_SKIP() << "no DejaVu or URW fonts installed";
}

TEST_F(PdfExportFontSimple, OtherTablesGiveTheirNameOrTheirDifferencesOverIt) {
    VYT_FONT_OR_SKIP(path, "truetype/dejavu/DejaVuSans.ttf");
    // Scaron is WinAnsi's alone: the name; ő and Ω are in no built-in
    // table: a table of the font's own over WinAnsi, codes from 0, written
    // without a base (Ω by the character, as DejaVu names it "Omega", which
    // the glyph list gives U+2126).
    const struct {
        // An expected value with a leading slash is the whole encoding name; one with a bracket is
        // only the start of the Differences list. In the last case the two characters take codes 0
        // and 1, in the order they were added.
        std::u16string text;
        std::string encoding;
    } cases[] = {
        {u"\u0160a", "/WinAnsiEncoding"},
        // The Euro sign is no MacRomanEncoding character for readers.
        {u"\u00C4\u20AC", "/WinAnsiEncoding"},
        {u"\u0151\u03A9", "[0 /ohungarumlaut /uni03A9 "},
    };
    for (const auto& c : cases) {
        // A document of its own: both fonts have the file's identifier.
        f.context.document = PDF::Document::Create();
        f.context.document->Initialize();
        auto font = open(path, c.text);
        ConverterToPDFNew::SystemSimpleFontsConverter(&f.context).Convert(*font);
        auto dictionary = registered(font->GetGlobalResourceID(), PDF::FontType::TrueType);
        ASSERT_TRUE(dictionary);
        std::shared_ptr<PDF::Object> encoding = dictionary->Get("Encoding", false, false);
        // A predefined encoding is a plain name, for which deref gives null, and goes to the else
        // branch. The inner variable hides the font's dictionary only within this statement;
        // Widths below is read from the outer one.
        if (auto dictionary = PDF::ObjectCast<PDF::Dictionary>(deref(encoding))) {
            EXPECT_FALSE(dictionary->Has("BaseEncoding", false));
            EXPECT_EQ(0u, textOf(dictionary->Get("Differences", false, false)).find(c.encoding))
                << textOf(dictionary);
        } else {
            EXPECT_EQ(c.encoding, textOf(encoding));
        }
        auto widths = PDF::ObjectCast<PDF::Array>(deref(dictionary->Get("Widths", false, false)));
        ASSERT_TRUE(widths);
        std::vector<uint8_t> codes;
        // The false says that the text is not taken as null-terminated. The string only borrows
        // the characters of the case, which outlive the call.
        font->Encode(icu::UnicodeString(false, c.text.data(), static_cast<int32_t>(c.text.size())), codes);
        ASSERT_EQ(c.text.size(), codes.size());
        // Each encoded byte must lead to its own character's width, rounded to a whole number as
        // in Widths. This ties the codes used for writing text to the array a reader looks in.
        for (size_t i = 0; i < codes.size(); ++i)
            EXPECT_EQ(std::to_string(static_cast<int>(std::round(font->GetCharWidth(c.text[i])))),
                      textOf(widths->Get(codes[i], false)));
    }
}

TEST_F(PdfExportFontSimple, Over256CharactersGiveAFontPerInstanceOverOneDescriptor) {
    VYT_FONT_OR_SKIP(path, "truetype/dejavu/DejaVuSans.ttf");
    std::u16string used;
    // Leaves out the control codes 0x7F to 0xA0. That gives 94 characters up to 0x7E and 206 from
    // 0xA1 on, ending at U+016E: 300 in all, more than one single-byte font can address.
    for (char16_t ch = 0x21; used.size() < 300; ++ch) {
        if (ch != 0x7F && !(ch >= 0x80 && ch < 0xA1))
            used += ch;
    }
    auto font = open(path, used);
    ConverterToPDFNew::SystemSimpleFontsConverter(&f.context).Convert(*font);
    std::vector<std::shared_ptr<FontEncodingInstance>> instances;
    font->GetEncodingInstances(instances);
    ASSERT_EQ(2u, instances.size());
    // A split font has no entry under its own identifier; just the instances are registered.
    EXPECT_FALSE(f.context.document->FindFontByName(font->GetGlobalResourceID()));
    auto first = registered(instances[0]->GetGlobalResourceID(), PDF::FontType::TrueType);
    auto second = registered(instances[1]->GetGlobalResourceID(), PDF::FontType::TrueType);
    ASSERT_TRUE(first && second);
    // Compares object numbers, so equal means one shared object and not merely equal contents.
    auto numberOf = [](const std::shared_ptr<PDF::Object>& value) {
        auto reference = PDF::ObjectCast<PDF::Reference>(value);
        return reference ? reference->GetNumber() : -1;
    };
    EXPECT_EQ(numberOf(first->Get("FontDescriptor", false, false)), numberOf(second->Get("FontDescriptor", false, false)));
    EXPECT_NE(numberOf(first->Get("Widths", false, false)), numberOf(second->Get("Widths", false, false)));
    // Different numbers alone could still be two copies of the same data, so the contents are
    // compared as well.
    EXPECT_NE(textOf(deref(first->Get("Widths", false, false))), textOf(deref(second->Get("Widths", false, false))));
    EXPECT_NE(textOf(deref(first->Get("Encoding", false, false))), textOf(deref(second->Get("Encoding", false, false))));
    EXPECT_FALSE(instances[1]->CanBeEmbedded());
    // Text writing reaches the instances through the characters.
    EXPECT_EQ(instances[0], font->GetFontForCharacter(used.front()));
    // The first character falls in the first instance, and the 300th, beyond the 256 codes of one
    // font, in the second.
    EXPECT_EQ(instances[1], font->GetFontForCharacter(used.back()));
    EXPECT_FLOAT_EQ(1000, font->GetSize());
}
