/*
 * Exercises what the font base class does by itself, through a stub whose abstract operations give
 * fixed answers, so no font file is needed. Tests set protected fields through the stub and read
 * the outcome back through the public getters. The last test leaves the stub for the static
 * FreeType handle, which must stay the same from call to call.
 */
#include "FontTestSupport.h"

#include "common/Exception.h"

#include <gtest/gtest.h>

using namespace ZRN;
using VytTest::StubFont;

namespace {

using TestFont = StubFont<Font>;

std::shared_ptr<TestFont> MakeFont() {
    return std::make_shared<TestFont>();
}

} // namespace

TEST(FontBase, SubtypeNamesAndCompositeKinds) {
    // Numbers outside 1 to 6 must give an empty name instead of failing; 0, 7 and -1 lie on both
    // sides of that range.
    const std::vector<std::pair<int32_t, std::string>> names = {
        {0, ""}, {1, "Type1"}, {2, "TrueType"}, {3, "OpenType"}, {4, "Type3"},
        {5, "CIDType1"}, {6, "CIDTrueType"}, {7, ""}, {-1, ""}};
    auto font = MakeFont();
    for (const auto& [subtype, name] : names) {
        font->SetKind(0, subtype, false);
        EXPECT_EQ(font->GetSubtypeName(), name) << subtype;
    }

    struct Case {
        int32_t type;
        bool cidKeyed;
        bool composite;
    };
    // Types 4 and 5 are composite by themselves, and the CID-keyed flag makes the others composite
    // too: type 1 gives false without the flag and true with it.
    const Case cases[] = {{0, false, false}, {1, false, false}, {2, false, false}, {3, false, false},
                          {4, false, true},  {5, false, true},  {1, true, true},   {0, true, true}};
    for (const Case& c : cases) {
        font->SetKind(c.type, 0, c.cidKeyed);
        EXPECT_EQ(font->IsComposite(), c.composite) << c.type << " " << c.cidKeyed;
    }
}

TEST(FontBase, SizeUsedCharactersAndIdentifier) {
    auto font = MakeFont();
    font->SetSize(12);
    // Zero and negative sizes are ignored, so the 12 set before must survive both calls.
    for (float ignored : {0.0f, -3.0f})
        font->SetSize(ignored);
    EXPECT_EQ(font->GetSize(), 12.0f);

    EXPECT_FALSE(font->HasUsedCharacters());
    font->AddUsedCharacter(u'A');
    // The repeated A must not count twice, as used characters form a set.
    font->AddUsedCharacter(u'A');
    font->AddUsedCharacter(u'\u20AC');
    EXPECT_EQ(font->GetUsedCharacters(), (std::set<char16_t>{u'A', u'\u20AC'}));
    font->ClearUsedCharacters();
    EXPECT_FALSE(font->HasUsedCharacters());

    // No class below computes one: the bare prefix.
    EXPECT_EQ(font->GetGlobalResourceID(), "_");
    EXPECT_EQ(font->GetFontForCharacter(u'x'), font);
    // The bounding box is the font box.
    Rect box = font->GetBoundingBox();
    // These numbers are the stub's fixed answer from GetFontBBox.
    EXPECT_EQ(std::vector<float>({box.x0, box.y0, box.x1, box.y1}), std::vector<float>({1, 2, 3, 4}));
}

TEST(FontBase, CopyTakesNamesKindsAndFlagsOnly) {
    auto source = MakeFont();
    source->SetName("Source-Bold");
    source->SetFamilyName("Source");
    source->SetKind(5, 6, true);
    source->SetBold(true);
    source->SetItalic(true);
    source->SetCanBeEmbedded(false);
    source->SetFixedLineSpacing(true);
    source->SetSize(30);
    source->AddUsedCharacter(u'S');

    auto target = MakeFont();
    // The target starts with a size and a used character that differ from the source's 30 and S,
    // so a copy that overwrote them would show.
    target->SetSize(8);
    target->AddUsedCharacter(u'T');
    target->copyContentFrom(source.get(), false);

    EXPECT_EQ(target->GetName(), "Source-Bold");
    EXPECT_EQ(target->GetPostScriptName(), "Source-Bold");
    EXPECT_EQ(target->GetFamilyName(), "Source");
    EXPECT_EQ(target->GetType(), 5);
    EXPECT_EQ(target->GetSubtypeName(), "CIDTrueType");
    EXPECT_TRUE(target->IsCIDKeyed());
    EXPECT_TRUE(target->IsBold());
    EXPECT_TRUE(target->IsItalic());
    EXPECT_FALSE(target->CanBeEmbedded());
    EXPECT_TRUE(target->HasFixedLineSpacing());
    EXPECT_TRUE(target->HasFace());
    EXPECT_EQ(target->GetSize(), 8.0f);
    EXPECT_EQ(target->GetUsedCharacters(), std::set<char16_t>{u'T'});

    // Hands the getter's own result back to the setter: the text must survive being assigned to
    // itself.
    target->SetFamilyName(target->GetFamilyName());
    EXPECT_EQ(target->GetFamilyName(), "Source");
}

TEST(FontBase, OneFreeTypeLibraryAndSharedSelf) {
    FT_Library library = Font::GetFreeTypeLibrary();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(Font::GetFreeTypeLibrary(), library);

    // A font on the stack has no shared owner, so there is no shared pointer to give out and the
    // call must throw.
    TestFont unshared;
    EXPECT_THROW(unshared.SharedFromThis(), CommonUtils::Exception);
}
