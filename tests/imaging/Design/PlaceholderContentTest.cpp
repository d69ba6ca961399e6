/*
 * Exercises how an image placeholder loads its file and builds a group that fits the content into
 * its box. The content is scaled evenly by the smaller of the two box ratios, mirrored vertically
 * and shifted by the alignment codes. GetContentGroup loads and builds only when given a design
 * and true; otherwise it returns what is already there. A built group is kept for later calls,
 * while a failure stores nothing, so the next call tries again. Each test installs the fake system
 * service before it creates files.
 */
#include "ImageFileSupport.h"

#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/ImagePlaceholder.h"
#include "imaging/Objects/Geom/Rect.h"
#include "tests/imaging/Converter/Eps/EpsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using EpsTest::Thrown;

// The matrix of the placeholder's content once its group is built.
struct Built {
    std::shared_ptr<ZRN::DesignGroup> group;
    // Keeps its default value when the group is null or has no children, so callers assert on the
    // group before using it.
    ZRN::Matrix content;
};

// Passing true makes the placeholder load its file and build the group if it has none yet. The
// loaded content is the group's first child, and its matrix maps content coordinates to the box.
Built build(ZRN::ImagePlaceholder& placeholder, ZRN::Design& design) {
    Built built;
    built.group = placeholder.GetContentGroup(&design, true);
    if (built.group && !built.group->GetChildren().empty())
        built.content = built.group->GetChildren().front()->GetMatrix();
    return built;
}

void expectMatrix(const ZRN::Matrix& m, std::vector<float> expected, const std::string& label) {
    const float actual[] = {m.a, m.b, m.c, m.d, m.e, m.f};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-3f) << label << " [" << i << "]";
}

TEST(PlaceholderContent, RasterIsFittedAndAlignedByTheCodes) {
    VytTest::FakeSystemService::Install();
    // 300 x 300 pixels at 300 dpi: 72 x 72 points.
    const std::string image = ImageFileTest::Raster("square.png", 300, 300, 300);
    struct Case {
        float width, height;
        ZRN::Matrix placement;
        // 1 means left or top, 2 the middle, 3 right or bottom. A code has an effect only where
        // space is left over: in a 100 x 50 box the square image fills the height, so the vertical
        // code changes nothing.
        int horizontal, vertical;
        std::vector<float> content; // the content's matrix in the box
    };
    // An image occupies the unit square with its first row at y = 1, so a and d carry the drawn
    // size. With d = -50 and f = 50 that row lands at -50 + 50 = 0. Across, 100 - 50 = 50 units
    // are free, giving e = 25 for code 2 and 50 for code 3. In the tall box the free space is
    // vertical: f = 50 + 25 = 75 for code 2 and 50 + 50 = 100 for code 3.
    const std::vector<Case> cases = {
        // s = 50/72: drawn 50 x 50; the first row at y = 0.
        {100, 50, ZRN::Matrix(), 0, 0, {50, 0, 0, -50, 0, 50}},
        {100, 50, ZRN::Matrix(), 1, 1, {50, 0, 0, -50, 0, 50}},
        {100, 50, ZRN::Matrix(), 2, 2, {50, 0, 0, -50, 25, 50}},
        {100, 50, ZRN::Matrix(), 3, 3, {50, 0, 0, -50, 50, 50}},
        // Codes outside 1-3 count as left and top.
        {100, 50, ZRN::Matrix(), 7, -1, {50, 0, 0, -50, 0, 50}},
        // A box scaled by 2 on the page: the same fit in its own units.
        {100, 50, ZRN::Matrix(2, 0, 0, 2, 30, 40), 2, 0, {50, 0, 0, -50, 25, 50}},
        // A tall box: the image at its bottom with code 3, in the middle with 2.
        {50, 100, ZRN::Matrix(), 0, 3, {50, 0, 0, -50, 0, 100}},
        {50, 100, ZRN::Matrix(), 0, 2, {50, 0, 0, -50, 0, 75}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Each case needs a new placeholder, because one that has built its group keeps it and
        // ignores later changes of the file.
        std::shared_ptr<ZRN::Design> design = ImageFileTest::NewDesign();
        auto placeholder = ZRN::ImagePlaceholder::Create(c.width, c.height);
        // The placement belongs to the placeholder alone: its shift by 30, 40 must not appear in
        // the content's matrix.
        placeholder->SetMatrix(c.placement);
        placeholder->SetHorizontalAlignment(c.horizontal);
        placeholder->SetVerticalAlignment(c.vertical);
        placeholder->SetImageFile(image);
        Built built = build(*placeholder, *design);
        ASSERT_TRUE(built.group) << i;
        EXPECT_EQ(built.group->GetKind(), 3) << i;
        // The group's box starts at 0, 0 and has the placeholder's own size, even when the
        // placement scales or moves it.
        const ZRN::Rect box = built.group->GetBoundingBox();
        EXPECT_EQ(box.x0, 0.0f);
        EXPECT_EQ(box.y0, 0.0f);
        EXPECT_EQ(box.x1, c.width) << i;
        EXPECT_EQ(box.y1, c.height) << i;
        expectMatrix(built.content, c.content, "case " + std::to_string(i));
    }
}

TEST(PlaceholderContent, PageTopLiesAtTheTopOfTheBox) {
    VytTest::FakeSystemService::Install();
    // A page from (100, 100): moved to the corner and mirrored, so that its
    // top edge (y = 200) lies at y = 0 of the box.
    const std::string pdf = ImageFileTest::Pdf("page.pdf", "100 100 300 200", "0 0 1 rg 100 150 200 50 re f");
    std::shared_ptr<ZRN::Design> design = ImageFileTest::NewDesign();
    auto placeholder = ZRN::ImagePlaceholder::Create(100, 50);
    placeholder->SetImageFile(pdf);
    Built built = build(*placeholder, *design);
    ASSERT_TRUE(built.group);
    auto content = std::dynamic_pointer_cast<ZRN::DesignGroup>(built.group->GetChildren().front());
    ASSERT_TRUE(content);
    // Once loaded it is a plain group.
    EXPECT_EQ(content->GetKind(), 0);
    // The page measures 200 x 100, so the scale is 100/200 = 50/100 = 0.5. Across, 0.5 * 100 - 50
    // = 0; upwards, -0.5 * 200 + 100 = 0.
    expectMatrix(built.content, {0.5f, 0, 0, -0.5f, -50, 100}, "page");
    float x, y;
    built.content.Transform(100, 200, x, y);
    EXPECT_NEAR(x, 0, 1e-3);
    EXPECT_NEAR(y, 0, 1e-3);
    // The opposite corner lands on 100, 50, so the page fills the box with no space left for
    // alignment.
    built.content.Transform(300, 100, x, y);
    EXPECT_NEAR(x, 100, 1e-3);
    EXPECT_NEAR(y, 50, 1e-3);
}

TEST(PlaceholderContent, NothingToFitLeavesNoGroupAndIsTriedAgain) {
    VytTest::FakeSystemService::Install();
    const std::string image = ImageFileTest::Raster("small.png", 30, 30, 72);
    struct Case {
        const char* label;
        float width, height;
        ZRN::Matrix placement;
        std::string file;
    };
    // The box is judged after its placement. The matrix 1, 0, 0, 0 shrinks the 50 unit edge to
    // nothing, and 1, 1, 1, 1 sends both edges in the same direction: its determinant is 1 * 1 - 1
    // * 1 = 0, so the box has no area.
    const std::vector<Case> cases = {
        {"no width", 0, 50, ZRN::Matrix(), image},
        {"no height", 100, 0, ZRN::Matrix(), image},
        {"collapsed edge", 100, 50, ZRN::Matrix(1, 0, 0, 0, 0, 0), image},
        {"parallel edges", 100, 50, ZRN::Matrix(1, 1, 1, 1, 0, 0), image},
        {"content without width", 100, 50, ZRN::Matrix(), "flat"},
        {"no file", 100, 50, ZRN::Matrix(), ""},
    };
    for (const Case& c : cases) {
        std::shared_ptr<ZRN::Design> design = ImageFileTest::NewDesign();
        auto placeholder = ZRN::ImagePlaceholder::Create(c.width, c.height);
        placeholder->SetMatrix(c.placement);
        // "flat" is a marker, not a file name: this case hands over its content directly and skips
        // loading.
        if (c.file == "flat") {
            // A group whose box has no width.
            auto flat = ZRN::DesignGroup::Create(3);
            flat->SetBBox(ZRN::Rect(0, 0, 0, 50));
            placeholder->SetLoadedContent(flat);
        } else {
            placeholder->SetImageFile(c.file);
        }
        // The second round shows that a failed build is not remembered, since the message has to
        // be logged again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // The search starts at the earlier log length, so a message from a previous attempt or
            // case cannot satisfy it.
            const size_t before = VytTest::LogText().size();
            EXPECT_EQ(Thrown([&] { EXPECT_FALSE(placeholder->GetContentGroup(design.get(), true)); }), "")
                << c.label;
            EXPECT_NE(VytTest::LogText().find("Group has zero dimension", before), std::string::npos) << c.label;
        }
        EXPECT_FALSE(placeholder->GetContentGroup()) << c.label;
        // Without being asked to build, nothing is tried.
        EXPECT_FALSE(placeholder->GetContentGroup(design.get(), false)) << c.label;
    }
}

