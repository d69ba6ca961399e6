/*
 * Checks how the default layout resolves the five page boxes and how it passes on the page's
 * content group unchanged. The box cases run on a layout without a page; the other tests attach
 * the layout with SetLayout and reach it again through the page. Copies are made by cloning the
 * page, because the generic Clone of a layout throws.
 */
#include "LayoutTestSupport.h"

#include "common/Exception.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/PageLayouts/DefaultDesignPageLayout.h"

#include <gtest/gtest.h>

using namespace ZRN;
using VytTest::ExpectRect;

namespace {

struct BoxCase {
    const char* name;
    Rect media, bleed, trim, art, crop;
    // Expected by box type: media, bleed, trim, art, crop.
    Rect expected[5];
};

} // namespace

TEST(DefaultDesignPageLayout, EmptyBoxesFallBackThroughTheOthers) {
    const Rect media(0, 0, 600, 800), bleed(5, 5, 595, 795), trim(10, 10, 590, 790), art(20, 20, 580, 780),
        crop(1, 1, 599, 799), none;
    // Bleed falls back to media, trim to the resolved bleed and art to the resolved trim, while
    // crop has no fallback. With only media and bleed set, trim and art both read 5, 5, 595, 795.
    // A box without width or height counts as unset, even when its other coordinates are filled
    // in.
    const BoxCase cases[] = {
        {"media only", media, none, none, none, none, {media, media, media, media, none}},
        {"media and trim", media, none, trim, none, none, {media, media, trim, trim, none}},
        {"media and bleed", media, bleed, none, none, none, {media, bleed, bleed, bleed, none}},
        {"all five", media, bleed, trim, art, crop, {media, bleed, trim, art, crop}},
        {"zero-width trim is unset", media, bleed, Rect(10, 10, 10, 790), none, none,
         {media, bleed, bleed, bleed, none}},
        {"zero-height crop stays empty", media, none, none, none, Rect(1, 1, 599, 1),
         {media, media, media, media, none}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto layout = DefaultDesignPageLayout::Create(nullptr);
        layout->SetMediaBox(c.media);
        layout->SetBleedBox(c.bleed);
        layout->SetTrimBox(c.trim);
        layout->SetArtBox(c.art);
        layout->SetCropBox(c.crop);
        for (int type = 0; type < 5; ++type) {
            SCOPED_TRACE(type);
            const Rect& e = c.expected[type];
            ExpectRect(layout->GetBox(type), e.x0, e.y0, e.x1, e.y1);
        }
    }
}

TEST(DefaultDesignPageLayout, DrawsThePageContentGroupAsItIs) {
    auto design = Design::Create();
    auto page = DesignPage::Create(design.get());
    auto layout = DefaultDesignPageLayout::Create(page.get());
    page->SetLayout(layout);
    layout->PrepareLayout(design.get());
    layout->ConfigureLayout(2);
    EXPECT_EQ(page->GetLayouttedGroup(), page->GetGroup());
    // Both sides are read afresh after the reset, so the check holds whether or not the page's
    // group is replaced.
    page->ResetGroup();
    EXPECT_EQ(page->GetLayouttedGroup(), page->GetGroup());
    // Without a page there is no group to pass on, and the result is null, not an exception.
    EXPECT_FALSE(DefaultDesignPageLayout::Create(nullptr)->GetOrCreateLayout());
}

TEST(DefaultDesignPageLayout, CopiesGoWithTheirPage) {
    auto design = Design::Create();
    auto page = DesignPage::Create(design.get());
    auto layout = DefaultDesignPageLayout::Create(page.get());
    page->SetLayout(layout);
    layout->SetMediaBox(Rect(0, 0, 100, 200));
    layout->SetTrimBox(Rect(10, 10, 90, 190));
    layout->SetCropBox(Rect(0, 0, 50, 50));

    try {
        // The cast to BaseObject reaches the one-argument Clone, which layouts refuse with the
        // message below.
        static_cast<BaseObject&>(*layout).Clone(false);
        ADD_FAILURE() << "no exception";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Use special version of Clone for PageLayout");
    }

    auto copyPage = page->Clone(design.get(), false);
    auto copy = std::dynamic_pointer_cast<DefaultDesignPageLayout>(copyPage->GetLayout());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetPage(), copyPage.get());
    ExpectRect(copy->GetMediaBox(), 0, 0, 100, 200);
    // Bleed and art were never set, so the copy has to resolve them by the same fallbacks: media
    // for bleed, trim for art.
    ExpectRect(copy->GetBleedBox(), 0, 0, 100, 200);
    ExpectRect(copy->GetTrimBox(), 10, 10, 90, 190);
    ExpectRect(copy->GetArtBox(), 10, 10, 90, 190);
    ExpectRect(copy->GetCropBox(), 0, 0, 50, 50);
    // The copy answers with the group of its own page, so it no longer depends on the source page.
    EXPECT_EQ(copy->GetOrCreateLayout(), copyPage->GetGroup());
}
