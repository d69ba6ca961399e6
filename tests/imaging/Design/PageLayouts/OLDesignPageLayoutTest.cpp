/*
 * Covers a layout that surrounds a page's content with images, one per slot. The fixture attaches
 * it to a page of 100 x 200; tests then set file names and a margin, call PrepareLayout to turn
 * them into placeholders and a trim box, and take the finished group from the page.
 * ConfigureLayout hides or shows placeholders and display-only layers by output type. Order
 * matters: a margin set after the first PrepareLayout is ignored, and placeholders dropped by
 * ResetGroup are not made again.
 */
#include "LayoutTestSupport.h"

#include "common/Exception.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/ImagePlaceholder.h"
#include "imaging/Design/PageLayouts/OLDesignPageLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace ZRN;
using VytTest::ExpectRect;
using Slot = OLDesignPageLayout::ImageSlot;

namespace {

// The slots that the loops below check one by one; a new slot has to be added here to be covered
// by them.
const Slot allSlots[] = {OLDesignPageLayout::SeparatedClipping,  OLDesignPageLayout::CompositeClipping,
                         OLDesignPageLayout::SeparatedBackground, OLDesignPageLayout::CompositeBackground,
                         OLDesignPageLayout::PreviewBorder,       OLDesignPageLayout::CompositePreviewBackground};

// Starts each test with a layout that is attached but not prepared, so that files and margins can
// still be set.
class OLLayoutFixture : public ::testing::Test {
protected:
    // The link is made in both directions: the layout needs its page to find the content, and the
    // page needs its layout to return the laid-out group.
    void SetUp() override {
        page = DesignPage::Create(design.get());
        layout = OLDesignPageLayout::Create(page.get());
        layout->SetPageSize(100, 200);
        page->SetLayout(layout);
    }

    // Each slot gets a different name, so that a file landing in the wrong slot shows up when
    // names are compared.
    void SetAllFiles() {
        layout->SetSeparatedClippingFile("sep-clip.pdf");
        layout->SetCompositeClippingFile("comp-clip.pdf");
        layout->SetSeparatedBackgroundFile("sep-back.pdf");
        layout->SetCompositeBackgroundFile("comp-back.pdf");
        layout->SetPreviewBorderFile("border.pdf");
        layout->SetCompositePreviewBackgroundFile("preview-back.pdf");
    }

    // Returns the base type, so that placeholders can stand beside the page's own objects in one
    // list compared with GetChildren.
    std::shared_ptr<BaseDesignObject> placeholder(Slot slot) const { return layout->GetPlaceholder(slot); }

    // The initializer runs before SetUp, which needs the design to create the page. Being declared
    // first, this reference is also released last, after those to the page and the layout.
    std::shared_ptr<Design> design = Design::Create();
    std::shared_ptr<DesignPage> page;
    std::shared_ptr<OLDesignPageLayout> layout;
};

} // namespace

TEST_F(OLLayoutFixture, MarginSetsTheTrimBoxOncePrepared) {
    layout->SetMargin(10);
    ExpectRect(layout->GetMediaBox(), 0, 0, 100, 200);
    // SetMargin alone only stores the value; trim still falls back to the media box.
    ExpectRect(layout->GetTrimBox(), 0, 0, 100, 200);
    layout->PrepareLayout(design.get());
    // The margin is taken off each side of the media box: 0 + 10 to 100 - 10 across and 0 + 10 to
    // 200 - 10 in the other direction. Art follows trim, bleed stays at the media box and crop
    // stays empty.
    ExpectRect(layout->GetTrimBox(), 10, 10, 90, 190);
    ExpectRect(layout->GetBleedBox(), 0, 0, 100, 200);
    ExpectRect(layout->GetArtBox(), 10, 10, 90, 190);
    EXPECT_TRUE(layout->GetCropBox().IsEmpty());

    // Prepared once: a later margin changes nothing.
    layout->SetMargin(20);
    layout->PrepareLayout(design.get());
    ExpectRect(layout->GetTrimBox(), 10, 10, 90, 190);
}

TEST_F(OLLayoutFixture, WithoutMarginTheTrimBoxIsTheMediaBox) {
    layout->PrepareLayout(design.get());
    ExpectRect(layout->GetTrimBox(), 0, 0, 100, 200);
}