TEST(PlaceholderContent, LoadsOnceAndFailuresLeaveThePlaceholderAlone) {
    VytTest::FakeSystemService::Install();
    std::shared_ptr<ZRN::Design> design = ImageFileTest::NewDesign();
    auto placeholder = ZRN::ImagePlaceholder::Create(100, 50);
    const std::string missing = VytTest::TempDir() + "/missing.png";
    placeholder->SetImageFile(missing);
    // Loading errors are thrown, unlike zero dimensions, which are only logged. Neither content
    // nor group is stored, so the same placeholder can go on with other files below.
    EXPECT_NE(Thrown([&] { placeholder->GetContentGroup(design.get(), true); }), "");
    EXPECT_FALSE(placeholder->GetLoadedContent());
    EXPECT_FALSE(placeholder->GetContentGroup());

    const std::string text = VytTest::TempDir() + "/text.pdf";
    DocumentFileTest::writeFile(text, "not a PDF\n");
    placeholder->SetImageFile(text);
    EXPECT_EQ(Thrown([&] { placeholder->GetContentGroup(design.get(), true); }), "Can't parse PDF file: " + text);
    EXPECT_FALSE(placeholder->GetLoadedContent());

    placeholder->SetImageFile(ImageFileTest::Raster("first.png", 72, 72, 72));
    std::shared_ptr<ZRN::DesignGroup> group = placeholder->GetContentGroup(design.get(), true);
    ASSERT_TRUE(group);
    std::shared_ptr<ZRN::BaseDesignObject> content = placeholder->GetLoadedContent();
    // A later file name changes nothing: no variable changes within a run.
    placeholder->SetImageFile(ImageFileTest::Raster("second.png", 10, 10, 72));
    // Identical pointers show that second.png was never loaded: the first group and its content
    // are returned as they were.
    EXPECT_EQ(placeholder->GetContentGroup(design.get(), true), group);
    EXPECT_EQ(placeholder->GetLoadedContent(), content);
}

} // namespace
