/*
 * Checks the crop marks around a rectangle: short lines outside its corners, each added to the
 * given group as a path of two points. Offsets set the gap to the rectangle, lengths the size of a
 * mark, and flags choose for each edge whether it is marked and how. The stroke colour uses the
 * CMYK space found in the manager, so that space is added before any marks are created. Most
 * expected lists are picked from one full set of eight marks.
 */
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/PrintMark.h"
#include "imaging/Objects/Path.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace ZRN;

namespace {

// The direction counts, because path segments are compared in order: marks on the left side run
// towards the rectangle, from -15 to -5, and those on the other sides run away from it.
struct Mark {
    float x1, y1, x2, y2;
    bool dashed;
};

struct CropMarkCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    std::string name;
    Rect rect;
    // Offsets and lengths are indexed by the side on which a mark lies: left, right, top, bottom.
    std::array<float, 4> offsets;
    std::array<float, 4> lengths;
    // Same order, but indexed by the edge a mark prolongs: 0 for none, 1 for solid, 2 for dashed.
    // The marks of an edge lie on the neighbouring sides, so the left edge's flag governs one mark
    // above and one below the rectangle.
    std::array<int, 4> flags;
    std::vector<Mark> marks;
};

// The eight solid marks of the rectangle (0, 0, 100, 100) with offsets 5 and
// lengths 10, in the order they are drawn.
const std::vector<Mark> allEight{
    {-15, 100, -5, 100, false}, {-15, 0, -5, 0, false},   // left side: top, bottom edge
    {105, 100, 115, 100, false}, {105, 0, 115, 0, false}, // right side
    {0, 105, 0, 115, false},     {100, 105, 100, 115, false}, // top side: left, right edge
    {0, -5, 0, -15, false},      {100, -5, 100, -15, false},  // bottom side
};

// Indices run from 0 to 7 and must be given in drawing order: 0 and 1 left, 2 and 3 right, 4 and 5
// top, 6 and 7 bottom. The dashed flag is set on the copies, so allEight stays solid.
std::vector<Mark> pick(std::initializer_list<int> indices, bool dashed = false) {
    std::vector<Mark> result;
    for (int i : indices) {
        result.push_back(allEight[i]);
        result.back().dashed = dashed;
    }
    return result;
}

class PrintMarkTest : public ::testing::TestWithParam<CropMarkCase> {
protected:
    void SetUp() override {
        // Until colour start-up fills a manager, the device space is added by hand.
        cmyk = DeviceColorSpace::Create(DeviceColorSpace::Kind::CMYK);
        manager->AddColorSpace(cmyk);
    }

    std::shared_ptr<ColorManager> manager = ColorManager::Create();
    // Kept so that the test can check by pointer that the marks use the manager's own colour space
    // and not an equal one.
    std::shared_ptr<ColorSpace> cmyk;
};

} // namespace

TEST_P(PrintMarkTest, MarksComeInOrderAndPlace) {
    const CropMarkCase& c = GetParam();
    auto group = DesignGroup::Create(0);
    PrintMark::CreateRectCropMarks(*manager, c.rect, c.offsets, c.lengths, c.flags, *group);

    // A wrong count has to stop the test here, because the loop indexes the children by the
    // expected marks.
    ASSERT_EQ(group->GetChildren().size(), c.marks.size());
    for (size_t i = 0; i < c.marks.size(); ++i) {
        SCOPED_TRACE(i);
        auto holder = std::dynamic_pointer_cast<DesignObject>(group->GetChildren()[i]);
        ASSERT_TRUE(holder);
        auto path = std::dynamic_pointer_cast<Path>(holder->GetObject());
        ASSERT_TRUE(path);
        const Mark& m = c.marks[i];
        EXPECT_EQ(path->GetSegments(), (std::vector<PathSegment>{PathSegment(PathSegmentMoveTo, m.x1, m.y1),
                                                                 PathSegment(PathSegmentLineTo, m.x2, m.y2)}));
        const PathStyle& style = path->GetPathStyle();
        EXPECT_EQ(style.lineWidth, 0.25f);
        EXPECT_TRUE(style.fillColor.IsEmpty());
        EXPECT_EQ(style.strokeColor.GetColorSpace(), cmyk);
        // Full ink in all four CMYK components, so a mark shows on each of these separations.
        EXPECT_EQ(style.strokeColor.GetValue().components, (std::vector<float>{1, 1, 1, 1}));
        if (m.dashed) {
            // A single entry serves for both dash and gap: 3 units on, 3 units off.
            EXPECT_EQ(style.dashArray, std::vector<float>{3.0f});
            EXPECT_EQ(style.dashPhase, 0);
        } else {
            EXPECT_TRUE(style.dashArray.empty());
        }
    }
}

