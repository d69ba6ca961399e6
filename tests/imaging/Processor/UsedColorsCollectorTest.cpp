// The inks a page really prints and their pairs: ink maps compared on
// plates made in the test, and pages drawn in the test rendered to plates.

#include "ColorProcessorTestSupport.h"
#include "RasterizerTestSupport.h"

#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Processor/UsedColorsCollector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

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

// The pairs worked out pixel by pixel: a pixel of the plate is near an ink
// when some ink pixel lies within the neighbourhood (`reach` says whether an
// offset is in it); two inks pair when some pixel is near both.
bool nearBoth(int width, int height, const std::vector<Point>& a, const std::vector<Point>& b,
              bool (*reach)(int dx, int dy)) {
    auto marks = [&](const std::vector<Point>& ink) {
        std::vector<bool> map(static_cast<size_t>(width) * height, false);
        for (const Point& p : ink)
            for (int dy = -7; dy <= 7; ++dy)
                for (int dx = -7; dx <= 7; ++dx) {
                    const int x = p.first + dx;
                    const int y = p.second + dy;
                    if (reach(dx, dy) && x >= 0 && x < width && y >= 0 && y < height)
                        map[static_cast<size_t>(y) * width + x] = true;
                }
        return map;
    };
    const std::vector<bool> first = marks(a);
    const std::vector<bool> second = marks(b);
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i] && second[i])
            return true;
    return false;
}

TEST_F(UsedColorsCollectorPairs, PairsOfScatteredInksAgreeWithAPixelByPixelCount) {
    // Widths round and across the 64 pixels a map word holds, so that inks
    // near the edges and near word ends meet or not as pixel by pixel.
    auto touch = [](int dx, int dy) { return std::abs(dx) <= 1 && std::abs(dy) <= 1; };
    auto close = [](int dx, int dy) { return dx * dx + dy * dy <= 49; };
    unsigned seed = 12345;
    auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(below));
    };
    for (const int width : {1, 7, 63, 64, 65, 127, 130, 200}) {
        const int height = 16;
        // Mostly within 8 pixels of an edge or of a word's end.
        auto column = [&]() {
            const int ends[] = {0, 64, 128, width};
            const int x = next(3) == 0 ? next(width) : ends[next(4)] + next(17) - 8;
            return std::min(std::max(x, 0), width - 1);
        };
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE("width " + std::to_string(width) + ", round " + std::to_string(round));
            std::vector<Point> a;
            std::vector<Point> b;
            for (int n = 1 + next(4); n > 0; --n)
                a.emplace_back(column(), next(height));
            // B's pixels mostly up to 16 pixels from one of A's.
            for (int n = 1 + next(4); n > 0; --n) {
                if (next(4) == 0) {
                    b.emplace_back(column(), next(height));
                    continue;
                }
                const Point& near = a[static_cast<size_t>(next(static_cast<int>(a.size())))];
                b.emplace_back(std::min(std::max(near.first + next(33) - 16, 0), width - 1),
                               std::min(std::max(near.second + next(7) - 3, 0), height - 1));
            }
            std::string overprint;
            for (const Point& p : a)
                if (std::find(b.begin(), b.end(), p) != b.end())
                    overprint = "A+B ";
            const std::string trapping = !overprint.empty() || nearBoth(width, height, a, b, touch) ? "A+B " : "";
            const std::string registration =
                !trapping.empty() || nearBoth(width, height, a, b, close) ? "A+B " : "";

            UsedColorsCollector collector;
            collector.createRegistrationPlate(*plateWith(width, height, a), "A");
            collector.createRegistrationPlate(*plateWith(width, height, b), "B");
            collector.checkRegistraion();
            EXPECT_EQ(listed(collector.GetOverprintPairs()), overprint);
            EXPECT_EQ(listed(collector.GetTrappingPairs()), trapping);
            EXPECT_EQ(listed(collector.GetRegistrationPairs()), registration);
        }
    }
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
