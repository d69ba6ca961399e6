/*
 * Checks the answers of a resolve context that is given nothing but a font manager, then runs the
 * resolver with it on text holding a kerning tag. Lookups of variables, fonts and colours come
 * back empty instead of failing, and the resolver still splits the text at the tag and applies it.
 */
#include "TestSupport.h"
#include "TextTestFont.h"

#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/Text/LocalResolveContext.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextResolver.h"

#include <gtest/gtest.h>

using namespace ZRN;

TEST(TextResolverLocalContext, AnswersAndResolution) {
    VytTest::EnsureLog();
    auto fonts = FontManager::Create();
    LocalResolveContext context(fonts);
    EXPECT_FALSE(context.IsPrintable());
    EXPECT_TRUE(context.ResolveVariables());
    EXPECT_TRUE(context.GetVariableValue(u"x").isEmpty());
    EXPECT_TRUE(context.GetFontName("DejaVu Sans", false, true, true, false).empty());
    EXPECT_FALSE(context.GetColorManager());
    EXPECT_EQ(context.GetFontManager(), fonts);
    EXPECT_FALSE(context.GetColorByIndex(3).GetColorSpace());
    EXPECT_FALSE(context.GetColorByName("Red").GetColorSpace());

    // Kerning tags of flat text act; the font of the flat text stays.
    auto font = VytTest::TextTestFont::Create();
    auto div = TextDiv::Create();
    auto paragraph = TextParagraph::Create();
    auto line = TextLine::Create();
    auto range = TextRange::Create();
    range->SetText(u"a<K 50>bc");
    range->GetStyleParameters().font = font;
    range->GetStyleParameters().fontSize = 12;
    line->AddChild(range);
    paragraph->AddChild(line);
    div->AddChild(paragraph);
    // Resolve is given no context, so the resolver works through this pointer and the context must
    // outlive it.
    TextResolver resolver(&context);
    auto result = resolver.Resolve(*div, true);
    const auto& units = result->GetChildren()[0]->GetChildren()[0]->GetChildren();
    // The tag cuts the range in two, "a" and "bc", and its own text is gone. ASSERT ends the test
    // here on another count, before units[1] could be read out of bounds.
    ASSERT_EQ(units.size(), 2u);
    auto second = std::static_pointer_cast<TextRange>(units[1]);
    EXPECT_EQ(second->GetUnicodeText(), icu::UnicodeString(u"bc"));
    EXPECT_FLOAT_EQ(second->GetStyleParameters().kerning, 0.25f);
    EXPECT_EQ(second->GetStyleParameters().font, font);
}
