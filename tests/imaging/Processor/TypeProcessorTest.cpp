/*
 * Builds small pages of nested groups, objects and placeholders and walks them with a processor
 * that hands objects of one chosen type to a callback. Page::Apply drives the walk, and the
 * callbacks record tags or count calls in locals captured by reference. Together the tests fix
 * which objects are met, in what order, and that the template type filters them.
 */
#include "imaging/Processor/TypeProcessor.h"

#include "imaging/Design/BaseDesignObject.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/ImagePlaceholder.h"
#include "imaging/Design/PageLayouts/DefaultDesignPageLayout.h"
#include "imaging/Objects/Path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Page and layout are each handed a raw pointer, so the callers declare the design before the page
// and keep it until the test ends.
std::shared_ptr<ZRN::DesignPage> newPage(ZRN::Design& design) {
    std::shared_ptr<ZRN::DesignPage> page = ZRN::DesignPage::Create(&design);
    page->SetLayout(ZRN::DefaultDesignPageLayout::Create(page.get()));
    return page;
}

// Hidden objects and everything inside them are met too; content objects
// (paths) are not design objects and are not.
TEST(TypeProcessor, MeetsEveryDesignObjectHiddenOnesIncluded) {
    std::shared_ptr<ZRN::Design> design = ZRN::Design::Create();
    std::shared_ptr<ZRN::DesignPage> page = newPage(*design);
    page->SetTag("page");

    std::shared_ptr<ZRN::DesignGroup> hidden = ZRN::DesignGroup::Create(0);
    hidden->SetTag("hidden group");
    hidden->SetHidden(true);
    std::shared_ptr<ZRN::DesignObject> inner = ZRN::DesignObject::Create(ZRN::Path::Create());
    inner->SetTag("inside hidden");
    hidden->AddObject(inner);
    page->GetGroup()->AddObject(hidden);

    std::shared_ptr<ZRN::DesignObject> path = ZRN::DesignObject::Create(ZRN::Path::Create());
    path->SetTag("path");
    path->SetHidden(true);
    page->GetGroup()->AddObject(path);

    std::shared_ptr<ZRN::ImagePlaceholder> placeholder = ZRN::ImagePlaceholder::Create(10, 10);
    placeholder->SetTag("placeholder");
    page->GetGroup()->AddObject(placeholder);

    std::vector<std::string> met;
    ZRN::TypeProcessor<ZRN::BaseDesignObject> processor(
        [&](ZRN::BaseDesignObject& object) { met.push_back(object.GetTag()); });
    page->Apply(processor);

    // A parent comes before its content, and siblings follow in the order they were added. The
    // second entry is the page's own content group, which gets no tag here.
    const std::vector<std::string> expected = {"page", "", "hidden group", "inside hidden", "path", "placeholder"};
    EXPECT_EQ(met, expected);
}

TEST(TypeProcessor, CallsOnlyForItsType) {
    std::shared_ptr<ZRN::Design> design = ZRN::Design::Create();
    std::shared_ptr<ZRN::DesignPage> page = newPage(*design);
    std::shared_ptr<ZRN::DesignGroup> group = ZRN::DesignGroup::Create(0);
    group->AddObject(ZRN::DesignObject::Create(ZRN::Path::Create()));
    group->AddObject(ZRN::DesignObject::Create(ZRN::Path::Create()));
    page->GetGroup()->AddObject(group);

    int groups = 0;
    ZRN::TypeProcessor<ZRN::DesignGroup> processor([&](ZRN::DesignGroup&) { ++groups; });
    // The walk passes five design objects: the page, two groups and two path holders. Only the
    // groups may reach the callback.
    page->Apply(processor);
    EXPECT_EQ(groups, 2); // the content group and the inner one
}

} // namespace
