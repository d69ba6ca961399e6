// Sides of a rectangle that a page's content reaches, on pages drawn in the
// test.

#include "ColorProcessorTestSupport.h"
#include "RasterizerTestSupport.h"

#include "imaging/Design/PageLayouts/DefaultDesignPageLayout.h"
#include "imaging/Processor/BleedSidesAnalyzer.h"

#include <gtest/gtest.h>

using namespace ProcessorTest;

namespace {

class BleedSidesTest : public ::testing::Test, public Fixture {
protected:
    RasterizerTest::TempFolder temp;

    DefaultDesignPageLayout& layout() { return static_cast<DefaultDesignPageLayout&>(*page->GetLayout()); }
    void box(const Rect& r, const Floats& rgbValues) { add(RasterizerTest::Rectangle(r, colorOf(rgb(), rgbValues))); }
};

TEST_F(BleedSidesTest, SidesReachedByInk) {
    const struct {
        Rect content;
        Floats colour;
        std::string sides;
    } cases[] = {
        {Rect(50, 120, 110, 220), {0, 0, 0}, "l"},          // across the left edge only
        {Rect(0, 0, 400, 400), {0.2f, 0.5f, 0.9f}, "tblr"}, // everywhere
        {Rect(0, 0, 400, 400), {0.95f, 0.96f, 0.97f}, ""},  // every sample 240 or more: no ink
        {Rect(150, 150, 250, 250), {0, 0, 0}, ""},          // inside, touching nothing
        {Rect(120, 250, 180, 400), {1, 0, 0}, "t"},
    };
    for (const auto& c : cases) {
        page->GetGroup()->GetChildren().clear();
        layout().SetMediaBox(Rect(0, 0, 400, 400));
        layout().SetCropBox(Rect());
        box(c.content, c.colour);
        EXPECT_EQ(BleedSidesAnalyzer::testBleedSides(*page, Rect(100, 100, 300, 300)), c.sides)
            << c.content.x0 << " " << c.content.y0;
        const Rect crop = layout().GetCropBox();
        EXPECT_EQ(crop.x0, 100);
        EXPECT_EQ(crop.y1, 300);
    }
}

TEST_F(BleedSidesTest, RegionsRelativeToTheMediaBoxAndSidesOutsideIt) {
    layout().SetMediaBox(Rect(-50, -50, 350, 350));
    box(Rect(-50, -50, 350, 350), {0, 0, 0});
    // Relative to the corner: (0 0 100 100) is (-50 -50 50 50); left and
    // bottom lie on the media box's edge and are tested.
    EXPECT_EQ(BleedSidesAnalyzer::testBleedSides(*page, Rect(0, 0, 100, 100)), "tblr");
    EXPECT_EQ(layout().GetCropBox().x0, -50);
    // Sticking out on the left and bottom: only top and right are tested.
    EXPECT_EQ(BleedSidesAnalyzer::testBleedSides(*page, Rect(-10, -10, 100, 100)), "tr");
    EXPECT_EQ(layout().GetCropBox().x0, -50);
    EXPECT_EQ(layout().GetCropBox().x1, 50);

    // Out on every side, or outside altogether: nothing rendered, crop box kept.
    layout().SetCropBox(Rect(1, 2, 3, 4));
    EXPECT_EQ(BleedSidesAnalyzer::testBleedSides(*page, Rect(-10, -10, 500, 500)), "");
    EXPECT_EQ(BleedSidesAnalyzer::testBleedSides(*page, Rect(600, 600, 700, 700)), "");
    EXPECT_EQ(BleedSidesAnalyzer::testBleedSides(*page, Rect()), "");
    EXPECT_EQ(layout().GetCropBox().x1, 3);
}

TEST_F(BleedSidesTest, AFailedRenderingPutsTheCropBoxBack) {
    layout().SetMediaBox(Rect(0, 0, 100, 100));
    layout().SetCropBox(Rect(1, 2, 3, 4));
    // A manager without DeviceRGB: the result space cannot be found.
    design->SetColorManager(ColorManager::Create());
    EXPECT_THROW(BleedSidesAnalyzer::testBleedSides(*page, Rect(10, 10, 50, 50)), std::exception);
    EXPECT_EQ(layout().GetCropBox().x1, 3);
    design->SetColorManager(manager);
}

} // namespace
