/*
 * Checks a design as the holder of pages, soft masks and layers: how they are added, found and
 * ordered, and what a copy of the whole design carries over. Pages draw their ids from the design
 * when created, but join it only through AddPage. Soft masks are stored under a text key, which is
 * the mask's own identifier when it is added and stays the source's key in a copied design.
 */
#include "TestPageLayout.h"

#include "common/Exception.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignLayer.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Design/DesignTransparencyGroup.h"
#include "imaging/Objects/Path.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ZRN;

TEST(Design, PagesByOrderAreStable) {
    auto design = Design::Create();
    std::vector<std::shared_ptr<DesignPage>> pages;
    // The four pages get the numbers 2, 0, 2 and none; for -1 SetOrder is not called.
    for (int number : {2, 0, 2, -1}) {
        auto page = DesignPage::Create(design.get());
        if (number >= 0)
            page->SetOrder(1, number);
        design->AddPage(page);
        pages.push_back(page);
    }
    // A null page is ignored, so the count below stays at four.
    design->AddPage(nullptr);
    ASSERT_EQ(design->GetPages().size(), 4u);
    // The page without a number counts as 0 and comes after B, which was added first.
    const std::vector<std::shared_ptr<DesignPage>> expected = {pages[1], pages[3], pages[0], pages[2]};
    // Sorted, the numbers are 0 (page 1), 0 by default (page 3), 2 (page 0) and 2 (page 2). Equal
    // numbers keep the order in which the pages were added.
    EXPECT_EQ(design->GetPagesByOrder(1), expected);
    // No numbers of kind 2 at all: page order.
    EXPECT_EQ(design->GetPagesByOrder(2), pages);

    // The lookup goes by id. It equals the position here only because the pages were added in the
    // order they were created.
    EXPECT_EQ(design->GetPageById(2), pages[2]);
    EXPECT_FALSE(design->GetPageById(9));
}

TEST(Design, SoftMasksAreRegisteredUnderTheirOwnIdentifier) {
    auto design = Design::Create();
    try {
        design->AddSoftMask(nullptr);
        FAIL() << "no exception";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Null soft mask to add");
    }

    auto mask = DesignSoftMaskGroup::Create();
    EXPECT_TRUE(design->AddSoftMask(mask));
    // A second registration of the same mask is reported by false, not by an exception, and the
    // mask stays registered.
    EXPECT_FALSE(design->AddSoftMask(mask));
    EXPECT_EQ(design->GetSoftMask(mask->GetId()), mask);
    EXPECT_FALSE(design->GetSoftMask("SM0"));
    EXPECT_EQ(design->GetSoftMaskId(mask.get()), mask->GetId());
    // An equal copy is another group with an identifier of its own.
    auto copy = BaseObject::CloneAs<DesignSoftMaskGroup>(*mask, false);
    EXPECT_EQ(design->GetSoftMaskId(copy.get()), "");
    // The empty text means "not registered", for a null pointer as well as for an unknown group.
    EXPECT_EQ(design->GetSoftMaskId(nullptr), "");
}

// Both group types and clones draw from one counter: if the first group is SM5, the transparency
// group is SM6 and the copy SM7. Groups made by earlier tests may have advanced it, so only the
// distances are checked. No other group may be created between these three.
TEST(Design, SoftMaskIdentifiersCountEveryNewGroup) {
    auto first = DesignSoftMaskGroup::Create();
    auto transparency = DesignTransparencyGroup::Create();
    auto copy = BaseObject::CloneAs<DesignSoftMaskGroup>(*first, false);
    const std::string id = first->GetId();
    // Ends the test on a wrong prefix, before the rest is parsed as a number.
    ASSERT_EQ(id.compare(0, 2, "SM"), 0);
    const long number = std::stol(id.substr(2));
    EXPECT_GE(number, 1);
    EXPECT_EQ(transparency->GetId(), "SM" + std::to_string(number + 1));
    EXPECT_EQ(copy->GetId(), "SM" + std::to_string(number + 2));
    EXPECT_EQ(first->GetKind(), 3);
    EXPECT_EQ(transparency->GetKind(), 3);
}

