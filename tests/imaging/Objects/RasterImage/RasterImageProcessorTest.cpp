/*
 * Checks the bridge between raster images and Magick++ images: which library type an image
 * becomes, how samples, masks, polarity and resolution cross over, and what comes back. Most tests
 * build a tiny image, convert it with CreateMagick or CreateFromMagick, and compare exported
 * bytes. Others use the processor's stateful route, where SetRasterImage loads a working library
 * image and GetRasterImage converts it back. The last test adds ICC profiles to cover CMYK with
 * alpha, which has to turn into RGB on the way.
 */
#include "imaging/Objects/RasterImage/RasterImageProcessor.h"

#include "RasterTestSupport.h"
#include "imaging/Objects/RasterImage/RasterImageAccessor.h"
#include "pdf/Filters/DataSourceDecoder.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace ZRN;
using namespace RasterTest;

namespace {

class RasterImageProcessorTest : public testing::Test {
protected:
    void SetUp() override { VytTest::EnsureLog(); }

    static Bytes exported(const Magick::Image& image, const std::string& map) {
        // One byte per letter of the map for each pixel, so "RA" on two pixels gives 4 bytes,
        // interleaved.
        Bytes out(image.columns() * image.rows() * map.size());
        // The library's pixel export is not a const method, although the callers here treat the
        // image as read-only.
        const_cast<Magick::Image&>(image).write(0, 0, image.columns(), image.rows(), map, Magick::CharPixel,
                                                out.data());
        return out;
    }
    // A library image read from memory, as every path into the library is.
    static Magick::Image fromFile(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Magick::Image image;
        image.read(Magick::Blob(bytes.data(), bytes.size()));
        return image;
    }

