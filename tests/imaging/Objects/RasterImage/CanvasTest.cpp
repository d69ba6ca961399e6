/*
 * Draws small shapes and images on white canvases a few pixels wide and checks the outcome one
 * pixel at a time. Each test queues work with the Add methods, runs it with Draw, and then reads
 * single samples back through the Magick image behind the canvas, where fill and stroke colours
 * are also set. Draw leaves the queue in place, so the order and number of Add, Draw and Clear
 * calls decide the result.
 */
#include "imaging/Objects/RasterImage/Canvas.h"

#include "RasterTestSupport.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Geom/Rect.h"

#include <Magick++.h>
#include <gtest/gtest.h>

using namespace ZRN;
using namespace RasterTest;

namespace {

class CanvasTest : public testing::Test {
protected:
    void SetUp() override { VytTest::EnsureLog(); }

    // Exports a 1 by 1 region through Magick's pixel writer. Red alone is enough, because a grey
    // pixel has equal channels.
    static uint8_t grey(Canvas& canvas, size_t x, size_t y) {
        uint8_t value = 0;
        canvas.GetMagickImage()->write(static_cast<ssize_t>(x), static_cast<ssize_t>(y), 1, 1, "R",
                                       Magick::CharPixel, &value);
        return value;
    }

    std::shared_ptr<ColorManager> manager = deviceManager();
};

TEST_F(CanvasTest, WhiteGreyCanvasBecomesDeviceGray) {
    Canvas canvas(*manager, 10, 10, Magick::GrayscaleType);
    canvas.SetResolution(300, 300, Magick::PixelsPerInchResolution);
    auto image = canvas.GetRasterImage();
    const RasterImageDescriptor& d = image->GetDescriptor();
    EXPECT_EQ(d.colorSpace->GetGlobalResourceID(), "DeviceGray");
    EXPECT_EQ(d.bitsPerComponent, 8);
    EXPECT_EQ(d.xResolution, 300);
    EXPECT_EQ(d.yResolution, 300);
    EXPECT_EQ(bytesOf(image->GetData()), Bytes(100, 255));
}

TEST_F(CanvasTest, BilevelKeepsItsDepthThroughBlur) {
    Canvas canvas(*manager, 8, 8, Magick::BilevelType);
    EXPECT_EQ(canvas.GetMagickImage()->depth(), 1u);
    canvas.AddRectangle(Rect(2, 2, 5, 5)).Draw().Blur(2, 1);
    EXPECT_EQ(canvas.GetMagickImage()->depth(), 1u);
}

TEST_F(CanvasTest, DrawTwiceDrawsTwice) {
    Canvas once(*manager, 4, 4, Magick::GrayscaleType);
    Canvas twice(*manager, 4, 4, Magick::GrayscaleType);
    for (Canvas* canvas : {&once, &twice}) {
        // Black at half opacity halves what lies below it: 255 becomes about 128 after one pass
        // and about 64 after two. An opaque fill would hide a second pass.
        canvas->GetMagickImage()->fillColor(Magick::Color("rgba(0,0,0,0.5)"));
        canvas->GetMagickImage()->strokeColor(Magick::Color("none"));
        canvas->AddRectangle(Rect(0, 0, 3, 3));
    }
    once.Draw();
    twice.Draw().Draw();
    int one = grey(once, 1, 1), two = grey(twice, 1, 1);
    EXPECT_NEAR(one, 128, 2);
    EXPECT_NEAR(two, 64, 2);
    twice.Clear().Draw();
    EXPECT_EQ(grey(twice, 1, 1), two) << "an empty queue draws nothing";
}

TEST_F(CanvasTest, MatrixPlacesShapes) {
    Canvas canvas(*manager, 20, 20, Magick::GrayscaleType);
    canvas.GetMagickImage()->fillColor(Magick::ColorGray(0.0));
    canvas.GetMagickImage()->strokeColor(Magick::Color("none"));
    // Scale by 2 and move by (10, 0): the unit-square rectangle 0..4 lands on 10..18.
    canvas.SetMatrix(Matrix(2, 0, 0, 2, 10, 0)).AddRectangle(Rect(0, 0, 4, 4)).Draw();
    EXPECT_EQ(grey(canvas, 14, 4), 0);
    EXPECT_EQ(grey(canvas, 4, 4), 255);
}

TEST_F(CanvasTest, ImagesComposeOntoTheCanvas) {
    auto black = makeImage(*manager, "DeviceGray", 2, 2, 8, {0, 0, 0, 0});
    Canvas canvas(*manager, 6, 6, Magick::GrayscaleType);
    canvas.AddImage(2, 2, 2, 2, *black).Draw().Process();
    EXPECT_EQ(grey(canvas, 2, 2), 0);
    EXPECT_EQ(grey(canvas, 0, 0), 255);

    // The middle sample of a 3 by 1 image must survive unscaled, so 128 is read back exactly.
    Canvas fromImage(*manager, *makeImage(*manager, "DeviceGray", 3, 1, 8, {0, 128, 255}));
    EXPECT_EQ(grey(fromImage, 1, 0), 128);
}

} // namespace
