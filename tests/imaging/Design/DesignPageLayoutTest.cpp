/*
 * Checks how a page layout answers box requests by number when only its media box is set, and that
 * the generic clone call is refused on a layout.
 */
#include "TestPageLayout.h"

#include "common/Exception.h"
#include "imaging/Design/Design.h"

#include <gtest/gtest.h>

using namespace ZRN;
using VytTest::TestPageLayout;

TEST(DesignPageLayout, BoxesFallBackToTheMediaBox) {
    auto design = Design::Create();
    auto page = DesignPage::Create(design.get());
    auto layout = TestPageLayout::Attach(*page);
    layout->mediaBox = Rect(0, 0, 612, 792);
    for (int type : {0, 1, 2, 3}) {
        Rect box = layout->GetBox(type);
        EXPECT_EQ(box.x1, 612) << type;
        EXPECT_EQ(box.y1, 792) << type;
    }
    // Type 4 is a valid number, but it does not fall back: it comes back empty like the crop box,
    // while 0 to 3 give 612 by 792.
    EXPECT_TRUE(layout->GetBox(4).IsEmpty());
    EXPECT_TRUE(layout->GetCropBox().IsEmpty());

    for (int type : {5, -1}) {
        try {
            layout->GetBox(type);
            ADD_FAILURE() << "no exception for " << type;
        } catch (const CommonUtils::Exception& e) {
            EXPECT_EQ(e.getMessageUtf8(), "Invalid Box type " + std::to_string(type));
        }
    }
    try {
        static_cast<BaseObject&>(*layout).Clone(false);
        ADD_FAILURE() << "no exception";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Use special version of Clone for PageLayout");
    }
}
