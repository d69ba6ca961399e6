#pragma once

// A page layout for tests: a media box, and the page's content group as the
// group to draw, or, once a layout group is given, that group instead. It
// counts the calls a page makes on it.

#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/DesignPageLayout.h"

#include <memory>

namespace VytTest {

class TestPageLayout : public ZRN::DesignPageLayout {
public:
    explicit TestPageLayout(ZRN::DesignPage* page) : ZRN::DesignPageLayout(page) {}

    // Creates the layout and sets it on the page.
    static std::shared_ptr<TestPageLayout> Attach(ZRN::DesignPage& page) {
        auto layout = std::make_shared<TestPageLayout>(&page);
        page.SetLayout(layout);
        return layout;
    }

    using ZRN::DesignPageLayout::Clone;
    std::shared_ptr<ZRN::DesignPageLayout> Clone(ZRN::DesignPage* page, bool) const override {
        auto copy = std::make_shared<TestPageLayout>(page);
        copy->mediaBox = mediaBox;
        copy->drawsNothing = drawsNothing;
        return copy;
    }

    ZRN::Rect GetMediaBox() override { return mediaBox; }
    void PrepareLayout(ZRN::Design*) override {}
    std::shared_ptr<ZRN::DesignGroup> GetOrCreateLayout() override {
        ++layoutRequests;
        if (layoutGroup)
            return layoutGroup;
        if (drawsNothing || !GetPage())
            return nullptr;
        return GetPage()->GetGroup();
    }
    void ConfigureLayout(int) override {}
    void OnGroupReset() override {
        ++resets;
        layoutGroup.reset();
    }

    ZRN::Rect mediaBox;
    // Drawn instead of the content group when set.
    std::shared_ptr<ZRN::DesignGroup> layoutGroup;
    // Answers an empty group, so that the page falls back to its content group.
    bool drawsNothing = false;
    int layoutRequests = 0;
    int resets = 0;
};

} // namespace VytTest