TEST_F(OLLayoutFixture, PreparingMakesAPlaceholderForEachNamedFile) {
    layout->SetCompositeBackgroundFile("back.pdf");
    layout->SetSeparatedClippingFile("clip.pdf");
    // Naming files creates nothing yet: the slots stay null until the layout is prepared.
    for (Slot slot : allSlots)
        EXPECT_FALSE(placeholder(slot));
    layout->PrepareLayout(design.get());
    EXPECT_TRUE(layout->IsPrepared());

    auto background = layout->GetPlaceholder(OLDesignPageLayout::CompositeBackground);
    auto clipping = layout->GetPlaceholder(OLDesignPageLayout::SeparatedClipping);
    ASSERT_TRUE(background);
    ASSERT_TRUE(clipping);
    EXPECT_EQ(background->GetImageFile(), "back.pdf");
    EXPECT_EQ(background->GetColoringMode(), 0);
    EXPECT_EQ(clipping->GetImageFile(), "clip.pdf");
    EXPECT_EQ(clipping->GetColoringMode(), 1);
    // The size comes from SetPageSize, so the placeholder covers the whole page.
    EXPECT_EQ(clipping->GetWidth(), 100);
    EXPECT_EQ(clipping->GetHeight(), 200);
    // A slot without a file name stays null even after preparing.
    EXPECT_FALSE(placeholder(OLDesignPageLayout::PreviewBorder));
}

