/*
 * Checks the answers that a resolve context gives about variables, colours and fonts. A fresh
 * context has empty answers for all of them. Colours and fonts are then looked up through a
 * manager that the test sets on the context, and a failed lookup gives an empty colour or an empty
 * id instead of an error.
 */
#include "ColorProcessorTestSupport.h"

#include "common/FakeSystemService.h"
#include "common/System/SystemService.h"

#include "imaging/FontManagement/Font.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Processor/ResolveContext.h"
#include "tests/imaging/FontManagement/FontTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ProcessorTest::Fixture;
using ZRN::ResolveContext;

TEST(ResolveContext, KnowsNoVariablesAndSetsNoFlags) {
    ResolveContext context;
    EXPECT_FALSE(context.IsPrintable());
    EXPECT_FALSE(context.ResolveVariables());
    for (const char* name : {"", "name", "image", " "})
        EXPECT_TRUE(context.GetVariableValue(icu::UnicodeString::fromUTF8(name)).isEmpty()) << name;
    // Without managers every lookup comes back empty.
    EXPECT_EQ(context.GetFontName("DejaVu Sans", false, false, true, true), "");
    EXPECT_TRUE(context.GetColorByIndex(0).IsEmpty());
    EXPECT_TRUE(context.GetColorByName("Gold").IsEmpty());
    EXPECT_FALSE(context.GetColorManager());
    EXPECT_FALSE(context.GetFontManager());
}

TEST(ResolveContext, ColoursAreTheFullTintOfTheDesignsSpaces) {
    Fixture f;
    std::shared_ptr<ZRN::ColorSpace> gold = f.separation("Gold");
    // The 3 is the index by which the colour is looked up below. The CMYK value belongs to the
    // space's definition, while the context answers with tint 1 in the space itself.
    std::shared_ptr<ZRN::ColorSpace> orange =
        f.named("Orange", 3, ProcessorTest::colorOf(f.cmyk(), {0, 0.5f, 1, 0}));
    ResolveContext context;
    context.SetColorManager(f.manager);
    struct Case {
        ZRN::ColorInstance color;
        std::shared_ptr<ZRN::ColorSpace> space; // none: the empty colour
    };
    // Names must match exactly, including case, so "gold" finds nothing although "Gold" exists.
    // Index 4 is one that no colour has.
    const std::vector<Case> cases = {
        {context.GetColorByName("Gold"), gold},
        {context.GetColorByName("gold"), nullptr},
        {context.GetColorByName("Silver"), nullptr},
        {context.GetColorByIndex(3), orange},
        {context.GetColorByIndex(4), nullptr},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // An empty colour has no space or components to compare, so these cases end here.
        if (!cases[i].space) {
            EXPECT_TRUE(cases[i].color.IsEmpty()) << i;
            continue;
        }
        ASSERT_FALSE(cases[i].color.IsEmpty()) << i;
        EXPECT_EQ(cases[i].color.GetColorSpace(), cases[i].space) << i;
        EXPECT_EQ(cases[i].color.GetValue().components, std::vector<float>{1.0f}) << i;
    }
}

TEST(ResolveContext, FontStylesReachTheManagerInItsOrder) {
    const std::string bold = VytTest::InstalledFont("truetype/dejavu/DejaVuSans-Bold.ttf");
    if (bold.empty())
        GTEST_SKIP() << "DejaVu fonts not installed";
    VytTest::EnsureLog();
    // Fonts are identified by a hash of their file, read through the service.
    if (!CommonUtils::SystemService::GetProvider())
        VytTest::FakeSystemService::Install();
    std::shared_ptr<ZRN::FontManager> fonts = ZRN::FontManager::Create();
    ASSERT_TRUE(fonts->AddFontWithStyles({bold}, "Body", false, true, "", true));
    ResolveContext context;
    context.SetFontManager(fonts);
    // Here the first flag is the bold one, while the context takes italic before bold. If the
    // context passed its flags on unswapped, the first two cases below would trade results.
    const std::string id = fonts->GetFontByStyles("Body", true, false, false, false, false)->GetGlobalResourceID();
    ASSERT_FALSE(id.empty());
    struct Case {
        bool italic, bold, mayIgnoreItalic, mayIgnoreBold;
        bool found;
    };
    // The family has only a bold upright face. The last two rows tell the ignore flags apart: for
    // a regular request, ignoring bold finds the face and ignoring italic does not.
    const Case cases[] = {
        {false, true, false, false, true},
        {true, false, false, false, false},
        // Regular wanted: found only when bold may be ignored.
        {false, false, false, true, true},
        {false, false, true, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(context.GetFontName("Body", c.italic, c.bold, c.mayIgnoreItalic, c.mayIgnoreBold),
                  c.found ? id : std::string())
            << c.italic << c.bold << c.mayIgnoreItalic << c.mayIgnoreBold;
    // Both ignore flags are set, yet they loosen only the style and never the family name.
    EXPECT_EQ(context.GetFontName("No Such Family", false, false, true, true), "");
}

} // namespace
