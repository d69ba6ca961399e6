/*
 * Converts one photo into several PNG, GIF, BMP and JPEG variants with the command line tool,
 * reads them with the reader, and compares the samples with those the tool itself extracts. The
 * fixtures are made once per suite in a shared temporary folder, so the suite setup has to succeed
 * before any test can open one. The tests also cover peeking without pixels, metadata, and the
 * errors for damaged, empty or oversized input.
 */
#include "imaging/Objects/RasterImage/DefaultRasterImageReader.h"

#include "RasterReaderTestSupport.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ZRN;
using namespace RasterTest;

namespace {

class DefaultRasterImageReaderTest : public testing::Test {
protected:
    // The folder is a static pointer because this runs once, before any test object exists.
    // TearDownTestSuite deletes the string.
    static void SetUpTestSuite() {
        VytTest::EnsureLog();
        folder = new std::string(VytTest::TempDir());
        const std::string f = *folder + "/";
        // The exclamation mark forces exactly 60 by 40 whatever the photo's proportions, which the
        // size checks below rely on. The backslash keeps the shell from interpreting it.
        const std::string photo = corpus() + "gs__testimg.jpg -strip -resize 60x40\\! ";
        // The gradient has its own alpha switched off so that CopyOpacity takes its grey levels as
        // the opacity. This gives a mask with many different values, not just fully clear or fully
        // opaque.
        ASSERT_TRUE(run("convert " + photo + "\\( -size 60x40 gradient:black-white \\) -alpha off -compose CopyOpacity "
                        "-composite " + f + "alpha.png"));
        ASSERT_TRUE(run("convert " + photo + "-colorspace Gray \\( -size 60x40 gradient:white-black \\) -alpha off "
                        "-compose CopyOpacity -composite " + f + "grey-alpha.png"));
        ASSERT_TRUE(run("convert " + photo + "-threshold 50% -type bilevel " + f + "bilevel.png"));
        ASSERT_TRUE(run("convert " + photo + "-depth 16 " + f + "deep.png"));
        // 118 pixels per centimetre times 2.54 is 299.72, which the reader must report as 300 per
        // inch.
        ASSERT_TRUE(run("convert " + corpus() + "gs__testimg.jpg -resize 60x40\\! -density 118 -units PixelsPerCentimeter " +
                        f + "cm.png"));
        ASSERT_TRUE(run("convert " + photo + f + "photo.gif"));
        ASSERT_TRUE(run("convert " + photo + f + "photo.bmp"));
        ASSERT_TRUE(run("convert " + photo + "-colorspace CMYK " + f + "cmyk.jpg"));
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static std::string fixture(const std::string& name) { return *folder + "/" + name; }

    std::shared_ptr<RasterImage> read(const std::string& path) { return readWith(reader, manager, path, false); }

    static std::string* folder;
    std::shared_ptr<ColorManager> manager = deviceManager();
    DefaultRasterImageReader reader;
};

std::string* DefaultRasterImageReaderTest::folder = nullptr;

TEST_F(DefaultRasterImageReaderTest, NeverChosenBySignature) {
    // Even a well-formed PNG is turned down, so a choice made by signature cannot land on this
    // reader. A caller has to pick it explicitly.
    std::ifstream file(fixture("alpha.png"), std::ios::binary);
    EXPECT_FALSE(reader._CheckSignature(file));
    EXPECT_EQ(reader._GetPagesCount(file), 1);
}

// 8-bit samples (1 for bilevel) in sRGB, grey or CMYK as the tools give them,
// whatever depth the file stores.
TEST_F(DefaultRasterImageReaderTest, ReadsWhatTheLibraryReads) {
    const struct {
        std::string name;
        std::string space;
        int bits;
        bool softMask;
        int resolution;
        std::string format;
    } cases[] = {
        {"alpha.png", "DeviceRGB", 8, true, 72, "rgb"},
        {"grey-alpha.png", "DeviceGray", 8, true, 72, "gray"},
        {"deep.png", "DeviceRGB", 8, false, 72, "rgb"},
        {"cm.png", "DeviceRGB", 8, false, 300, "rgb"},
        {"photo.gif", "DeviceRGB", 8, false, 72, "rgb"},
        {"photo.bmp", "DeviceRGB", 8, false, 72, "rgb"},
        {"cmyk.jpg", "DeviceCMYK", 8, false, 72, "cmyk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = read(fixture(c.name));
        const RasterImageDescriptor& d = image->GetDescriptor();
        EXPECT_EQ(d.width, 60);
        EXPECT_EQ(d.height, 40);
        EXPECT_EQ(d.colorSpace->GetFamilyName(), c.space);
        EXPECT_EQ(d.bitsPerComponent, c.bits);
        EXPECT_EQ(d.xResolution, c.resolution);
        EXPECT_EQ(d.yResolution, c.resolution);
        EXPECT_EQ(static_cast<bool>(image->GetSoftMask()), c.softMask);
        Bytes ours = bytesOf(image->GetData());
        Bytes theirs = convertSamples(fixture(c.name), c.format);
        // Sizes are asserted first, because the loop indexes both buffers by the same position. A
        // difference of 1 per sample is allowed for rounding, such as when 16-bit samples are
        // reduced to 8.
        ASSERT_EQ(ours.size(), theirs.size());
        for (size_t i = 0; i < ours.size(); ++i)
            ASSERT_NEAR(ours[i], theirs[i], 1) << "sample " << i;
        if (c.softMask) {
            Bytes alpha = bytesOf(image->GetSoftMask()->GetData());
            // Alpha needs no colour conversion, so unlike the colour samples it has to match
            // exactly.
            EXPECT_TRUE(alpha == convertSamples(fixture(c.name), "gray", 8, "-alpha extract"));
            EXPECT_EQ(decodeText(*image->GetSoftMask()), "0,1");
        }
    }
}

TEST_F(DefaultRasterImageReaderTest, BilevelBecomesBlackImageMask) {
    auto image = read(fixture("bilevel.png"));
    const RasterImageDescriptor& d = image->GetDescriptor();
    EXPECT_TRUE(d.imageMask);
    EXPECT_EQ(d.bitsPerComponent, 1);
    // The decode array 1,0 goes together with the flipped bits compared below: the stored bits are
    // the inverse of the tool's grey bits, where 1 is white.
    EXPECT_EQ(decodeText(*image), "1,0");
    ASSERT_TRUE(image->GetPathStyle().fillColor.GetColorSpace());
    Bytes ours = bytesOf(image->GetData());
    Bytes grey = convertSamples(fixture("bilevel.png"), "gray", 1);
    ASSERT_EQ(ours.size(), grey.size());
    // A row of 60 one-bit pixels takes 7.5 bytes and is padded to 8. In each row's last byte only
    // the upper four bits are pixels, so 0xF0 drops the padding. The mask also cuts off the high
    // bits that ~ sets when it promotes the byte to int.
    for (size_t i = 0; i < ours.size(); ++i)
        ASSERT_EQ(ours[i] & (i % 8 == 7 ? 0xF0 : 0xFF), ~grey[i] & (i % 8 == 7 ? 0xF0 : 0xFF)) << i;

    // A peek fills in the descriptor but attaches no data. The temporary stream is gone after this
    // statement, so the checks below use an image that has outlived its input.
    auto peeked = reader._PeekStream(*std::make_unique<std::ifstream>(fixture("bilevel.png"), std::ios::binary), 0);
    EXPECT_TRUE(peeked->GetDescriptor().imageMask);
    EXPECT_FALSE(peeked->GetData());
}

TEST_F(DefaultRasterImageReaderTest, ExifMetadata) {
    auto image = read(corpus() + "pillow__photoshop-200dpi.jpg");
    EXPECT_EQ(image->GetMetadata().at("dateTaken"), "2017:03:13 23:03:09");
    EXPECT_EQ(image->GetMetadata().at("orientation"), "1");
    EXPECT_EQ(image->GetDescriptor().xResolution, 200);
}

TEST_F(DefaultRasterImageReaderTest, BadFilesFail) {
    const Bytes png = fileBytes(fixture("alpha.png"));
    // Half the file keeps a valid PNG start, so the failure has to come from the missing remainder
    // and not from an unknown format.
    writeBytes(fixture("cut.png"), Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)));
    EXPECT_NE(messageOf([&] { read(fixture("cut.png")); }), "no exception");
    writeBytes(fixture("empty.png"), {});
    EXPECT_NE(messageOf([&] { read(fixture("empty.png")); }), "no exception");
    // The size a ping tells is checked before the pixels are read.
    PDF::DataSourceDecoder::SetDecodedSizeLimit(1000);
    // The RGB samples alone need 60 * 40 * 3 = 7200 bytes, well above the limit of 1000.
    EXPECT_EQ(messageOf([&] { read(fixture("alpha.png")); }), "Decoded data exceeds limit");
    // The limit is shared by the whole process, so leaving it at 1000 would make later reads fail.
    PDF::DataSourceDecoder::SetDecodedSizeLimit(PDF::DataSourceDecoder::DefaultDecodedSizeLimit);
    std::shared_ptr<ColorManager> gone = deviceManager();
    std::ifstream file(fixture("alpha.png"), std::ios::binary);
    // The reader does not keep the manager alive: once the last owner lets go, reading must report
    // it instead of using a dead object. The test calls _ReadStream directly, since read() would
    // pass the fixture's living manager.
    reader.SetColorManager(gone);
    gone.reset();
    EXPECT_EQ(messageOf([&] { reader._ReadStream(file, 0, false); }), "Null color manager");
}

} // namespace
