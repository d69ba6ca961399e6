/*
 * Checks a layout that builds a group of its own for a page: a clip to the media box, followed by
 * the page's children. The group is built on request and kept until the page's content is reset.
 * ConfigureLayout works on the built group and throws when there is none. The children are shared
 * with the page, so hiding a layer through the layout changes the page's own object.
 */
#include "LayoutTestSupport.h"

#include "common/Exception.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/PageLayouts/CSDesignPageLayout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZRN;
using VytTest::ExpectRect;

namespace {

class CSLayoutFixture : public ::testing::Test {
protected:
    // Links both ways: the layout is given the page whose children it lays out, and the page is
    // given the layout it asks for its group. No group is built yet.
    void SetUp() override {
        page = DesignPage::Create(design.get());
        layout = CSDesignPageLayout::Create(page.get());
        layout->SetMediaBox(Rect(0, 0, 200, 100));
        page->SetLayout(layout);
    }

    // Pages get a bare pointer to the design. Declared first, it is destroyed last and outlives
    // the page and the layout.
    std::shared_ptr<Design> design = Design::Create();
    std::shared_ptr<DesignPage> page;
    std::shared_ptr<CSDesignPageLayout> layout;
};

} // namespace

TEST_F(CSLayoutFixture, BoxesAreTheMediaBox) {
    for (int type : {0, 1, 2, 3})
        ExpectRect(layout->GetBox(type), 0, 0, 200, 100);
    EXPECT_TRUE(layout->GetCropBox().IsEmpty());
}

TEST_F(CSLayoutFixture, ConfiguringBeforeTheGroupIsBuiltFails) {
    try {
        // ConfigureLayout does not build the group on demand; a caller has to request it first.
        layout->ConfigureLayout(1);
        ADD_FAILURE() << "no exception";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Null layout");
    }
}

TEST_F(CSLayoutFixture, GroupClipsToTheMediaBoxAndSharesThePageChildren) {
    auto first = VytTest::LineObject();
    auto second = VytTest::LineObject();
    page->GetGroup()->AddObject(first);
    page->GetGroup()->AddObject(second);
    layout->PrepareLayout(design.get());

    auto group = page->GetLayouttedGroup();
    ASSERT_TRUE(group);
    EXPECT_NE(group, page->GetGroup());
    EXPECT_EQ(group->GetKind(), 2);
    // The clip takes index 0, so the page's two objects move up to 1 and 2.
    ASSERT_EQ(group->GetChildren().size(), 3u);
    EXPECT_EQ(group->GetChildren()[1], first);
    EXPECT_EQ(group->GetChildren()[2], second);

    auto clipHolder = std::dynamic_pointer_cast<DesignObject>(group->GetChildren()[0]);
    ASSERT_TRUE(clipHolder);
    auto clip = std::dynamic_pointer_cast<Path>(clipHolder->GetObject());
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->GetPathStyle().clip);
    // The outline goes through all four corners and back to 0,0 with a line of its own before it
    // is closed, which makes six segments.
    const std::vector<PathSegment> outline{
        PathSegment(PathSegmentMoveTo, 0, 0),    PathSegment(PathSegmentLineTo, 200, 0),
        PathSegment(PathSegmentLineTo, 200, 100), PathSegment(PathSegmentLineTo, 0, 100),
        PathSegment(PathSegmentLineTo, 0, 0),    PathSegment(PathSegmentClosePath)};
    EXPECT_EQ(clip->GetSegments(), outline);

    // Shared, not copied: a change to a child shows in both groups.
    first->SetHidden(true);
    EXPECT_TRUE(group->GetChildren()[1]->IsHidden());
    // Asking again returns the same group; it is not rebuilt for each request.
    EXPECT_EQ(page->GetLayouttedGroup(), group);
}

TEST_F(CSLayoutFixture, EveryDisplayOnlyLayerShowsOnlyInPreview) {
    auto ordinary = VytTest::Layer(false);
    auto shownFirst = VytTest::Layer(true);
    auto shownSecond = VytTest::Layer(true);
    // This group carries the display-only flag but is not a layer, so the flag alone must not get
    // it hidden.
    auto notALayer = DesignGroup::Create(0);
    notALayer->SetDisplayOnly(true);
    for (auto child : {notALayer, ordinary, shownFirst, shownSecond})
        page->GetGroup()->AddObject(child);
    // Builds the group; without it the first ConfigureLayout below would throw.
    layout->GetOrCreateLayout();

    // Type 4 comes after 1 and again after 3, to show that hiding is undone each time: 1 hides
    // both layers, 4 shows them, 2 hides them again. With two such layers, a search that stopped
    // at the first would be noticed.
    const struct {
        int type;
        bool hidden;
    } cases[] = {{1, true}, {4, false}, {2, true}, {3, true}, {4, false}};
    for (const auto& c : cases) {
        layout->ConfigureLayout(c.type);
        EXPECT_EQ(shownFirst->IsHidden(), c.hidden) << c.type;
        EXPECT_EQ(shownSecond->IsHidden(), c.hidden) << c.type;
        EXPECT_FALSE(ordinary->IsHidden()) << c.type;
        EXPECT_FALSE(notALayer->IsHidden()) << c.type;
    }
}

TEST_F(CSLayoutFixture, AResetContentGroupIsLaidOutAnew) {
    page->GetGroup()->AddObject(VytTest::Layer(true));
    auto before = page->GetLayouttedGroup();
    page->ResetGroup();
    try {
        // The reset made the layout drop its group, so it is back in the state before the first
        // build.
        layout->ConfigureLayout(1);
        ADD_FAILURE() << "no exception";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Null layout");
    }
    auto newChild = VytTest::LineObject();
    page->GetGroup()->AddObject(newChild);
    auto after = page->GetLayouttedGroup();
    EXPECT_NE(after, before);
    // The clip and the new child; the layer from before the reset is gone.
    ASSERT_EQ(after->GetChildren().size(), 2u);
    EXPECT_EQ(after->GetChildren()[1], newChild);
}

TEST_F(CSLayoutFixture, WithoutAPageThereIsNoGroupToLayOut) {
    // A layout can be created without a page. It fails only when a group is asked of it.
    auto orphan = CSDesignPageLayout::Create(nullptr);
    try {
        orphan->GetOrCreateLayout();
        ADD_FAILURE() << "no exception";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Null page group");
    }
}

TEST_F(CSLayoutFixture, CopiesKeepTheMediaBoxAndBuildTheirOwnGroup) {
    page->GetGroup()->AddObject(VytTest::LineObject());
    auto group = page->GetLayouttedGroup();
    auto copyPage = page->Clone(design.get(), false);
    auto copy = std::dynamic_pointer_cast<CSDesignPageLayout>(copyPage->GetLayout());
    ASSERT_TRUE(copy);
    ExpectRect(copy->GetMediaBox(), 0, 0, 200, 100);
    auto copyGroup = copyPage->GetLayouttedGroup();
    EXPECT_NE(copyGroup, group);
    ASSERT_EQ(copyGroup->GetChildren().size(), 2u);
    // The same pointer as in the copied page, so the group was built from the copy's content and
    // not from the source's.
    EXPECT_EQ(copyGroup->GetChildren()[1], copyPage->GetGroup()->GetChildren()[0]);
}
