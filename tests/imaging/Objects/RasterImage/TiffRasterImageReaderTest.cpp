/*
 * Runs TiffRasterImageReader over corpus files and over fixtures made once for the suite, and
 * compares descriptor, samples and soft mask with what convert, djpeg and tiff2rgba make of them.
 * The decode flag selects the path: true unpacks the samples, false can keep compressed data, with
 * JPEG strips joined into one stream. The fixture folder is static and shared by the tests, while
 * reader and manager belong to a single test. The decoded size limit is global, so a test that
 * lowers it must put it back.
 */
#include "imaging/Objects/RasterImage/TiffRasterImageReader.h"

#include "RasterReaderTestSupport.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "pdf/Filters/Filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace ZRN;
using namespace RasterTest;

namespace {

class TiffRasterImageReaderTest : public testing::Test {
protected:
    // Later commands read files made by earlier ones, src.tif and grey.tif above all, so the order
    // matters. An ASSERT that fails ends this function, and the fixtures after it are not made;
    // ImageMagick and the libtiff tools must therefore be installed.
    static void SetUpTestSuite() {
        VytTest::EnsureLog();
        folder = new std::string(VytTest::TempDir());
        const std::string f = *folder + "/";
        const std::string photo = corpus() + "gs__testimg.jpg";
        // 200 x 160 in strips of 16 rows: ten strips, so restart markers cycle.
        ASSERT_TRUE(run("convert " + photo + " -resize '200x160!' -depth 8 -compress none " + f + "src.tif"));
        // The ':r' keeps the strips in RGB; without it tiffcp converts to YCbCr, as in the next
        // file. JoinsJpegStripsIntoOneStream needs both kinds.
        ASSERT_TRUE(run("tiffcp -c jpeg:r -r 16 " + f + "src.tif " + f + "jpeg-rgb.tif"));
        ASSERT_TRUE(run("tiffcp -c jpeg -r 16 " + f + "src.tif " + f + "jpeg-ycbcr.tif"));
        // Unpacking the YCbCr file gives a reference that already carries the JPEG losses, so
        // YCbCrIsReadAsRgb can ask for equal bytes.
        ASSERT_TRUE(run("tiffcp -c none " + f + "jpeg-ycbcr.tif " + f + "jpeg-rgb-plain.tif"));
        ASSERT_TRUE(run("tiffcp -t " + f + "src.tif " + f + "tiled.tif"));
        ASSERT_TRUE(run("convert " + f + "src.tif -colorspace Gray -depth 8 " + f + "grey.tif"));
        ASSERT_TRUE(run("tiffcp -c jpeg -r 16 " + f + "grey.tif " + f + "jpeg-grey.tif"));
        ASSERT_TRUE(run("convert " + f + "grey.tif -define tiff:photometric=min-is-white " + f + "white8.tif"));
        ASSERT_TRUE(run("convert " + f + "grey.tif -threshold 50% -type bilevel -depth 1 -define tiff:photometric=min-is-black " +
                        f + "black1.tif"));
        ASSERT_TRUE(run("convert " + f + "grey.tif -depth 16 " + f + "grey16.tif"));
        // Alpha: transparent on the left, half on the middle third, opaque on the right.
        ASSERT_TRUE(run("convert " + f + "src.tif \\( -size 200x160 xc:black -fill gray50 -draw 'rectangle 67,0 133,159' "
                        "-fill white -draw 'rectangle 134,0 199,159' \\) -alpha off -compose CopyOpacity -composite "
                        "-depth 8 " + f + "alpha.tif"));
        ASSERT_TRUE(run("convert " + f + "alpha.tif -depth 16 " + f + "alpha16.tif"));
        ASSERT_TRUE(run("convert " + f + "grey.tif -units PixelsPerCentimeter -density 118.11 " + f + "cm.tif"));
        // 0.3 rounds to 0, which is no usable resolution, so the reader's fallback of 300 is
        // expected.
        ASSERT_TRUE(run("convert " + f + "grey.tif -units PixelsPerInch -density 0.3 " + f + "tiny-res.tif"));
        ASSERT_TRUE(run("convert " + f + "src.tif -colorspace CMYK " + f + "cmyk.tif"));
        // Tags that disagree with the strips: more samples per pixel than
        // stored, 12 bits per sample.
        ASSERT_TRUE(run("cp " + f + "src.tif " + f + "spp.tif && tiffset -s 277 4 " + f + "spp.tif"));
        // Tag 277 above claims four samples per pixel and tag 258 here 12 bits per sample. A row
        // of 200 pixels would then need 800 or 900 bytes, while the strips hold 600 for each row,
        // so the reader has to notice that they come out short.
        ASSERT_TRUE(run("cp " + f + "src.tif " + f + "bits.tif && tiffset -s 258 12 " + f + "bits.tif"));
        // The same samples marked as associated alpha, as stored.
        ASSERT_TRUE(run("cp " + f + "alpha.tif " + f + "assoc.tif && tiffset -s 338 1 1 " + f + "assoc.tif"));
        // Tag 338 describes the extra sample, and the value 1 marks it as associated alpha. The
        // stored samples stay as they were, so the reader now has to treat the colours as already
        // multiplied.
        ASSERT_TRUE(run("cp " + f + "alpha16.tif " + f + "assoc16.tif && tiffset -s 338 1 1 " + f + "assoc16.tif"));
        // A few hundred bytes that claim 25,000 x 25,000 RGB pixels in one
        // uncompressed strip.
        ASSERT_TRUE(run("convert -size 10x10 xc:red -depth 8 -compress none " + f + "huge.tif && tiffset -s 256 25000 " +
                        f + "huge.tif && tiffset -s 257 25000 " + f + "huge.tif && tiffset -s 278 25000 " + f +
                        "huge.tif"));
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
        PDF::DataSourceDecoder::SetDecodedSizeLimit(PDF::DataSourceDecoder::DefaultDecodedSizeLimit);
    }
    static std::string fixture(const std::string& name) { return *folder + "/" + name; }