TEST_F(OLLayoutFixture, ColouringModesFollowTheSlot) {
    SetAllFiles();
    layout->PrepareLayout(design.get());
    // Mode 1 belongs to the two separated slots; the other four use 0.
    const struct {
        Slot slot;
        int mode;
    } cases[] = {{OLDesignPageLayout::SeparatedClipping, 1},   {OLDesignPageLayout::CompositeClipping, 0},
                 {OLDesignPageLayout::SeparatedBackground, 1}, {OLDesignPageLayout::CompositeBackground, 0},
                 {OLDesignPageLayout::PreviewBorder, 0},       {OLDesignPageLayout::CompositePreviewBackground, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(layout->GetPlaceholder(c.slot)->GetColoringMode(), c.mode) << c.slot;
}

TEST_F(OLLayoutFixture, UnpreparedLayoutLetsThePageDrawItsContentGroup) {
    SetAllFiles();
    page->GetGroup()->AddObject(VytTest::LineObject());
    // Null although files are named and the page has content: no group is built before
    // PrepareLayout has run.
    EXPECT_FALSE(page->GetLayouttedGroup());
}

TEST_F(OLLayoutFixture, GroupPlacesTheContentBetweenBackgroundsAndClippings) {
    SetAllFiles();
    auto first = VytTest::LineObject();
    auto second = VytTest::LineObject();
    page->GetGroup()->AddObject(first);
    page->GetGroup()->AddObject(second);
    layout->PrepareLayout(design.get());

    auto group = page->GetLayouttedGroup();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetKind(), 2);
    // The three backgrounds come first, then the page's objects in their own order, then both
    // clippings and the border. Pointers are compared, so the group has to hold the page's objects
    // themselves, not copies and not the group around them.
    const std::vector<std::shared_ptr<BaseDesignObject>> expected{
        placeholder(OLDesignPageLayout::CompositePreviewBackground),
        placeholder(OLDesignPageLayout::CompositeBackground),
        placeholder(OLDesignPageLayout::SeparatedBackground),
        first,
        second,
        placeholder(OLDesignPageLayout::SeparatedClipping),
        placeholder(OLDesignPageLayout::CompositeClipping),
        placeholder(OLDesignPageLayout::PreviewBorder)};
    EXPECT_EQ(group->GetChildren(), expected);
    // A second request returns the group already built.
    EXPECT_EQ(page->GetLayouttedGroup(), group);
}

TEST_F(OLLayoutFixture, OutputTypeShowsItsOwnImages) {
    SetAllFiles();
    auto earlierLayer = VytTest::Layer(true);
    auto displayOnly = VytTest::Layer(true);
    page->GetGroup()->AddObject(earlierLayer);
    page->GetGroup()->AddObject(displayOnly);
    layout->PrepareLayout(design.get());
    // Builds the group once. The loop then reconfigures it again and again, so each type also has
    // to hide what the one before it showed.
    layout->GetOrCreateLayout();

    using L = OLDesignPageLayout;
    // Types are matched as whole values, not as bits: 3 does not combine 1 and 2 but hides
    // everything, just like 0. Only type 4 shows the display-only layers.
    const struct {
        int type;
        std::vector<Slot> shown;
        bool layerShown;
    } cases[] = {
        {1, {L::CompositeClipping, L::CompositeBackground}, false},
        {2, {L::SeparatedClipping, L::SeparatedBackground}, false},
        {4, {L::PreviewBorder, L::CompositePreviewBackground}, true},
        {3, {}, false},
        {0, {}, false},
    };
    for (const auto& c : cases) {
        layout->ConfigureLayout(c.type);
        for (Slot slot : allSlots) {
            bool shown = std::find(c.shown.begin(), c.shown.end(), slot) != c.shown.end();
            EXPECT_EQ(placeholder(slot)->IsHidden(), !shown) << "type " << c.type << " slot " << slot;
        }
        // Every display-only layer is switched.
        EXPECT_EQ(displayOnly->IsHidden(), !c.layerShown) << c.type;
        EXPECT_EQ(earlierLayer->IsHidden(), !c.layerShown) << c.type;
    }
}

TEST_F(OLLayoutFixture, ResetDropsThePlaceholdersButStaysPrepared) {
    SetAllFiles();
    page->GetGroup()->AddObject(VytTest::LineObject());
    layout->PrepareLayout(design.get());
    auto before = page->GetLayouttedGroup();
    // The reset reaches the layout through the page. It clears the placeholders but not the
    // prepared state, so the PrepareLayout call below returns without making new ones.
    page->ResetGroup();
    EXPECT_TRUE(layout->IsPrepared());
    for (Slot slot : allSlots)
        EXPECT_FALSE(placeholder(slot)) << slot;
    layout->PrepareLayout(design.get());
    EXPECT_FALSE(placeholder(OLDesignPageLayout::PreviewBorder));

    auto child = VytTest::LineObject();
    page->GetGroup()->AddObject(child);
    auto after = page->GetLayouttedGroup();
    ASSERT_TRUE(after);
    // The variable before still owns the old group, so its address cannot be reused and different
    // pointers prove a new group.
    EXPECT_NE(after, before);
    // With no placeholders left, the group holds just the new child; the line added before the
    // reset is gone as well.
    EXPECT_EQ(after->GetChildren(), (std::vector<std::shared_ptr<BaseDesignObject>>{child}));
}

TEST_F(OLLayoutFixture, CopiesOfAPreparedLayoutArePreparedWithTheirOwnPlaceholders) {
    SetAllFiles();
    layout->SetMargin(10);
    layout->SetShape(2, 4.5f);
    layout->SetOutputRotation(90);
    layout->PrepareLayout(design.get());
    page->GetGroup()->AddObject(VytTest::LineObject());

    // PrepareLayout is not called on the copy, so its trim box and placeholders have to come from
    // the cloning itself.
    auto copyPage = page->Clone(design.get(), false);
    auto copy = std::dynamic_pointer_cast<OLDesignPageLayout>(copyPage->GetLayout());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->IsPrepared());
    ExpectRect(copy->GetTrimBox(), 10, 10, 90, 190);
    ExpectRect(copy->GetMediaBox(), 0, 0, 100, 200);
    EXPECT_EQ(copy->GetMargin(), 10);
    EXPECT_EQ(copy->GetShapeType(), 2);
    EXPECT_EQ(copy->GetShapeRadius(), 4.5f);
    EXPECT_EQ(copy->GetOutputRotation(), 90);
    for (Slot slot : allSlots) {
        ASSERT_TRUE(copy->GetPlaceholder(slot)) << slot;
        // The file names match but the objects differ, so hiding a slot in one layout leaves the
        // other alone.
        EXPECT_NE(copy->GetPlaceholder(slot), layout->GetPlaceholder(slot)) << slot;
        EXPECT_EQ(copy->GetPlaceholder(slot)->GetImageFile(), layout->GetPlaceholder(slot)->GetImageFile());
        EXPECT_EQ(copy->GetFile(slot), layout->GetFile(slot));
    }
    auto copyGroup = copyPage->GetLayouttedGroup();
    // Six placeholders and one line make seven children. Index 3 comes right after the three
    // backgrounds and has to be the copied page's own line, not the one of the source page.
    ASSERT_EQ(copyGroup->GetChildren().size(), 7u);
    EXPECT_EQ(copyGroup->GetChildren()[3], copyPage->GetGroup()->GetChildren()[0]);
}

TEST_F(OLLayoutFixture, CopiesOfAnUnpreparedLayoutStayUnprepared) {
    SetAllFiles();
    // Cloned directly, with the page for the copy passed in. File names carry over, but the slots
    // stay empty because the source had none to copy.
    auto copy = std::dynamic_pointer_cast<OLDesignPageLayout>(layout->Clone(page.get(), false));
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->IsPrepared());
    // No shape was set in this test, so 1 is the type a layout starts with.
    EXPECT_EQ(copy->GetShapeType(), 1);
    EXPECT_EQ(copy->GetFile(OLDesignPageLayout::PreviewBorder), "border.pdf");
    EXPECT_FALSE(copy->GetPlaceholder(OLDesignPageLayout::PreviewBorder));
}

TEST_F(OLLayoutFixture, WithoutAPageThereIsNoGroupToLayOut) {
    auto orphan = OLDesignPageLayout::Create(nullptr);
    // With no files named, preparing works without a design or a page. The missing page matters
    // only when the group is requested, and then it raises an exception instead of returning null.
    orphan->PrepareLayout(nullptr);
    try {
        orphan->GetOrCreateLayout();
        ADD_FAILURE() << "no exception";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Null page group");
    }
}
