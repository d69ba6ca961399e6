/*
 * Checks how a file is matched to a reader and turned into an image, including page counts and the
 * fallback to the image library. The readers recognise a file by its signature, and when none does
 * or the chosen one fails, the fallback gets the file. Test files come from a shared corpus or are
 * made with ImageMagick's convert in a temporary folder that the whole suite shares. Results are
 * judged by width, by the filter on the stored data, by log text and by samples that convert
 * extracts itself.
 */
#include "imaging/Objects/RasterImage/RasterImageReader.h"

#include "RasterReaderTestSupport.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Objects/RasterImage/RasterImageReaderRegistry.h"
#include "pdf/Filters/Filter.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ZRN;
using namespace RasterTest;

namespace {

class RasterImageReaderTest : public testing::Test {
protected:
    // Runs once for the suite, so the converted files are made a single time and the tests must
    // leave them unchanged.
    static void SetUpTestSuite() {
        VytTest::EnsureLog();
        folder = new std::string(VytTest::TempDir());
        ASSERT_TRUE(run("convert " + corpus() + "gs__testimg.jpg -resize 30x20 " + *folder + "/photo.png"));
        // Three pages of different widths, so the width tells which page was read: the photo at
        // 227 pixels, half of it at 114, and 20x10, where the exclamation mark makes convert
        // ignore the aspect ratio.
        ASSERT_TRUE(run("convert " + corpus() + "gs__testimg.jpg \\( -clone 0 -resize 50% \\) \\( -clone 0 -resize 20x10\\! \\) " +
                        *folder + "/pages.tif"));
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    // Owned by the suite: allocated in SetUpTestSuite, freed and reset to null in
    // TearDownTestSuite.
    static std::string* folder;
    std::shared_ptr<ColorManager> manager = deviceManager();
};

std::string* RasterImageReaderTest::folder = nullptr;

TEST_F(RasterImageReaderTest, RegistryHoldsTiffThenJpegAndTheFallback) {
    const RasterImageReaderRegistry& registry = RasterImageReaderRegistry::Instance();
    ASSERT_EQ(registry.GetReaders().size(), 2u);
    EXPECT_EQ(&registry, &RasterImageReaderRegistry::Instance());
    // The TIFF signature ends in a zero byte, so its length is given; built from the bare literal,
    // the string would stop after three bytes.
    std::istringstream tiff(std::string("II*\0", 4)), jpeg("\xFF\xD8\xFF\xE0");
    // The position in the list matters as well: TIFF comes first and JPEG second.
    EXPECT_TRUE(registry.GetReaders()[0]->_CheckSignature(tiff));
    EXPECT_TRUE(registry.GetReaders()[1]->_CheckSignature(jpeg));
    ASSERT_TRUE(registry.GetFallback());
}

TEST_F(RasterImageReaderTest, CountsPages) {
    const struct {
        std::string path;
        int pages;
    } cases[] = {
        {corpus() + "pillow__multipage.tiff", 3},
        {*folder + "/pages.tif", 3},
        {corpus() + "gs__testimg.jpg", 1},
        {*folder + "/photo.png", 1},
        // Not a TIFF after all: the fallback answers.
        {corpus() + "pillow__truncated_jpeg.jpg", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RasterImageReader::GetPagesCount(c.path), c.pages) << c.path;
    EXPECT_EQ(messageOf([] { RasterImageReader::GetPagesCount(""); }), "Empty file name");
    EXPECT_EQ(messageOf([] { RasterImageReader::GetPagesCount("no/such/file.tif"); }), "Can't open the file.");
}

TEST_F(RasterImageReaderTest, ReadsThroughTheReaderThatKnowsTheFile) {
    // Pages count from 0, so page 2 is the third one, 20 pixels wide. A JPEG read without decoding
    // keeps its DCT stream, while decoding stores its samples under Flate; TIFF pages and PNGs
    // show Flate in either mode.
    const struct {
        std::string path;
        int page;
        bool decode;
        int width;
        PDF::FilterType filter;
    } cases[] = {
        {*folder + "/pages.tif", 2, true, 20, PDF::FilterType::FlateDecode},
        {*folder + "/pages.tif", 1, false, 114, PDF::FilterType::FlateDecode},
        {corpus() + "gs__testimg.jpg", 0, false, 227, PDF::FilterType::DCTDecode},
        {corpus() + "gs__testimg.jpg", 0, true, 227, PDF::FilterType::FlateDecode},
        {*folder + "/photo.png", 0, false, 30, PDF::FilterType::FlateDecode},
    };
    for (const auto& c : cases) {
        auto image = RasterImageReader::ReadFile(c.path, manager, c.page, c.decode);
        ASSERT_TRUE(image) << c.path;
        EXPECT_EQ(image->GetDescriptor().width, c.width) << c.path;
        EXPECT_EQ(image->GetData()->GetFilters()[0]->GetType(), c.filter) << c.path;
    }
}

// The palette page is not the TIFF reader's: it is logged, then the image
// library reads it.
TEST_F(RasterImageReaderTest, FailedReaderLeavesTheFileToTheFallback) {
    // The log grows across tests, so its length is kept and only text added by this read is
    // searched.
    const size_t logged = VytTest::LogText().size();
    auto image = RasterImageReader::ReadFile(corpus() + "gs__palette-1c-8b.tiff", manager, 0, false);
    // The palette is resolved on the way: the image carries RGB samples and not indexes.
    EXPECT_EQ(image->GetDescriptor().colorSpace->GetFamilyName(), "DeviceRGB");
    EXPECT_EQ(image->GetDescriptor().width, 157);
    const std::string log = VytTest::LogText().substr(logged);
    EXPECT_NE(log.find("Exception during file reading"), std::string::npos);
}

TEST_F(RasterImageReaderTest, BadPathsAndFiles) {
    // Messages are compared exactly, and this one starts in lower case, unlike the one from
    // GetPagesCount.
    EXPECT_EQ(messageOf([&] { RasterImageReader::ReadFile("", manager, 0, false); }), "empty file name");
    EXPECT_EQ(messageOf([&] { RasterImageReader::ReadFile("no/such/file.tif", manager, 0, false); }),
              "Can't open the file.");
    // Cut in its scan: the JPEG reader fails, and so does the fallback.
    EXPECT_NE(messageOf([&] { RasterImageReader::ReadFile(corpus() + "pillow__truncated_jpeg.jpg", manager, 0, true); }),
              "no exception");
}

// PNGs the image library reads: their samples, alpha included, are the
// library's own at 8 bits, deep ones cut down as its depth reduction does.
TEST_F(RasterImageReaderTest, FallbackSamplesAreTheLibrarys) {
    const std::string f = *folder + "/";
    // The make field holds the arguments that generate the file, and format is the raw layout in
    // which convert extracts the expected samples.
    const struct {
        const char* name;
        const char* make;
        const char* format;
    } cases[] = {
        {"rgb16.png", "-size 48x40 plasma:fractal -seed 7 -depth 16", "rgb"},
        {"gradient16.png", "-size 48x40 gradient:red-blue -depth 16", "rgb"},
        {"grey16.png", "-size 48x40 gradient:white-black -colorspace Gray -depth 16", "gray"},
        {"alpha16.png", "-size 48x40 gradient:white-black -colorspace Gray \\( -size 48x40 gradient:black-white \\) "
                        "-alpha off -compose CopyOpacity -composite -depth 16", "gray"},
        {"palette.png", "-size 48x40 plasma:fractal -seed 7 -colors 60 -type Palette", "rgb"},
        {"palette16.png", "-size 48x40 gradient:red-blue -colors 40 -depth 16", "rgb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = f + c.name;
        ASSERT_TRUE(run(std::string("convert ") + c.make + " " + path));
        auto image = RasterImageReader::ReadFile(path, manager, 0, true);
        // Compared inside EXPECT_TRUE, so a mismatch does not print both buffers, which hold 48 *
        // 40 * 3 = 5760 bytes each for RGB.
        EXPECT_TRUE(bytesOf(image->GetData()) == convertSamples(path, c.format, 8, "-alpha off"));
        if (image->GetSoftMask()) {
            // Alpha is judged separately from color: the color check drops it with "-alpha off",
            // and here convert extracts it as a grey image of its own.
            EXPECT_TRUE(bytesOf(image->GetSoftMask()->GetData()) ==
                        convertSamples(path, "gray", 8, "-alpha extract"));
        }
    }
}

} // namespace