    std::shared_ptr<ColorManager> manager = deviceManager();
    // Has to stay below the manager: members are initialised in declaration order, and this one is
    // built from it.
    RasterImageProcessor processor{*manager};
};

TEST_F(RasterImageProcessorTest, LibraryRunsWithOurLimits) {
    // resources/ImageMagick/policy.xml: no pixel cache on disk, 64K pixels
    // wide at most (Debian's own policy allows 1 GiB and 16K).
    EXPECT_EQ(MagickCore::GetMagickResourceLimit(MagickCore::DiskResource), 0u);
    EXPECT_GT(MagickCore::GetMagickResourceLimit(MagickCore::WidthResource), 60000u);
    // 70000 pixels is over the width limit, so even a one-row image must be refused.
    EXPECT_THROW(Magick::Image(Magick::Geometry(70000, 1), Magick::Color("white")), std::exception);
}

TEST_F(RasterImageProcessorTest, ChoosesTheLibraryTypeByComponents) {
    auto grey = makeImage(*manager, "DeviceGray", 2, 1, 8, {30, 220});
    // Type 0 leaves the choice to the processor, which picks by color space and soft mask.
    auto magick = processor.CreateMagick(*grey, 0, false);
    EXPECT_EQ(magick->type(), Magick::GrayscaleType);
    EXPECT_EQ(exported(*magick, "RGB"), (Bytes{30, 30, 30, 220, 220, 220}));

    auto withMask = makeImage(*manager, "DeviceGray", 2, 1, 8, {30, 220});
    Bytes alpha{255, 7};
    withMask->GetOrCreateSoftMask(*manager, false, 255)->SetData(RasterImage::CreateSampleData(alpha));
    magick = processor.CreateMagick(*withMask, 0, false);
    EXPECT_EQ(magick->type(), Magick::GrayscaleMatteType);
    // Red stands for the grey value here: pixels 30 and 220 come out paired with their alpha, 255
    // and 7.
    EXPECT_EQ(exported(*magick, "RA"), (Bytes{30, 255, 220, 7}));

    Bytes cmykSamples{0, 50, 100, 150, 200, 250, 1, 2};
    auto cmyk = makeImage(*manager, "DeviceCMYK", 2, 1, 8, cmykSamples);
    magick = processor.CreateMagick(*cmyk, 0, false);
    EXPECT_EQ(magick->type(), Magick::ColorSeparationType);
    // All four inks must arrive unchanged; with no soft mask there is no conversion to RGB.
    EXPECT_EQ(exported(*magick, "CMYK"), cmykSamples);

    auto rgb = makeImage(*manager, "DeviceRGB", 1, 1, 8, {1, 2, 3});
    // This Decode maps samples onto themselves, so setting it must not alter the outcome.
    rgb->SetDecode({0, 1, 0, 1, 0, 1});
    magick = processor.CreateMagick(*rgb, 0, false);
    EXPECT_EQ(magick->type(), Magick::TrueColorType);
    EXPECT_EQ(magick->resolutionUnits(), Magick::PixelsPerInchResolution);
    EXPECT_DOUBLE_EQ(magick->xResolution(), 72.0);

    EXPECT_EQ(messageOf([&] { processor.CreateMagick(*makeImage(*manager, "", 1, 1, 8, {1}), 0, false); }),
              "Invalid color space");
    // An explicit type is checked too, and a palette is not one the processor can build.
    EXPECT_EQ(messageOf([&] { processor.CreateMagick(*rgb, Magick::PaletteType, false); }),
              "Unknown raster colorspace");
}

TEST_F(RasterImageProcessorTest, WhiteBecomesTransparent) {
    // The first pixel counts as white although none of its channels reaches 255; its lowest is
    // 241. The second stays because its red is 239, even with green and blue at 255.
    auto image = makeImage(*manager, "DeviceRGB", 3, 1, 8, {245, 250, 241, 239, 255, 255, 255, 255, 255});
    Bytes alpha{255, 255, 0};
    image->GetOrCreateSoftMask(*manager, false, 255)->SetData(RasterImage::CreateSampleData(alpha));
    processor.SetRasterImage(image, true);
    auto result = processor.GetRasterImage();
    EXPECT_EQ(result->GetDescriptor().colorSpace->GetGlobalResourceID(), "DeviceRGB");
    // The near-white pixel is also set to pure white, not merely given alpha 0.
    EXPECT_EQ(bytesOf(result->GetData()), (Bytes{255, 255, 255, 239, 255, 255, 255, 255, 255}));
    ASSERT_TRUE(result->GetSoftMask());
    // A pixel already transparent stays as it was.
    EXPECT_EQ(bytesOf(result->GetSoftMask()->GetData()), (Bytes{0, 255, 0}));
}

TEST_F(RasterImageProcessorTest, BilevelBitsCrossReversedBothWays) {
    RasterImageDescriptor d;
    d.width = 10;
    d.height = 2;
    d.bitsPerComponent = 1;
    d.imageMask = true;
    d.colorSpace = manager->GetColorSpace("DeviceGray");
    auto mask = RasterImage::Create(d);
    // Two bytes per row for ten pixels: 0x80, 0x40 sets the first and last pixel of the first row,
    // and 0x0F, 0xC0 sets the last six of the second.
    Bytes rows{0x80, 0x40, 0x0F, 0xC0};
    mask->SetData(RasterImage::CreateSampleData(rows));

    auto magick = processor.CreateMagick(*mask, 0, false);
    EXPECT_EQ(magick->type(), Magick::BilevelType);
    EXPECT_EQ(magick->depth(), 1u);
    // 0x80 (first pixel black) reaches the library as 0x01.
    Magick::Blob blob;
    magick->write(&blob, "MONO");
    ASSERT_GE(blob.length(), 1u);
    // The library's "MONO" puts the first pixel in the lowest bit, whereas our rows put it in the
    // highest, so each byte has to be reversed.
    EXPECT_EQ(static_cast<const uint8_t*>(blob.data())[0], 0x01);
    // Set bits come out as black, 0, and clear ones as 255, in both rows.
    EXPECT_EQ(exported(*magick, "R"), (Bytes{0, 255, 255, 255, 255, 255, 255, 255, 255, 0,
                                             255, 255, 255, 255, 0, 0, 0, 0, 0, 0}));

    auto back = processor.CreateFromMagick(*magick);
    EXPECT_EQ(back->GetDescriptor().bitsPerComponent, 1);
    EXPECT_TRUE(back->GetDescriptor().imageMask);
    // Decode 1, 0 maps a set bit to 0, black, so the bits return in their first polarity without
    // being inverted.
    EXPECT_EQ(back->GetDecode(), (std::vector<float>{1, 0}));
    EXPECT_EQ(bytesOf(back->GetData()), (Bytes{0x80, 0x40, 0x0F, 0xC0}));
}

TEST_F(RasterImageProcessorTest, ResolutionBecomesDotsPerInch) {
    struct Case {
        const char* name;
        Magick::ResolutionType units;
        double x, y;
        int expectedX, expectedY;
    };
    // Centimetres are multiplied by 2.54 and rounded: 118.11 gives 299.9994, stored as 300, where
    // cutting off the fraction would give 299. Densities of 0 and 0.5 are too small to use and
    // fall back to 72.
    const Case cases[] = {
        {"per inch", Magick::PixelsPerInchResolution, 300, 150, 300, 150},
        {"undefined unit is per inch", Magick::UndefinedResolution, 72, 72, 72, 72},
        {"per centimetre", Magick::PixelsPerCentimeterResolution, 118.11, 59.055, 300, 150},
        {"none", Magick::PixelsPerInchResolution, 0, 0.5, 72, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Magick::Image magick(Magick::Geometry(2, 2), Magick::Color("red"));
        magick.resolutionUnits(c.units);
        // Fractional densities go straight into the library's record.
        magick.modifyImage();
        magick.image()->x_resolution = c.x;
        magick.image()->y_resolution = c.y;
        auto image = processor.CreateFromMagick(magick);
        EXPECT_EQ(image->GetDescriptor().xResolution, c.expectedX);
        EXPECT_EQ(image->GetDescriptor().yResolution, c.expectedY);
    }
}

TEST_F(RasterImageProcessorTest, LibraryImagesBecomeEightBitDeviceImages) {
    // 16-bit grey with alpha: 8-bit samples and a soft mask.
    Magick::Image greyAlpha(Magick::Geometry(2, 1), Magick::Color("white"));
    greyAlpha.depth(16);
    Bytes ga{10, 255, 200, 40};
    greyAlpha.read(2, 1, "IA", Magick::CharPixel, ga.data());
    // Set again after the import, so the image is 16 bits deep when it is converted whatever depth
    // the import left.
    greyAlpha.depth(16);
    greyAlpha.type(Magick::GrayscaleMatteType);
    auto image = processor.CreateFromMagick(greyAlpha);
    EXPECT_EQ(image->GetDescriptor().bitsPerComponent, 8);
    EXPECT_EQ(image->GetDescriptor().colorSpace->GetGlobalResourceID(), "DeviceGray");
    EXPECT_EQ(image->GetDecode(), (std::vector<float>{0, 1}));
    // One byte per pixel: 16-bit samples would have taken four bytes for the two pixels.
    EXPECT_EQ(bytesOf(image->GetData()), (Bytes{10, 200}));
    ASSERT_TRUE(image->GetSoftMask());
    EXPECT_EQ(bytesOf(image->GetSoftMask()->GetData()), (Bytes{255, 40}));

    Bytes cmyk{0, 64, 128, 255, 10, 20, 30, 40};
    Magick::Image separation;
    separation.read(2, 1, "CMYK", Magick::CharPixel, cmyk.data());
    image = processor.CreateFromMagick(separation);
    EXPECT_EQ(image->GetDescriptor().colorSpace->GetGlobalResourceID(), "DeviceCMYK");
    // Four inks with a minimum and a maximum each.
    EXPECT_EQ(image->GetDecode().size(), 8u);
    EXPECT_EQ(bytesOf(image->GetData()), cmyk);
    EXPECT_FALSE(image->GetSoftMask());

    Bytes cmyka{0, 64, 128, 255, 100};
    Magick::Image separationAlpha;
    separationAlpha.read(1, 1, "CMYKA", Magick::CharPixel, cmyka.data());
    // CMYK with alpha is refused in this direction instead of silently losing its alpha.
    EXPECT_EQ(messageOf([&] { processor.CreateFromMagick(separationAlpha); }), "Unsupported Magick colorspace");
}

TEST_F(RasterImageProcessorTest, OtherLibraryColorSpacesArriveAsSRGB) {
    Magick::Image lab = fromFile("../shared/corpus/images/pillow__lab.tif");
    // Guards the premise: if the file did not load as Lab, the test would say nothing about
    // conversion.
    ASSERT_EQ(lab.colorSpace(), Magick::LabColorspace);
    auto image = processor.CreateFromMagick(lab);
    EXPECT_EQ(image->GetDescriptor().colorSpace->GetGlobalResourceID(), "DeviceRGB");
    // Converts a copy, so the last check can still see whether the processor altered the image it
    // was given.
    Magick::Image srgb = lab;
    srgb.colorSpace(Magick::sRGBColorspace);
    EXPECT_EQ(bytesOf(image->GetData()), exported(srgb, "RGB"));
    EXPECT_EQ(lab.colorSpace(), Magick::LabColorspace) << "the caller's image is left as it was";
}

TEST_F(RasterImageProcessorTest, NoSampleBufferPastTheDecodedSizeCap) {
    Magick::Image magick(Magick::Geometry(100, 100), Magick::Color("red"));
    // The image needs 100 * 100 * 3 = 30000 bytes, one more than allowed.
    PDF::DataSourceDecoder::SetDecodedSizeLimit(29999);
    std::string message = messageOf([&] { processor.CreateFromMagick(magick); });
    // The limit is shared by the whole process, so it is put back before any check, and messageOf
    // has already caught the exception by then.
    PDF::DataSourceDecoder::SetDecodedSizeLimit(PDF::DataSourceDecoder::DefaultDecodedSizeLimit);
    EXPECT_EQ(message, "Decoded data exceeds limit");
}

TEST_F(RasterImageProcessorTest, SetRasterImageMakesRGB) {
    auto grey = makeImage(*manager, "DeviceGray", 1, 1, 8, {77});
    processor.SetRasterImage(grey, false);
    ASSERT_TRUE(processor.GetMagickImage());
    EXPECT_EQ(exported(*processor.GetMagickImage(), "RGB"), (Bytes{77, 77, 77}));
    // A null image does not throw; the log is the place where it shows.
    processor.SetRasterImage(nullptr, false);
    EXPECT_NE(VytTest::LogText().find("Null image"), std::string::npos);
}

TEST_F(RasterImageProcessorTest, CMYKWithAlphaBecomesRGBThroughTheDefaultProfiles) {
    auto started = ColorManager::Create();
    const std::string icc = "../shared/corpus/icc/";
    started->Initialize(icc + "gs__default_cmyk.icc", icc + "gs__srgb.icc", icc + "gs__default_gray.icc");
    RasterImageProcessor withProfiles(*started);

    Bytes cmyk{255, 0, 0, 0, 0, 0, 0, 255, 20, 40, 60, 0};
    auto image = makeImage(*started, "DeviceCMYK", 3, 1, 8, cmyk);
    const Bytes alpha{255, 128, 0};
    // CreateSampleData is given a copy, so the original alpha stays available for the later
    // comparisons.
    Bytes taken = alpha;
    image->GetOrCreateSoftMask(*started, false, 255)->SetData(RasterImage::CreateSampleData(taken));
    Bytes rgb;
    // The accessor's own conversion is the expected value, so both classes must produce identical
    // RGB bytes.
    RasterImageAccessor(*image, *started).WriteRaster("RGB", rgb);

    auto magick = withProfiles.CreateMagick(*image, 0, false);
    EXPECT_EQ(magick->type(), Magick::TrueColorMatteType);
    EXPECT_EQ(exported(*magick, "RGB"), rgb);
    EXPECT_EQ(exported(*magick, "A"), alpha);
    EXPECT_NEAR(rgb[0], 0, 3) << "cyan has no red";
    // Index 3 is the red of the second pixel, whose ink is black at 255 and nothing else.
    EXPECT_LT(rgb[3], 80) << "black alone is dark";

    withProfiles.SetRasterImage(image, false);
    auto back = withProfiles.GetRasterImage();
    EXPECT_EQ(back->GetDescriptor().colorSpace->GetGlobalResourceID(), "DeviceRGB");
    EXPECT_EQ(bytesOf(back->GetData()), rgb);
    EXPECT_EQ(bytesOf(back->GetSoftMask()->GetData()), alpha);

    // Without a soft mask the samples stay CMYK.
    auto plain = makeImage(*started, "DeviceCMYK", 3, 1, 8, cmyk);
    EXPECT_EQ(exported(*withProfiles.CreateMagick(*plain, 0, false), "CMYK"), cmyk);
}

} // namespace
