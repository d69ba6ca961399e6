// The inks a page really prints and their pairs: ink maps compared on
// plates made in the test, and pages drawn in the test rendered to plates.

#include "ColorProcessorTestSupport.h"
#include "RasterizerTestSupport.h"

#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Processor/UsedColorsCollector.h"

#include <gtest/gtest.h>

using namespace ProcessorTest;

namespace {

using Pairs = UsedColorsCollector::Pairs;
using Point = std::pair<int, int>;

// A white RGB plate with black pixels at the points.
std::shared_ptr<RasterImage> plateWith(int width, int height, const std::vector<Point>& ink) {
    RasterImageDescriptor descriptor;
    descriptor.width = width;
    descriptor.height = height;
    descriptor.bitsPerComponent = 8;
    std::shared_ptr<RasterImage> image = RasterImage::Create(descriptor);
    Bytes samples(static_cast<size_t>(width) * height * 3, 255);
    for (const Point& p : ink)
        for (int c = 0; c < 3; ++c)
            samples[(static_cast<size_t>(p.second) * width + p.first) * 3 + c] = 0;
    image->SetData(RasterImage::CreateSampleData(samples));
    return image;
}

// Every point of the rectangle [x0, x1) x [y0, y1).
std::vector<Point> block(int x0, int y0, int x1, int y1) {
    std::vector<Point> points;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            points.emplace_back(x, y);
    return points;
}

// The collector logs: plates are compared with the log started.
class UsedColorsCollectorPairs : public ::testing::Test {
protected:
    void SetUp() override { VytTest::EnsureLog(); }
};

std::string listed(const Pairs& pairs) {
    std::string text;
    for (const auto& pair : pairs)
        text += pair.first + "+" + pair.second + " ";
    return text;
}

TEST_F(UsedColorsCollectorPairs, InksOverprintTouchComeCloseOrStayApart) {
    const struct {
        const char* what;
        std::vector<Point> gold;
        std::vector<Point> silver;
        const char* overprint;
        const char* trapping;
        const char* registration;
    } cases[] = {
        {"on top of each other", block(10, 10, 20, 20), block(15, 15, 25, 25), "Gold+Silver ", "Gold+Silver ",
         "Gold+Silver "},
        {"touching", block(10, 10, 20, 20), block(20, 10, 30, 20), "", "Gold+Silver ", "Gold+Silver "},
        {"touching at a corner", {{10, 10}}, {{11, 11}}, "", "Gold+Silver ", "Gold+Silver "},
        {"6 px apart", block(10, 10, 20, 20), block(26, 10, 36, 20), "", "", "Gold+Silver "},
        // Only ink spreads: two discs of radius 7 meet up to 14 px apart.
        {"14 px apart", {{10, 30}}, {{24, 30}}, "", "", "Gold+Silver "},
        {"15 px apart", {{10, 30}}, {{25, 30}}, "", "", ""},
        {"far apart", block(0, 0, 5, 5), block(50, 50, 60, 60), "", "", ""},
        // The last pixel of a row and the first of the next lie at opposite
        // edges of the page: they are not neighbours.
        {"opposite edges", block(63, 0, 64, 64), block(0, 0, 1, 64), "", "", ""},
        {"opposite edges, next row", {{63, 10}}, {{0, 11}}, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UsedColorsCollector collector;
        // Byte order decides the pair's order, not the order of the plates.
        collector.createRegistrationPlate(*plateWith(64, 64, c.silver), "Silver");
        collector.createRegistrationPlate(*plateWith(64, 64, c.gold), "Gold");
        collector.checkRegistraion();
        EXPECT_EQ(listed(collector.GetOverprintPairs()), c.overprint);
        EXPECT_EQ(listed(collector.GetTrappingPairs()), c.trapping);
        EXPECT_EQ(listed(collector.GetRegistrationPairs()), c.registration);
    }
}

TEST_F(UsedColorsCollectorPairs, ListsKeepTheStepsOrderAndEachPairOnce) {
    UsedColorsCollector collector;
    collector.createRegistrationPlate(*plateWith(64, 64, block(10, 10, 20, 20)), "A");
    collector.createRegistrationPlate(*plateWith(64, 64, block(20, 10, 30, 20)), "B");
    collector.createRegistrationPlate(*plateWith(64, 64, block(15, 15, 16, 16)), "C");
    collector.createRegistrationPlate(*plateWith(64, 64, block(34, 10, 40, 20)), "D");
    collector.checkRegistraion();
    EXPECT_EQ(listed(collector.GetOverprintPairs()), "A+C ");
    EXPECT_EQ(listed(collector.GetTrappingPairs()), "A+C A+B ");
    EXPECT_EQ(listed(collector.GetRegistrationPairs()), "A+C A+B B+C B+D ");
    EXPECT_TRUE(UsedColorsCollector::containsPair(collector.GetRegistrationPairs(), "D", "B"));
    EXPECT_FALSE(UsedColorsCollector::containsPair(collector.GetRegistrationPairs(), "A", "D"));
}

TEST_F(UsedColorsCollectorPairs, InkNeedsAllThreeBytesDarkAndPlatesAreReadWithinTheirSamples) {
    // A mid tint (bytes above 31) prints but is no ink for the pairs.
    RasterImageDescriptor descriptor;
    descriptor.width = 4;
    descriptor.height = 1;
    descriptor.bitsPerComponent = 8;
    std::shared_ptr<RasterImage> tint = RasterImage::Create(descriptor);
    Bytes samples = {31, 31, 31, 32, 0, 0, 239, 255, 255, 255, 255, 255};
    tint->SetData(RasterImage::CreateSampleData(samples));
    EXPECT_FALSE(UsedColorsCollector::isPageEmpty(tint.get()));
    EXPECT_TRUE(UsedColorsCollector::isPageEmpty(plateWith(4, 4, {}).get()));
    EXPECT_TRUE(UsedColorsCollector::isPageEmpty(nullptr));

    UsedColorsCollector collector;
    collector.createRegistrationPlate(*tint, "A");
    collector.createRegistrationPlate(*plateWith(4, 1, {{1, 0}}), "B");
    collector.checkRegistraion();
    // A's only ink is pixel 0, B's pixel 1: touching, not overprinting.
    EXPECT_EQ(listed(collector.GetOverprintPairs()), "");
    EXPECT_EQ(listed(collector.GetTrappingPairs()), "A+B ");

    // Plates of another size, smaller or larger than the first, or with
    // fewer samples than their size, are read within what they hold.
    UsedColorsCollector sizes;
    sizes.createRegistrationPlate(*plateWith(32, 32, {{31, 31}}), "A");
    sizes.createRegistrationPlate(*plateWith(8, 8, {{7, 7}}), "B");
    sizes.createRegistrationPlate(*plateWith(64, 64, {{31, 31}, {63, 63}}), "C");
    std::shared_ptr<RasterImage> shortData = plateWith(32, 32, {});
    // Two whole rows of ink, then part of a row.
    Bytes few(32 * 3 * 2 + 30, 0);
    shortData->SetData(RasterImage::CreateSampleData(few));
    sizes.createRegistrationPlate(*shortData, "D");
    sizes.checkRegistraion();
    EXPECT_EQ(listed(sizes.GetOverprintPairs()), "A+C ");
    EXPECT_EQ(listed(sizes.GetTrappingPairs()), "A+C ");
    EXPECT_EQ(listed(sizes.GetRegistrationPairs()), "A+C B+D ");
}

class UsedColorsCollectorTest : public ::testing::Test, public Fixture {
protected:
    RasterizerTest::TempFolder temp;

    DefaultDesignPageLayout& layout() { return static_cast<DefaultDesignPageLayout&>(*page->GetLayout()); }
    void box(const Rect& r, const ColorInstance& color) { add(RasterizerTest::Rectangle(r, color)); }
    ColorInstance tint(const std::shared_ptr<ColorSpace>& space, float value) { return colorOf(space, {value}); }
};

TEST_F(UsedColorsCollectorTest, RenderedPlatesDecideTheUsedInks) {
    layout().SetMediaBox(Rect(0, 0, 100, 100));
    // Gold and Silver touch; "Process" is a spot of its own; a 5 % tint of
    // Faint leaves no plate byte below 240; None never marks.
    box(Rect(10, 10, 40, 40), tint(separation("Gold"), 1));
    box(Rect(40, 10, 70, 40), tint(separation("Silver", {0, 0, 0, 0.4f}), 1));
    box(Rect(10, 60, 30, 80), tint(separation("Process", {1, 0, 0, 0}), 1));
    box(Rect(50, 60, 70, 80), tint(separation("Faint", {0, 0.2f, 0, 0}), 0.05f));
    box(Rect(80, 80, 90, 90), colorOf(deviceN({"None"}), {1}));
    UsedColorsCollector collector;
    collector.process(*page, Rect());
    EXPECT_EQ(collector.GetColorMode(), 4);
    EXPECT_EQ(collector.GetPageColorMode(), collector.GetColorMode());
    EXPECT_EQ(collector.GetSpotNames(), (std::vector<std::string>{"Faint", "Gold", "None", "Process", "Silver"}));
    EXPECT_EQ(collector.GetUsedSpotNames(), (std::vector<std::string>{"Gold", "Process", "Silver"}));
    EXPECT_EQ(listed(collector.GetOverprintPairs()), "");
    EXPECT_EQ(listed(collector.GetTrappingPairs()), "Gold+Silver ");
    EXPECT_EQ(listed(collector.GetRegistrationPairs()), "Gold+Silver ");
    // The page itself is untouched.
    EXPECT_TRUE(layout().GetCropBox().IsEmpty());
}

TEST_F(UsedColorsCollectorTest, RegionsAndTheProcessPlate) {
    layout().SetMediaBox(Rect(-50, -50, 50, 50));
    box(Rect(-40, -40, -20, -20), tint(separation("Gold"), 1));
    box(Rect(20, 20, 40, 40), colorOf(cmyk(), {0, 1, 1, 0}));
    const struct {
        Rect area;
        int mode;
        std::vector<std::string> used;
    } cases[] = {
        {Rect(), 1, {"Gold"}},
        // Relative to the media box's corner: round Gold only, the process
        // plate is then blank.
        {Rect(0, 0, 40, 40), 4, {"Gold"}},
        {Rect(80, 80, 100, 100), 1, {}},
        // Wholly outside: no plate at all.
        {Rect(200, 200, 300, 300), 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area.x0);
        UsedColorsCollector collector;
        collector.process(*page, c.area);
        EXPECT_EQ(collector.GetColorMode(), 1);
        EXPECT_EQ(collector.GetPageColorMode(), c.mode);
        EXPECT_EQ(collector.GetUsedSpotNames(), c.used);
    }

    // Without spots no plate is rendered, even a blank process one.
    Fixture plain;
    std::shared_ptr<DesignPage> white = plain.page;
    static_cast<DefaultDesignPageLayout&>(*white->GetLayout()).SetMediaBox(Rect(0, 0, 100, 100));
    plain.add(RasterizerTest::Rectangle(Rect(10, 10, 20, 20), colorOf(plain.cmyk(), {0, 0, 0, 0.01f})));
    UsedColorsCollector collector;
    collector.process(*white, Rect(200, 200, 300, 300));
    EXPECT_EQ(collector.GetPageColorMode(), collector.GetColorMode());
    EXPECT_TRUE(collector.GetUsedSpotNames().empty());
}

} // namespace
