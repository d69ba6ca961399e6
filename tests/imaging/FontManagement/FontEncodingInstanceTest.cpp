/*
 * Checks the pairing of a font with an encoding table: the font answers questions about names,
 * metrics and size, the table turns text into codes and back, and the pair has an identifier of
 * its own. The fixture loads the glyph list and opens DejaVu Sans, or skips the test. An instance
 * does not keep its font alive, so whoever uses it must hold the font as well, as the fixture's
 * member does here.
 */
#include "FontTestSupport.h"

#include "common/Exception.h"
#include "imaging/FontManagement/EncodingTable.h"
#include "imaging/FontManagement/FontEncodingInstance.h"

#include <gtest/gtest.h>

#include <regex>

using namespace ZRN;
using VytTest::TestSystemFont;

namespace {

class FontEncodingInstanceTest : public ::testing::Test {
protected:
    // A skip here also keeps the test body from running, so the tests use path and font without
    // checking them again.
    void SetUp() override {
        if (!VytTest::EnsureProcessGlyphList())
            GTEST_SKIP() << "the build's resources/cmap/AdobeGlyphList.txt is missing";
        path = VytTest::InstalledFont("truetype/dejavu/DejaVuSans.ttf");
        if (path.empty())
            GTEST_SKIP() << "font not installed: /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        font = TestSystemFont::Open({path});
    }
    std::string path;
    std::shared_ptr<TestSystemFont> font;
};

} // namespace

TEST_F(FontEncodingInstanceTest, EachTableItsOwnIdentifier) {
    auto winAnsi = FontEncodingInstance::Create(font, EncodingTable::Create("WinAnsiEncoding"));
    auto macRoman = FontEncodingInstance::Create(font, EncodingTable::Create("MacRomanEncoding"));
    const std::string id = winAnsi->GetGlobalResourceID();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{32}"))) << id;
    EXPECT_NE(macRoman->GetGlobalResourceID(), id);
    // The first character of the font's identifier is a prefix; it is cut off so that the prefix
    // alone cannot make the two differ.
    EXPECT_NE(id, font->GetGlobalResourceID().substr(1));

    // Even with false for sharing, the clone keeps the font, the table and therefore the
    // identifier of the original.
    auto clone = BaseObject::CloneAs<FontEncodingInstance>(*winAnsi, false);
    EXPECT_EQ(clone->GetGlobalResourceID(), id);
    EXPECT_EQ(clone->GetEncodingTable(), winAnsi->GetEncodingTable());
    EXPECT_EQ(clone->GetFont(), font);

    // Equal tables, equal identifiers; a difference makes another one.
    EXPECT_EQ(FontEncodingInstance::Create(font, EncodingTable::Create("WinAnsiEncoding"))->GetGlobalResourceID(), id);
    auto changed = EncodingTable::Create("WinAnsiEncoding");
    // One changed code is enough to give the table, and so the instance, another identity.
    changed->SetDifference(1, "Euro");
    EXPECT_NE(FontEncodingInstance::Create(font, changed)->GetGlobalResourceID(), id);
}

TEST_F(FontEncodingInstanceTest, FontQuestionsGoToTheFontCodesToTheTable) {
    auto table = EncodingTable::Create("MacRomanEncoding");
    auto instance = FontEncodingInstance::Create(font, table);
    EXPECT_EQ(instance->GetName(), "DejaVuSans");
    EXPECT_EQ(instance->GetPostScriptName(), "DejaVuSans");
    EXPECT_EQ(instance->GetSubtypeName(), "TrueType");
    // Family and style setters have no effect on an instance: the getters below still give the
    // font's values.
    instance->SetFamilyName("Other");
    instance->SetBold(true);
    instance->SetItalic(true);
    EXPECT_EQ(instance->GetFamilyName(), "DejaVu Sans");
    EXPECT_FALSE(instance->IsBold());
    EXPECT_FALSE(instance->IsItalic());

    // Unlike the style, the size is passed on to the font, so setting it here changes the font for
    // its other users too.
    instance->SetSize(12);
    EXPECT_EQ(font->GetSize(), 12.0f);
    EXPECT_EQ(instance->GetSize(), 12.0f);
    EXPECT_EQ(instance->GetCharWidth(u'A'), font->GetCharWidth(u'A'));
    EXPECT_EQ(instance->GetPairKerning(u'A', u'V'), font->GetPairKerning(u'A', u'V'));
    Rect box = instance->GetBoundingBox(), fontBox = font->GetFontBBox();
    EXPECT_EQ(box.y1, fontBox.y1);

    std::vector<uint8_t> codes;
    instance->Encode(icu::UnicodeString(u"\u00C4\u00A4"), codes);
    // In this Mac Roman table 128 is A with dieresis and 219 is the currency sign U+00A4, not the
    // euro sign that later Mac OS sets have there.
    EXPECT_EQ(codes, (std::vector<uint8_t>{128, 219}));
    icu::UnicodeString text = instance->Decode({128, 219});
    EXPECT_EQ(std::u16string(text.getBuffer(), text.length()), u"\u00C4\u00A4");
    // Used characters are the instance's own.
    instance->AddUsedCharacter(u'A');
    EXPECT_FALSE(font->HasUsedCharacters());
}

TEST_F(FontEncodingInstanceTest, NeverCIDKeyedButCompositeWithItsFont) {
    // Without glyph names the font opens as CID TrueType. The instance takes over that type and
    // the composite answer, but still denies being CID-keyed.
    std::string copy = VytTest::FontWithoutGlyphNames(path);
    if (copy.empty())
        GTEST_SKIP() << "fontTools (python3-fonttools) is needed to make the fixture";
    auto unnamed = TestSystemFont::Open({copy});
    auto instance = FontEncodingInstance::Create(unnamed, EncodingTable::Create("WinAnsiEncoding"));
    EXPECT_FALSE(instance->IsCIDKeyed());
    EXPECT_EQ(instance->GetType(), FontTypeCIDTrueType);
    EXPECT_TRUE(instance->IsComposite());
    // The same encoding over the font with glyph names is not composite, so the answer depends on
    // the font and not on the table.
    EXPECT_FALSE(FontEncodingInstance::Create(font, EncodingTable::Create("WinAnsiEncoding"))->IsComposite());
}

TEST_F(FontEncodingInstanceTest, AnInstanceOutlivingItsFontFailsCleanly) {
    auto instance = FontEncodingInstance::Create(font, EncodingTable::Create("WinAnsiEncoding"));
    const std::string id = instance->GetGlobalResourceID();
    // The fixture held the last owning reference, so this destroys the font while the instance
    // lives on.
    font.reset();
    const std::vector<std::function<void()>> calls = {
        [&] { instance->GetName(); },
        [&] { instance->GetCharWidth(u'A'); },
        [&] { instance->SetSize(10); },
        [&] { instance->Clone(false); },
    };
    // Each call gets its own try block, so that the first exception does not hide the calls after
    // it. Cloning is among them, as a copy needs the font too.
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "a call reached a font that is gone";
        } catch (const CommonUtils::Exception& e) {
            EXPECT_EQ(e.getMessageUtf8(), "Font of encoding instance no longer exists");
        }
    }
    // What is the instance's own still answers.
    EXPECT_EQ(instance->GetGlobalResourceID(), id);
    std::vector<uint8_t> codes;
    instance->Encode(icu::UnicodeString(u"A"), codes);
    // The code for A comes from the table alone, without the font.
    EXPECT_EQ(codes, std::vector<uint8_t>{65});
}