// A side whose length is 0 or negative gets no marks. In the last case the left mark ends at 10 -
// 1 = 9 and starts at 9 - 5 = 4, while the top one runs from 220 + 3 = 223 to 223 + 7 = 230. Only
// the left and bottom edges are flagged there, which leaves one mark on each side.
INSTANTIATE_TEST_SUITE_P(
    CropMarks, PrintMarkTest,
    ::testing::Values(
        CropMarkCase{"AllEdgesSolid", Rect(0, 0, 100, 100), {5, 5, 5, 5}, {10, 10, 10, 10}, {1, 1, 1, 1}, allEight},
        // Only the top and bottom edges are marked: the horizontal marks.
        CropMarkCase{"TopAndBottomEdges", Rect(0, 0, 100, 100), {5, 5, 5, 5}, {10, 10, 10, 10}, {0, 0, 1, 1},
                     pick({0, 1, 2, 3})},
        CropMarkCase{"NoLeftMargin", Rect(0, 0, 100, 100), {5, 5, 5, 5}, {0, 10, 10, 10}, {1, 1, 1, 1},
                     pick({2, 3, 4, 5, 6, 7})},
        CropMarkCase{"NegativeLengthDrawsNothing", Rect(0, 0, 100, 100), {5, 5, 5, 5}, {-1, -1, 10, 0},
                     {1, 1, 1, 1}, pick({4, 5})},
        CropMarkCase{"DashedEdges", Rect(0, 0, 100, 100), {5, 5, 5, 5}, {10, 10, 10, 10}, {2, 2, 2, 2},
                     pick({0, 1, 2, 3, 4, 5, 6, 7}, true)},
        // Page boxes from files may come with their corners swapped.
        CropMarkCase{"SwappedCorners", Rect(100, 100, 0, 0), {5, 5, 5, 5}, {10, 10, 10, 10}, {1, 1, 1, 1}, allEight},
        CropMarkCase{"SidesKeepTheirOwnOffsetsAndLengths",
                     Rect(10, 20, 110, 220),
                     {1, 2, 3, 4},
                     {5, 6, 7, 8},
                     {1, 0, 0, 1},
                     {{4, 20, 9, 20, false},
                      {112, 20, 118, 20, false},
                      {10, 223, 10, 230, false},
                      {10, 16, 10, 8, false}}}),
    [](const ::testing::TestParamInfo<CropMarkCase>& info) { return info.param.name; });

TEST(PrintMark, MixedFlagsDashOnlyTheirOwnEdges) {
    auto manager = ColorManager::Create();
    manager->AddColorSpace(DeviceColorSpace::Create(DeviceColorSpace::Kind::CMYK));
    auto group = DesignGroup::Create(0);
    // Solid top edge, dashed bottom edge, unmarked left and right edges.
    PrintMark::CreateRectCropMarks(*manager, Rect(0, 0, 100, 100), {5, 5, 5, 5}, {10, 10, 10, 10}, {0, 0, 1, 2},
                                   *group);
    ASSERT_EQ(group->GetChildren().size(), 4u);
    // On the left and then on the right side, the top edge's mark comes before the bottom edge's,
    // so solid and dashed alternate.
    const bool dashed[] = {false, true, false, true};
    for (size_t i = 0; i < 4; ++i) {
        auto path = std::dynamic_pointer_cast<Path>(
            std::dynamic_pointer_cast<DesignObject>(group->GetChildren()[i])->GetObject());
        EXPECT_EQ(path->GetPathStyle().dashArray.empty(), !dashed[i]) << i;
    }
}