TEST(Design, EmptyUnlessAPageDrawsSomething) {
    auto design = Design::Create();
    EXPECT_TRUE(design->IsEmpty());
    auto page = DesignPage::Create(design.get());
    page->GetGroup()->AddObject(DesignGroup::Create(0));
    design->AddPage(page);
    design->AddPage(DesignPage::Create(design.get()));
    // Two pages are present, one of them with a nested group, but groups without objects do not
    // count as content at any of these depths.
    EXPECT_TRUE(design->IsEmpty());
    // One object on one page is enough. Its path has no segments, so it is the object that counts,
    // not the outline.
    design->GetPages()[1]->GetGroup()->AddObject(DesignObject::Create(Path::Create()));
    EXPECT_FALSE(design->IsEmpty());
}

TEST(Design, LayersAreFoundById) {
    auto design = Design::Create();
    auto visible = DesignLayer::Create(3);
    auto off = DesignLayer::Create(5);
    off->SetVisible(false);
    // The list is assigned through the returned reference, and the duplicate id 3 is kept. The
    // lookup gives the first match, whether or not the layer is visible.
    design->GetLayers() = {visible, off, DesignLayer::Create(3)};
    EXPECT_EQ(design->GetLayer(3), visible);
    EXPECT_EQ(design->GetLayer(5), off);
    EXPECT_FALSE(design->GetLayer(4));
    EXPECT_TRUE(visible->IsVisible());
}

TEST(Design, CopiesCloneEverythingButNameAndPageCount) {
    auto design = Design::Create();
    design->SetFileName("in.pdf");
    design->GetInfo().title = u"Label";
    design->GetInfo().properties["%Version"] = "1.6";
    auto layer = DesignLayer::Create(2);
    layer->SetName("Varnish");
    layer->SetVisible(false);
    layer->GetProperties()["Intent"] = "Design";
    design->GetLayers().push_back(layer);
    auto mask = DesignSoftMaskGroup::Create();
    design->AddSoftMask(mask);
    for (int i = 0; i < 2; ++i) {
        auto page = DesignPage::Create(design.get());
        // Gives each page a layout, so that the copy has one to clone and bind to its new page.
        VytTest::TestPageLayout::Attach(*page);
        design->AddPage(page);
    }

    auto copy = BaseObject::CloneAs<Design>(*design, false);
    EXPECT_EQ(copy->GetFileName(), "");
    EXPECT_EQ(copy->NextPageId(), 2);  // two pages made for it, counted from 0
    EXPECT_EQ(copy->GetInfo().title, u"Label");
    EXPECT_EQ(copy->GetInfo().properties.at("%Version"), "1.6");
    EXPECT_EQ(copy->GetInfo().creationDate, design->GetInfo().creationDate);

    ASSERT_EQ(copy->GetPages().size(), 2u);
    EXPECT_EQ(copy->GetPages()[1]->GetId(), 1);
    EXPECT_EQ(copy->GetPages()[1]->GetDesign(), copy.get());
    EXPECT_EQ(copy->GetPages()[1]->GetLayout()->GetPage(), copy->GetPages()[1].get());

    ASSERT_EQ(copy->GetLayers().size(), 1u);
    auto layerCopy = copy->GetLayer(2);
    ASSERT_TRUE(layerCopy);
    EXPECT_NE(layerCopy, layer);
    EXPECT_EQ(layerCopy->GetName(), "Varnish");
    EXPECT_FALSE(layerCopy->IsVisible());
    EXPECT_EQ(layerCopy->GetProperties().at("Intent"), "Design");

    // The mask is cloned under the source's key; the clone has its own identifier.
    auto maskCopy = copy->GetSoftMask(mask->GetId());
    ASSERT_TRUE(maskCopy);
    EXPECT_NE(maskCopy, mask);
    EXPECT_NE(maskCopy->GetId(), mask->GetId());
    // The lookup returns the key, not the clone's own identifier. If the source is SM4 and its
    // clone SM5, this gives SM4, so a reference by the source's key still finds the mask in the
    // copy.
    EXPECT_EQ(copy->GetSoftMaskId(maskCopy.get()), mask->GetId());
}