    std::shared_ptr<RasterImage> read(const std::string& path, bool decode, int page = 0) {
        return readWith(reader, manager, path, decode, page);
    }
    std::string failure(const std::string& path, bool decode, int page = 0) {
        return messageOf([&] { read(path, decode, page); });
    }

    static std::string* folder;
    std::shared_ptr<ColorManager> manager = deviceManager();
    TiffRasterImageReader reader;
};

std::string* TiffRasterImageReaderTest::folder = nullptr;

TEST_F(TiffRasterImageReaderTest, KnowsTiffByItsHeader) {
    // Explicit lengths are needed because the strings contain zero bytes, where a plain literal
    // would end. The number 42 follows the byte order, 00 2A after MM and 2A 00 after II, so II
    // with the two bytes swapped is refused, as are three bytes that stop before the number is
    // complete.
    const struct {
        std::string start;
        bool tiff;
    } cases[] = {
        {std::string("MM\0*rest", 8), true},
        {std::string("II*\0rest", 8), true},
        {std::string("II\0*rest", 8), false},
        {std::string("IIxx", 4), false},
        {std::string("MM\0", 3), false},
        {std::string(), false},
    };
    for (const auto& c : cases) {
        std::istringstream stream(c.start);
        EXPECT_EQ(reader._CheckSignature(stream), c.tiff) << c.start.size();
    }
}

TEST_F(TiffRasterImageReaderTest, CountsPages) {
    // Pages are counted over an open stream, with no path set on the reader. A stream that libtiff
    // cannot open is an error, not a count of 0.
    std::ifstream file(corpus() + "pillow__multipage.tiff", std::ios::binary);
    EXPECT_EQ(reader._GetPagesCount(file), 3);
    std::istringstream junk("II*\0junk");
    EXPECT_EQ(messageOf([&] { reader._GetPagesCount(junk); }), "Can't open tiff client.");
}

// Descriptor, decode array and samples against what the tools make of the
// same files.
TEST_F(TiffRasterImageReaderTest, ReadsStripsAsTheToolsDo) {
    // The decode text lists one '0,1' pair for each component, so CMYK has eight numbers. Polarity
    // is settled in the samples: a WhiteIsZero page also gets '0,1' rather than a reversed pair.
    const struct {
        std::string path;
        std::string space;
        int bits;
        int resolution;
        std::string decode;
        std::string format; // convert's raw format the samples equal
        int depth;
    } cases[] = {
        {corpus() + "gs__rgb-3c-8b.tiff", "DeviceRGB", 8, 300, "0,1,0,1,0,1", "rgb", 8},
        {corpus() + "gs__minisblack-1c-8b.tiff", "DeviceGray", 8, 300, "0,1", "gray", 8},
        {corpus() + "pillow__hopper_lzw.tif", "DeviceRGB", 8, 96, "0,1,0,1,0,1", "rgb", 8},
        // 16-bit samples leave most significant byte first.
        {corpus() + "gs__rgb-3c-16b.tiff", "DeviceRGB", 16, 300, "0,1,0,1,0,1", "rgb", 16},
        {fixture("grey16.tif"), "DeviceGray", 16, 300, "0,1", "gray", 16},
        // WhiteIsZero is turned to grey values; no resolution tag gives 300.
        {fixture("white8.tif"), "DeviceGray", 8, 300, "0,1", "gray", 8},
        {fixture("cmyk.tif"), "DeviceCMYK", 8, 300, "0,1,0,1,0,1,0,1", "cmyk", 8},
        {corpus() + "pillow__tiff_strip_cmyk_jpeg.tif", "DeviceCMYK", 8, 72, "0,1,0,1,0,1,0,1", "cmyk", 8},
        {fixture("cm.tif"), "DeviceGray", 8, 300, "0,1", "gray", 8},
        // A resolution that rounds below 1 counts as absent.
        {fixture("tiny-res.tif"), "DeviceGray", 8, 300, "0,1", "gray", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto image = read(c.path, true);
        const RasterImageDescriptor& d = image->GetDescriptor();
        EXPECT_EQ(d.colorSpace->GetFamilyName(), c.space);
        EXPECT_EQ(d.bitsPerComponent, c.bits);
        EXPECT_EQ(d.xResolution, c.resolution);
        EXPECT_EQ(d.yResolution, c.resolution);
        EXPECT_FALSE(d.imageMask);
        EXPECT_FALSE(image->GetSoftMask());
        EXPECT_EQ(decodeText(*image), c.decode);
        // convertSamples asks for the most significant byte first at depth 16, the order the
        // reader uses, so the bytes can be compared directly.
        EXPECT_TRUE(bytesOf(image->GetData()) == convertSamples(c.path, c.format, c.depth));
    }
}

// One-bit grey pages are stencil masks painted black where the pixel is
// black, whichever polarity the file stores.
TEST_F(TiffRasterImageReaderTest, OneBitPagesBecomeImageMasks) {
    for (const std::string& path : {corpus() + "gs__miniswhite-1c-1b.tiff", fixture("black1.tif"),
                                    corpus() + "pillow__hopper_g4.tif"}) {
        SCOPED_TRACE(path);
        auto image = read(path, false);
        const RasterImageDescriptor& d = image->GetDescriptor();
        EXPECT_TRUE(d.imageMask);
        EXPECT_EQ(d.bitsPerComponent, 1);
        // The reversed pair goes with bit 1 for black: in a stencil mask under '1,0' the 1 bits
        // are the ones that are painted.
        EXPECT_EQ(decodeText(*image), "1,0");
        ASSERT_TRUE(image->GetPathStyle().fillColor.GetColorSpace());
        EXPECT_EQ(image->GetPathStyle().fillColor.GetColorSpace()->GetFamilyName(), "DeviceGray");
        // Bit 1 is black: the inverse of the tool's grey bits, pad bits aside.
        Bytes ours = bytesOf(image->GetData());
        Bytes grey = convertSamples(path, "gray", 1);
        ASSERT_EQ(ours.size(), grey.size());
        const size_t row = (static_cast<size_t>(d.width) + 7) / 8;
        // Keeps the used bits of a row's last byte. Width 10 uses 2 bits: 10 % 8 is 2, the shift
        // is 6 and the mask 0xC0. For a width divisible by 8 the outer % 8 turns a shift of 8 into
        // 0, which keeps the whole byte.
        const uint8_t lastMask = static_cast<uint8_t>(0xFF << ((8 - d.width % 8) % 8));
        for (size_t i = 0; i < ours.size(); ++i) {
            const uint8_t mask = (i % row == row - 1) ? lastMask : 0xFF;
            ASSERT_EQ(ours[i] & mask, static_cast<uint8_t>(~grey[i]) & mask) << "byte " << i;
        }
    }
}

TEST_F(TiffRasterImageReaderTest, ExtraSampleBecomesSoftMask) {
    for (int depth : {8, 16}) {
        SCOPED_TRACE(depth);
        const std::string path = fixture(depth == 8 ? "alpha.tif" : "alpha16.tif");
        auto image = read(path, true);
        ASSERT_TRUE(image->GetSoftMask());
        EXPECT_EQ(image->GetSoftMask()->GetDescriptor().colorSpace->GetFamilyName(), "DeviceGray");
        EXPECT_EQ(image->GetSoftMask()->GetDescriptor().bitsPerComponent, depth);
        EXPECT_EQ(decodeText(*image->GetSoftMask()), "0,1");
        Bytes colour = bytesOf(image->GetData());
        Bytes alpha = bytesOf(image->GetSoftMask()->GetData());
        Bytes theirColour = convertSamples(path, "rgb", depth);
        Bytes theirAlpha = convertSamples(path, "gray", depth, "-alpha extract");
        ASSERT_EQ(colour.size(), theirColour.size());
        ASSERT_EQ(alpha, theirAlpha);
        const size_t a = depth / 8, c = 3 * a;
        size_t transparent = 0, partial = 0;
        for (size_t pixel = 0; pixel < alpha.size() / a; ++pixel) {
            const uint8_t* ours = &colour[pixel * c];
            const uint8_t* theirs = &theirColour[pixel * c];
            // A 16-bit sample counts as clear when both of its bytes are 0 and as opaque when both
            // are 255, so the same tests serve both depths.
            const bool zero = std::all_of(&alpha[pixel * a], &alpha[pixel * a] + a, [](uint8_t b) { return b == 0; });
            const bool full = std::all_of(&alpha[pixel * a], &alpha[pixel * a] + a, [](uint8_t b) { return b == 255; });
            if (zero) {
                ++transparent;
                // The colour under a fully transparent pixel comes out white, whatever the file
                // stores there, so it is not compared with convert's.
                EXPECT_TRUE(std::all_of(ours, ours + c, [](uint8_t b) { return b == 255; })) << pixel;
            } else {
                // Soft edges keep their colour.
                partial += !full;
                EXPECT_TRUE(std::equal(ours, ours + c, theirs)) << pixel;
            }
        }
        // Without these counts the loop could pass on a fixture that had lost its clear or
        // half-transparent area.
        EXPECT_GT(transparent, 0u);
        EXPECT_GT(partial, 0u);
    }
}

// JPEG strips through libjpeg's colour conversion, tiles through libtiff's
// RGBA read: three bytes per pixel either way.
TEST_F(TiffRasterImageReaderTest, YCbCrIsReadAsRgb) {
    const struct {
        std::string path;
        std::string reference;
    } cases[] = {
        {fixture("jpeg-ycbcr.tif"), fixture("jpeg-rgb-plain.tif")},
        {corpus() + "gs__quad-tile.jpg.tiff", corpus() + "gs__quad-tile.jpg.tiff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto image = read(c.path, true);
        const RasterImageDescriptor& d = image->GetDescriptor();
        EXPECT_EQ(d.colorSpace->GetFamilyName(), "DeviceRGB");
        EXPECT_EQ(d.bitsPerComponent, 8);
        EXPECT_EQ(bytesOf(image->GetData()).size(), size_t(d.width) * d.height * 3);
        EXPECT_TRUE(bytesOf(image->GetData()) == convertSamples(c.reference, "rgb"));
    }
}

// Kept JPEG strips make one stream: one restart interval, strips behind
// RST0..RST7, and it decodes as libtiff decodes the strips.
TEST_F(TiffRasterImageReaderTest, JoinsJpegStripsIntoOneStream) {
    // RGB strips carry no subsampled colour, so they match exactly. In YCbCr the decoder may
    // smooth chroma with rows from across a seam, which it cannot do when the strips are decoded
    // one by one.
    const struct {
        const char* name;
        bool exact; // else only the two rows at each strip seam may differ
    } cases[] = {{"jpeg-rgb.tif", true}, {"jpeg-ycbcr.tif", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = read(fixture(c.name), false);
        ASSERT_EQ(image->GetData()->GetFilters().size(), 1u);
        EXPECT_EQ(image->GetData()->GetFilters()[0]->GetType(), PDF::FilterType::DCTDecode);
        std::vector<uint8_t> scratch;
        // ReadBytes returns the JPEG stream as it is stored, whereas bytesOf would run it through
        // the filter and lose the markers.
        Bytes stream = image->GetData()->ReadBytes(scratch);
        size_t restartIntervals = 0;
        std::vector<int> restarts;
        for (size_t i = 0; i + 1 < stream.size(); ++i) {
            // Inside entropy-coded data a 0xFF byte is followed by a stuffed 0x00, so sample data
            // cannot be mistaken for the markers counted here.
            if (stream[i] != 0xFF)
                continue;
            if (stream[i + 1] == 0xDD)
                ++restartIntervals;
            if (stream[i + 1] >= 0xD0 && stream[i + 1] <= 0xD7)
                restarts.push_back(stream[i + 1] - 0xD0);
        }
        EXPECT_EQ(restartIntervals, 1u);
        // Ten strips of 16 rows have nine seams. The marker number runs modulo 8, so it goes from
        // 0 to 7 and then back to 0.
        EXPECT_EQ(restarts, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0}));

        const std::string jpeg = fixture(std::string(c.name) + ".jpg");
        writeBytes(jpeg, stream);
        ASSERT_TRUE(run("djpeg -pnm -outfile " + jpeg + ".ppm " + jpeg));
        Bytes ours = convertSamples(jpeg + ".ppm", "rgb");
        Bytes theirs = bytesOf(read(fixture(c.name), true)->GetData());
        ASSERT_EQ(ours.size(), theirs.size());
        const size_t row = 200 * 3;
        for (size_t y = 0; y < 160; ++y) {
            // Rows 15 and 16 are the two sides of the first seam, 31 and 32 of the next. Row 0 has
            // no strip above it.
            const bool seam = y % 16 == 15 || (y % 16 == 0 && y > 0);
            if (c.exact || !seam) {
                EXPECT_TRUE(std::equal(&ours[y * row], &ours[y * row] + row, &theirs[y * row])) << "row " << y;
            }
        }
    }
}

TEST_F(TiffRasterImageReaderTest, RefusesWhatItCannotHold) {
    // Page numbers start at 0, so 3 is the first one past the end of a three-page file. The grey
    // JPEG page is refused with decoding off but read with it on, at the end of this test.
    const struct {
        std::string path;
        bool decode;
        int page;
        const char* message;
    } cases[] = {
        {corpus() + "gs__palette-1c-8b.tiff", true, 0, "unsupported photometric"},
        {corpus() + "pillow__multipage.tiff", true, 3, "Can't set page directory."},
        {corpus() + "pillow__multipage.tiff", true, -1, "Can't set page directory."},
        {fixture("jpeg-grey.tif"), false, 0, "unsupported uncompressed JPEG photometric"},
        {fixture("tiled.tif"), true, 0, "Can't read the data"},
        {corpus() + "pillow__tiff_tiled_cmyk_jpeg.tif", false, 0, "Can't read JPEG data"},
        {fixture("spp.tif"), true, 0, "Can't read the data"},
        {fixture("bits.tif"), true, 0, "Can't read the data"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failure(c.path, c.decode, c.page), c.message) << c.path;
    // A grey JPEG page decodes through the strips.
    EXPECT_TRUE(bytesOf(read(fixture("jpeg-grey.tif"), true)->GetData()) ==
                convertSamples(fixture("jpeg-grey.tif"), "gray"));
}

// Samples in planes of their own are read plane by plane into pixels.
TEST_F(TiffRasterImageReaderTest, PlanarPagesAreInterleaved) {
    // convert writes its rgb samples pixel by pixel, so equality shows that the planes were woven
    // together: R, G, B of pixel 0, then of pixel 1.
    const std::string path = corpus() + "pillow__tiff_strip_planar_raw.tif";
    EXPECT_TRUE(bytesOf(read(path, true)->GetData()) == convertSamples(path, "rgb"));
}

// Associated alpha: the colour is stored multiplied by alpha and comes out
// divided by it, as the image library shows a contiguous copy of the page.
TEST_F(TiffRasterImageReaderTest, AssociatedAlphaIsDividedOut) {
    const std::string planar = corpus() + "gs__minisblack-2c-8b-alpha.tiff";
    const std::string contiguous = fixture("minisblack-alpha-rgba.tif");
    ASSERT_TRUE(run("tiff2rgba " + planar + " " + contiguous));
    const struct {
        std::string ours;
        std::string theirs;
        const char* format;
        int depth;
    } cases[] = {
        {planar, contiguous, "gray", 8},
        {fixture("assoc.tif"), fixture("assoc.tif"), "rgb", 8},
        {fixture("assoc16.tif"), fixture("assoc16.tif"), "rgb", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ours);
        auto image = read(c.ours, true);
        ASSERT_TRUE(image->GetSoftMask());
        const Bytes colour = bytesOf(image->GetData());
        const Bytes alpha = bytesOf(image->GetSoftMask()->GetData());
        const Bytes theirColour = convertSamples(c.theirs, c.format, c.depth, "-alpha off");
        const Bytes theirAlpha = convertSamples(c.theirs, "gray", c.depth, "-alpha extract");
        ASSERT_EQ(colour.size(), theirColour.size());
        ASSERT_EQ(alpha, theirAlpha);
        const size_t width = size_t(c.depth / 8);
        const size_t components = colour.size() / alpha.size();
        const double maximum = c.depth == 8 ? 255 : 65535;
        size_t partial = 0;
        for (size_t pixel = 0; pixel < alpha.size() / width; ++pixel) {
            // Reads one sample as a number; 16-bit samples have the high byte first, so 0x12 0x34
            // gives 4660.
            auto value = [&](const Bytes& bytes, size_t at) {
                return width == 1 ? double(bytes[at]) : double(bytes[at] << 8 | bytes[at + 1]);
            };
            const double a = value(alpha, pixel * width);
            // At alpha 0 there is nothing to divide by and the original colour cannot be
            // recovered, so no value is expected.
            if (a == 0)
                continue;
            partial += a < maximum;
            for (size_t i = 0; i < components; i += width) {
                const size_t at = pixel * components + i;
                // Over white, as it prints: within a level of theirs.
                const double ours = (value(colour, at) * a + (maximum - a) * maximum) / maximum;
                const double their = (value(theirColour, at) * a + (maximum - a) * maximum) / maximum;
                // Dividing by a small alpha magnifies rounding: at alpha 2 of 255 one stored level
                // becomes 127.5 levels of colour. Blending over white multiplies by alpha again
                // and brings that back to one level. The tolerance is 1 at depth 8 and 257 at
                // depth 16.
                EXPECT_NEAR(ours, their, maximum / 255) << pixel;
            }
        }
        EXPECT_GT(partial, 0u);
    }
}

// A file that cannot hold the strips its header claims is refused before
// anything is allocated for them.
TEST_F(TiffRasterImageReaderTest, TinyFilesClaimingHugeImagesAreRefused) {
    // The header claims 25,000 * 25,000 * 3 = 1,875,000,000 bytes, while the file holds the
    // samples of a 10 by 10 picture. Both decode modes must give the same message, so the check
    // has to cover both.
    EXPECT_EQ(failure(fixture("huge.tif"), true), "Image data too short");
    EXPECT_EQ(failure(fixture("huge.tif"), false), "Image data too short");
    // Final: the image library is not handed the file.
    EXPECT_EQ(messageOf([&] { RasterImageReader::ReadFile(fixture("huge.tif"), manager, 0, true); }),
              "Image data too short");
}

TEST_F(TiffRasterImageReaderTest, DecodedSizeCapHoldsBeforeAllocating) {
    // The JPEG page alone needs 200 * 160 * 3 = 96,000 bytes. The checks are EXPECT, so a mismatch
    // does not skip the line that restores the limit for later tests.
    PDF::DataSourceDecoder::SetDecodedSizeLimit(10000);
    EXPECT_EQ(failure(corpus() + "gs__rgb-3c-8b.tiff", true), "Decoded data exceeds limit");
    EXPECT_EQ(failure(fixture("jpeg-ycbcr.tif"), true), "Decoded data exceeds limit");
    PDF::DataSourceDecoder::SetDecodedSizeLimit(PDF::DataSourceDecoder::DefaultDecodedSizeLimit);
}

// Cut and damaged files fail with a message, never by overrunning.
TEST_F(TiffRasterImageReaderTest, DamagedFilesFailCleanly) {
    // Marks where the log ends now, so the search at the end finds text from these reads and not
    // from earlier tests.
    const size_t logged = VytTest::LogText().size();
    for (const std::string& source : {corpus() + "gs__rgb-3c-8b.tiff", fixture("jpeg-rgb.tif"),
                                      fixture("alpha.tif"), corpus() + "gs__testfax4.tiff"}) {
        Bytes whole = fileBytes(source);
        // A cut at 8 bytes leaves the TIFF header alone; the others end a third of the way in,
        // halfway, or 7 bytes before the end.
        for (size_t cut : {size_t(8), whole.size() / 3, whole.size() / 2, whole.size() - 7}) {
            Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
            const std::string path = fixture("cut.tif");
            writeBytes(path, part);
            for (bool decode : {false, true}) {
                // A cut file may still give an image or throw CommonUtils::Exception, and both are
                // accepted. An exception of an unrelated type would fail the test.
                try {
                    auto image = read(path, decode);
                    // Undecoded data can hide damage until it is unpacked, so that step runs
                    // inside the try as well.
                    if (image && image->GetData())
                        bytesOf(image->GetData());
                } catch (const CommonUtils::Exception&) {
                }
            }
        }
    }
    // libtiff's own complaints reach our log.
    EXPECT_NE(VytTest::LogText().find("TIFF: ", logged), std::string::npos);
}

TEST_F(TiffRasterImageReaderTest, JpegStripsThatCannotJoin) {
    // A strip without a frame header or with a progressive one cannot join:
    // the page is decoded instead.
    const Bytes progressive{0xFF, 0xD8, 0xFF, 0xC2, 0x00, 0x0B, 0x08, 0x00, 0x10, 0x00, 0x10, 0x01, 0x01, 0x11, 0x00,
                            0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x12, 0xFF, 0xD9};
    // The calls below share this buffer; the last one needs it cleared first, because it starts a
    // page of its own.
    Bytes output;
    // CannotJoin is a return value because the page can still be decoded; broken data, as in two
    // of the later cases, is an exception instead.
    EXPECT_EQ(TiffRasterImageReader::TIFFAppendJpegStrip(progressive.data(), progressive.size(), output, 0, 16, 16),
              TiffRasterImageReader::JoinResult::CannotJoin);
    // Tables in a later strip would fall inside the joined scan.
    const Bytes tables{0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x03, 0x00, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01,
                       0x00, 0x00, 0x3F, 0x00, 0x12, 0xFF, 0xD9};
    EXPECT_EQ(TiffRasterImageReader::TIFFAppendJpegStrip(tables.data(), tables.size(), output, 1, 16, 16),
              TiffRasterImageReader::JoinResult::CannotJoin);
    // A segment length past the strip's end fails without reading beyond it.
    const Bytes cut{0xFF, 0xD8, 0xFF, 0xC4, 0x40, 0x00, 0x01};
    EXPECT_EQ(messageOf([&] { TiffRasterImageReader::TIFFAppendJpegStrip(cut.data(), cut.size(), output, 1, 16, 16); }),
              "Can't process JPEG data");
    const Bytes noScan{0xFF, 0xD8, 0xFF, 0xD9};
    // A strip that ends before a scan begins has nothing to append, and that counts as damage, not
    // as CannotJoin.
    EXPECT_EQ(messageOf([&] { TiffRasterImageReader::TIFFAppendJpegStrip(noScan.data(), noScan.size(), output, 1, 16, 16); }),
              "Can't process JPEG data");
    // Over 65,535 MCUs in one of several strips.
    const Bytes wide{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x80, 0xFF, 0xF0, 0x01, 0x01, 0x11, 0x00,
                     0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x12, 0xFF, 0xD9};
    // With units of 8 by 8 pixels, 65,520 pixels across make 8,190 and 128 rows make 16, so the
    // strip has 131,040. A JPEG restart interval is a 16-bit number and cannot hold that.
    EXPECT_EQ(TiffRasterImageReader::TIFFAppendJpegStrip(wide.data(), wide.size(), output, 0, 256, 0xFFF0),
              TiffRasterImageReader::JoinResult::CannotJoin);
    // Alone in its page it needs no restart interval.
    output.clear();
    // The page height is now 128, the strip's own, so there is no seam and no restart marker to
    // place.
    EXPECT_EQ(TiffRasterImageReader::TIFFAppendJpegStrip(wide.data(), wide.size(), output, 0, 128, 0xFFF0),
              TiffRasterImageReader::JoinResult::Joined);
}

} // namespace
