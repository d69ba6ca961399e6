// Page rendering through a temporary PDF and poppler's Splash device: options,
// sizes and resolutions, the box drawn, RGB/CMYK samples, alpha, the
// process-wide settings it leaves, failures and single groups.

#include "ColorProcessorTestSupport.h"
#include "RasterizerTestSupport.h"

#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/Design/PageLayouts/DefaultDesignPageLayout.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "imaging/Processor/PageRasterizer.h"
#include "imaging/Processor/PopplerAdapter.h"

#include <gtest/gtest.h>

#include <dirent.h>

using namespace ProcessorTest;

namespace {

// Each test draws rectangles on the fixture's page, renders it and reads single pixels back.
// Rectangles are given in points with y upwards, pixels in rows from the top: on a page 20 high at
// 72 dpi, y from 0 to 10 is rows 10 to 19.
class PageRasterizerTest : public ::testing::Test, public Fixture {
protected:
    // Two tests ask this folder for files left behind after a rendering and after a failure.
    RasterizerTest::TempFolder temp;

    // The cast is unchecked, so this may be called only while the page holds the default layout.
    std::shared_ptr<DefaultDesignPageLayout> layout() {
        return std::static_pointer_cast<DefaultDesignPageLayout>(page->GetLayout());
    }
    // The lower left corner stays at the origin; only the crop and trim boxes in these tests start
    // elsewhere.
    void mediaBox(float width, float height) { layout()->SetMediaBox(Rect(0, 0, width, height)); }
    // Without a group the rectangle goes onto the page itself.
    std::shared_ptr<DesignObject> box(const Rect& r, const ColorInstance& color,
                                      const std::shared_ptr<DesignGroup>& group = nullptr) {
        return add(RasterizerTest::Rectangle(r, color), group);
    }
    std::shared_ptr<RasterImage> render(PageRasterizer& rasterizer) {
        return rasterizer.Rasterize(*design, *page, false);
    }
};

TEST_F(PageRasterizerTest, OptionsAndTheirSetters) {
    PageRasterizer r(manager.get());
    // The defaults matter to the tests that follow: most set only the option they are about and
    // count on opaque RGB at 72 dpi for the rest.
    EXPECT_FALSE(r.transparent);
    EXPECT_TRUE(r.generateRGB);
    EXPECT_TRUE(r.antialias);
    EXPECT_FALSE(r.ignoreCrop);
    EXPECT_EQ(4, r.outputType);
    EXPECT_EQ(0, r.box);
    EXPECT_EQ(manager.get(), r.colorManager);
    EXPECT_EQ(72.0f, r.dpi);
    EXPECT_EQ(1440.0f, r.maxSide);

    r.SetTransparent(true);
    EXPECT_TRUE(r.transparent);
    // CMYK has no transparency, whichever comes first.
    r.SetGenerateRGB(false);
    EXPECT_FALSE(r.transparent);
    r.SetTransparent(true);
    EXPECT_FALSE(r.transparent);
    // Returning to RGB does not bring back the transparency that CMYK cleared; it has to be asked
    // for again.
    r.SetGenerateRGB(true);
    EXPECT_FALSE(r.transparent);
}

// The rectangle drawn and its resolution: crop box when set, else the box
// numbered `box`, its own area (a green square marks the trim box's top-left
// corner); big pages come down to maxSide.
TEST_F(PageRasterizerTest, SizeResolutionAndBox) {
    struct Case {
        const char* name;
        // An empty Rect stands for a box that is not set.
        Rect media, crop, trim;
        float dpi;
        bool ignoreCrop;
        int box;
        // Expected size and resolution. With 1440 by 2880 points at 144 dpi the image would be
        // 2880 by 5760 pixels; the resolution drops to 72 instead. The longer side is then still
        // 2880, above maxSide.
        int width, height, resolution;
        // Middle pixels of the black square at (0,0)-(10,10) and of the red
        // one at (0,90)-(10,100), -1 where it falls outside.
        int blackX, blackY, redX, redY;
    };
    // In the crop case the box runs from (5, 5) to (105, 55), so 100 by 50 pixels. Of the black
    // square x 5 to 10 remains, pixels 0 to 4 with the middle at 2, and y 5 to 10, rows 45 to 49
    // with the middle at 47. The red square lies above the box, hence -1.
    const Case cases[] = {
        {"media", Rect(0, 0, 200, 100), Rect(), Rect(), 72, false, 0, 200, 100, 72, 5, 95, 5, 5},
        {"media 144", Rect(0, 0, 200, 100), Rect(), Rect(), 144, false, 0, 400, 200, 144, 10, 190, 10, 10},
        {"crop", Rect(0, 0, 200, 100), Rect(5, 5, 105, 55), Rect(), 72, false, 0, 100, 50, 72, 2, 47, -1, -1},
        {"crop ignored, trim", Rect(0, 0, 200, 100), Rect(5, 5, 105, 55), Rect(20, 20, 80, 70), 72, true, 2, 60,
         50, 72, -1, -1, -1, -1},
        {"empty crop, trim", Rect(0, 0, 200, 100), Rect(), Rect(20, 20, 80, 70), 72, false, 2, 60, 50, 72, -1, -1, -1,
         -1},
        {"side over maxSide", Rect(0, 0, 1440, 2880), Rect(), Rect(), 144, false, 0, 1440, 2880, 72, 5, 2875, 5,
         2785},
        {"odd size rounds", Rect(0, 0, 100.7f, 50.2f), Rect(), Rect(), 72, false, 0, 101, 50, 72, 5, 45, -1, -1},
    };
    // The squares are drawn once; the cases change only the boxes around them.
    box(Rect(0, 0, 10, 10), colorOf(gray(), {0}));
    box(Rect(0, 90, 10, 100), colorOf(rgb(), {1, 0, 0}));
    box(Rect(20, 60, 30, 70), colorOf(rgb(), {0, 1, 0}));
    for (const Case& c : cases) {
        // All three boxes are set every time because the layout is shared: an empty one wipes out
        // what the case before left.
        layout()->SetMediaBox(c.media);
        layout()->SetCropBox(c.crop);
        layout()->SetTrimBox(c.trim);
        // A new rasterizer for each case, so no option carries over.
        PageRasterizer r(manager.get());
        r.dpi = c.dpi;
        r.ignoreCrop = c.ignoreCrop;
        r.box = c.box;
        std::shared_ptr<RasterImage> image = render(r);
        const RasterImageDescriptor& d = image->GetDescriptor();
        EXPECT_EQ(c.width, d.width) << c.name;
        EXPECT_EQ(c.height, d.height) << c.name;
        EXPECT_EQ(c.resolution, d.xResolution) << c.name;
        EXPECT_EQ(c.resolution, d.yResolution) << c.name;
        EXPECT_EQ(8, d.bitsPerComponent) << c.name;
        // Compares pointers: the image has to refer to the manager's own colour space object, not
        // to an equal one.
        EXPECT_EQ(manager->GetColorSpace("DeviceRGB", true).get(), d.colorSpace.get()) << c.name;
        RasterizerTest::Pixels pixels(*image, *manager, "RGB");
        if (c.blackX >= 0)
            EXPECT_EQ(RasterizerTest::Bytes({0, 0, 0}), pixels.at(c.blackX, c.blackY)) << c.name;
        if (c.redX >= 0)
            EXPECT_EQ(RasterizerTest::Bytes({255, 0, 0}), pixels.at(c.redX, c.redY)) << c.name;
        if (c.box == 2)
            EXPECT_EQ(RasterizerTest::Bytes({0, 255, 0}), pixels.at(5, 5)) << c.name;
        // A little right of and above the middle, clear of all three squares: (110, 40) in the
        // first case and (40, 15) in the trim cases, where the green square ends at pixel 9.
        EXPECT_EQ(RasterizerTest::Bytes({255, 255, 255}), pixels.at(c.width / 2 + 10, c.height / 2 - 10)) << c.name;
    }
}

TEST_F(PageRasterizerTest, RgbAndCmykSamples) {
    mediaBox(40, 20);
    box(Rect(0, 0, 20, 20), colorOf(rgb(), {1, 0, 0}));
    box(Rect(20, 0, 40, 10), colorOf(cmyk(), {1, 0, 0, 0}));
    PageRasterizer r(manager.get());
    std::shared_ptr<RasterImage> image = render(r);
    RasterizerTest::Pixels rgbPixels(*image, *manager, "RGB");
    EXPECT_EQ(RasterizerTest::Bytes({255, 0, 0}), rgbPixels.at(10, 10));
    // Row 5 is y 14 to 15 on the page, above the cyan rectangle, which ends at y 10.
    EXPECT_EQ(RasterizerTest::Bytes({255, 255, 255}), rgbPixels.at(30, 5));
    EXPECT_FALSE(image->GetSoftMask());

    // The same rasterizer goes over to CMYK, so the switch has to take effect after a rendering
    // has already been made.
    r.SetGenerateRGB(false);
    image = render(r);
    EXPECT_EQ(manager->GetColorSpace("DeviceCMYK", true), image->GetDescriptor().colorSpace);
    RasterizerTest::Pixels cmykPixels(*image, *manager, "CMYK");
    // Full ink is 255 here and bare paper is four zeros, the reverse of RGB, where paper is 255.
    EXPECT_EQ(RasterizerTest::Bytes({255, 0, 0, 0}), cmykPixels.at(30, 15));
    EXPECT_EQ(RasterizerTest::Bytes({0, 0, 0, 0}), cmykPixels.at(30, 5));
    // Overprint preview stays on for the rest of the run.
    EXPECT_TRUE(PopplerAdapter::IsOverprintPreviewOn());
}

TEST_F(PageRasterizerTest, AlphaOnlyWhereSomethingIsUnpainted) {
    mediaBox(20, 20);
    box(Rect(0, 0, 20, 20), colorOf(rgb(), {0, 0, 1}));
    PageRasterizer r(manager.get());
    r.SetTransparent(true);
    std::shared_ptr<RasterImage> painted = render(r);
    // Transparency was asked for, but the rectangle covers the whole page, so no mask is attached.
    EXPECT_FALSE(painted->GetSoftMask());
    RasterizerTest::Pixels pixels(*painted, *manager, "RGB");
    EXPECT_EQ(RasterizerTest::Bytes({0, 0, 255}), pixels.at(3, 3));

    // One point wider than the rectangle: column 20 is now the only part left unpainted.
    mediaBox(21, 20);
    std::shared_ptr<RasterImage> open = render(r);
    ASSERT_TRUE(open->GetSoftMask());
    RasterizerTest::Pixels withAlpha(*open, *manager, "RGBA");
    EXPECT_EQ(255, withAlpha.at(10, 10)[3]);
    EXPECT_EQ(0, withAlpha.at(20, 10)[3]);
    // Poppler pads these rows (63 bytes to 64): the image's rows are packed,
    // so the last row's pixels are still the page's.
    EXPECT_EQ(RasterizerTest::Bytes({0, 0, 255, 255}), withAlpha.at(19, 19));
    // With the padding byte left in, each row would start one byte later than the last, 19 bytes
    // off by this one.
    EXPECT_EQ(RasterizerTest::Bytes({0, 0, 255, 255}), withAlpha.at(0, 19));

    // Without transparency the unpainted column is white paper.
    r.SetTransparent(false);
    std::shared_ptr<RasterImage> paper = render(r);
    EXPECT_FALSE(paper->GetSoftMask());
    // The same pixel that had alpha 0 above.
    EXPECT_EQ(RasterizerTest::Bytes({255, 255, 255}), RasterizerTest::Pixels(*paper, *manager, "RGB").at(20, 10));
}

// Renderings through one rasterizer draw into the same bitmap while the size
// stays; each shows its own page only (the red half is gone when the white
// half is drawn), and another size gets a bitmap of that size.
TEST_F(PageRasterizerTest, RenderingsOfOneRasterizerShareTheBitmap) {
    mediaBox(40, 20);
    box(Rect(0, 0, 20, 20), colorOf(rgb(), {1, 0, 0}));
    PageRasterizer r(manager.get());
    // Steps by rowSize, which may exceed three bytes times the width, and reads three components,
    // so it suits RGB renderings only.
    auto pixel = [](const PageRasterizer::Rendering& rendering, int x, int y) {
        const std::uint8_t* at = rendering.samples + rendering.rowSize * size_t(y) + size_t(3 * x);
        return RasterizerTest::Bytes({at[0], at[1], at[2]});
    };
    layout()->SetCropBox(Rect(0, 0, 20, 20));
    // The samples pointer leads into the rasterizer's bitmap. What it shows must be read before
    // the next Render with the same rasterizer draws over it.
    const PageRasterizer::Rendering red = r.Render(*design, *page, false);
    ASSERT_EQ(20, red.width);
    ASSERT_EQ(20, red.height);
    ASSERT_EQ(3, red.components);
    EXPECT_EQ(RasterizerTest::Bytes({255, 0, 0}), pixel(red, 10, 10));
    const std::uint8_t* first = red.samples;

    // The other half of the page at the same 20 by 20 size, so the bitmap is used again.
    layout()->SetCropBox(Rect(20, 0, 40, 20));
    const PageRasterizer::Rendering white = r.Render(*design, *page, false);
    EXPECT_EQ(first, white.samples);
    // Every pixel is looked at, since red left from the first rendering could stand anywhere.
    for (int y = 0; y < white.height; ++y)
        for (int x = 0; x < white.width; ++x)
            ASSERT_EQ(RasterizerTest::Bytes({255, 255, 255}), pixel(white, x, y)) << x << "," << y;

    // Ten pixels wider: red up to column 19, paper from column 20 on.
    layout()->SetCropBox(Rect(0, 0, 30, 20));
    const PageRasterizer::Rendering wide = r.Render(*design, *page, false);
    ASSERT_EQ(30, wide.width);
    EXPECT_EQ(RasterizerTest::Bytes({255, 0, 0}), pixel(wide, 5, 10));
    EXPECT_EQ(RasterizerTest::Bytes({255, 255, 255}), pixel(wide, 25, 10));
}

TEST_F(PageRasterizerTest, TemporaryPdfIsRemovedOnceRendered) {
    mediaBox(20, 20);
    PageRasterizer r(manager.get());
    render(r);
    // Checked while the rasterizer is still alive: the removal must not wait for its destructor.
    EXPECT_TRUE(temp.Files().empty());
}

TEST_F(PageRasterizerTest, DisplayProfileFromTheDefaultSpace) {
    if (!std::dynamic_pointer_cast<ICCBasedColorSpace>(manager->GetColorSpace("DefaultRGB", true)))
        GTEST_SKIP() << "no default RGB profile installed";
    mediaBox(10, 10);
    PageRasterizer r(manager.get());
    render(r);
    // Nothing here sets a profile by hand; rendering alone has to hand the default RGB profile to
    // poppler.
    EXPECT_TRUE(PopplerAdapter::HasDisplayProfile());
}

TEST_F(PageRasterizerTest, Failures) {
    mediaBox(10, 10);
    PageRasterizer r(manager.get());
    r.box = 7;
    EXPECT_EQ("Invalid Box type 7", messageOf([&] { render(r); }));
    // Back to a valid number, so that the next failure has a single cause.
    r.box = 0;
    page->SetLayout(nullptr);
    EXPECT_EQ("Null page shape", messageOf([&] { render(r); }));
    // A fresh layout whose boxes have not been set.
    page->SetLayout(DefaultDesignPageLayout::Create(page.get()));
    // An empty box has no pixels to draw.
    EXPECT_EQ("Can't build Splash bitmap", messageOf([&] { render(r); }));
    // The page file written before that failure goes with it.
    EXPECT_TRUE(temp.Files().empty());
}

// A group renders alone over its own box; it is shared, not copied or moved.
TEST_F(PageRasterizerTest, GroupOnItsOwnPage) {
    std::shared_ptr<DesignGroup> group = DesignGroup::Create(3);
    group->SetBBox(Rect(100, 100, 150, 120));
    box(Rect(100, 100, 110, 110), colorOf(gray(), {0}), group);
    box(Rect(140, 110, 150, 120), colorOf(rgb(), {0, 1, 0}), group);
    // Placed on the page first, so that the checks at the end can tell whether rendering took it
    // away.
    page->GetGroup()->AddObject(group);

    PageRasterizer r(manager.get());
    r.dpi = 144;
    std::shared_ptr<RasterImage> image = r.RasterizeGroup(*group);
    // The box of 50 by 20 points at 144 dpi gives two pixels a point, 100 by 40.
    ASSERT_EQ(100, image->GetDescriptor().width);
    ASSERT_EQ(40, image->GetDescriptor().height);
    EXPECT_EQ(144, image->GetDescriptor().xResolution);
    RasterizerTest::Pixels pixels(*image, *manager, "RGB");
    // The black square covers columns 0 to 19 and rows 20 to 39, since it lies at the lower left
    // of the group's box.
    EXPECT_EQ(RasterizerTest::Bytes({0, 0, 0}), pixels.at(10, 30));
    EXPECT_EQ(RasterizerTest::Bytes({0, 255, 0}), pixels.at(90, 10));
    EXPECT_EQ(RasterizerTest::Bytes({255, 255, 255}), pixels.at(50, 20));

    // The group is still the page's only child and has kept both of its own, and the design has
    // gained no page.
    ASSERT_EQ(1u, page->GetGroup()->GetChildren().size());
    EXPECT_EQ(group, page->GetGroup()->GetChildren()[0]);
    EXPECT_EQ(2u, group->GetChildren().size());
    EXPECT_EQ(1u, design->GetPages().size());
}

} // namespace
