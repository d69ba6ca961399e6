/*
 * Checks the layer that moves raw samples into Magick++ images and encoded images out of them,
 * with the library's own import and export as the reference. Buffers come from a repeatable
 * pattern, go in through ReadSamples, and are compared as quanta, or as encoded bytes after Write.
 * The fixture starts the log and then the library before each test, since the images used here
 * need an initialised library.
 */
#include "imaging/Objects/RasterImage/MagickLibrary.h"

#include "RasterTestSupport.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

using namespace ZRN;
using namespace RasterTest;

namespace {

class MagickLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        VytTest::EnsureLog();
        MagickLibrary::Initialize();
    }

    // Every sample value in every channel, on an odd width.
    static Bytes samples(size_t width, size_t height, size_t channels) {
        Bytes bytes(width * height * channels);
        // The step of 7 shares no factor with 256, so 256 consecutive samples would all differ,
        // and i / 255 shifts the pattern as it repeats: sample 255 is 1785 + 1, stored as 250.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + i / 255);
        return bytes;
    }

    static std::string readFile(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    // The library's quanta of every pixel: red, green, blue, opacity and
    // black.
    static std::vector<unsigned> quanta(Magick::Image& image) {
        std::vector<unsigned> values;
        const MagickCore::PixelPacket* pixels = image.getConstPixels(0, 0, image.columns(), image.rows());
        // The indexes belong to the region fetched by the last pixel request, so this call has to
        // follow getConstPixels.
        const MagickCore::IndexPacket* black = image.getConstIndexes();
        for (size_t i = 0; i < image.columns() * image.rows(); ++i) {
            values.insert(values.end(), {pixels[i].red, pixels[i].green, pixels[i].blue, pixels[i].opacity});
            // Black lives in the index channel, which has that meaning for CMYK alone; a pixel
            // therefore adds five values there and four elsewhere.
            if (image.colorSpace() == Magick::CMYKColorspace)
                values.push_back(black[i]);
        }
        return values;
    }
};

TEST_F(MagickLibraryTest, SamplesArriveAsTheLibrarysOwnImportHasThem) {
    for (const char* map : {"RGB", "RGBA", "CMYK", "BGR", "I"}) {
        SCOPED_TRACE(map);
        const size_t width = 37, height = 5;
        // One byte per letter of the map: "RGBA" needs 37 * 5 * 4 = 740.
        const Bytes bytes = samples(width, height, std::string(map).size());
        Magick::Image ours;
        MagickLibrary::ReadSamples(ours, width, height, map, bytes.data());
        Magick::Image theirs;
        theirs.read(width, height, map, Magick::CharPixel, bytes.data());
        EXPECT_EQ(ours.columns(), width);
        EXPECT_EQ(ours.rows(), height);
        EXPECT_EQ(ours.depth(), theirs.depth());
        EXPECT_EQ(ours.colorSpace(), theirs.colorSpace());
        EXPECT_EQ(ours.matte(), theirs.matte());
        EXPECT_EQ(ours.type(), theirs.type());
        EXPECT_EQ(quanta(ours), quanta(theirs));
    }
}

TEST_F(MagickLibraryTest, LimitsRefuseBeforePixelsAreStored) {
    const size_t width = 70000;
    // The row is complete at 210000 bytes, so the exception cannot be blamed on short input.
    const Bytes bytes(width * 3);
    Magick::Image image;
    EXPECT_THROW(MagickLibrary::ReadSamples(image, width, 1, "RGB", bytes.data()), std::exception);
}

// A pipe cannot seek and EXR's coder writes named files only: both go
// through memory and get the bytes a regular file gets.
TEST_F(MagickLibraryTest, WritesTheSameBytesIntoFilesPipesAndThroughMemory) {
    const Bytes bytes = samples(9, 4, 3);
    for (const char* format : {"PPM", "TIFF", "PNG", "EXR"}) {
        SCOPED_TRACE(format);
        Magick::Image image;
        MagickLibrary::ReadSamples(image, 9, 4, "RGB", bytes.data());

        FILE* file = std::tmpfile();
        ASSERT_TRUE(file);
        MagickLibrary::Write(image, format, file);
        // Repositioning also flushes what was written, and C requires it between writing and
        // reading the same stream.
        ASSERT_EQ(std::fseek(file, 0, SEEK_END), 0);
        std::string inFile(static_cast<size_t>(std::ftell(file)), '\0');
        std::rewind(file);
        ASSERT_EQ(std::fread(&inFile[0], 1, inFile.size(), file), inFile.size());
        std::fclose(file);
        EXPECT_GT(inFile.size(), 0u);

        // A fresh image for each route keeps anything the previous write set on its image out of
        // the comparison.
        Magick::Image again;
        MagickLibrary::ReadSamples(again, 9, 4, "RGB", bytes.data());
        const std::string piped = VytTest::TempDir() + "/piped";
        FILE* pipe = popen(("cat > '" + piped + "'").c_str(), "w");
        ASSERT_TRUE(pipe);
        EXPECT_NO_THROW(MagickLibrary::Write(again, format, pipe));
        // pclose waits for cat to finish, so the copy is complete before it is read back.
        EXPECT_EQ(pclose(pipe), 0);
        EXPECT_EQ(readFile(piped), inFile);

        Magick::Image third;
        MagickLibrary::ReadSamples(third, 9, 4, "RGB", bytes.data());
        Magick::Blob blob;
        third.write(&blob, format);
        EXPECT_EQ(std::string(static_cast<const char*>(blob.data()), blob.length()), inFile);
    }
}

} // namespace
