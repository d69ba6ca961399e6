/*
 * Saves images with RasterImageWriter into a temporary folder and judges the files from outside:
 * ImageMagick's identify and convert read them back, or their bytes are compared with a second
 * file. Some tests check settings, names and refusals; others check that the direct path for plain
 * 8-bit PPM and TIFF files gives the same bytes as the library path. The latter depend on
 * SetDepth(8) counting as a setting, because that is what moves an 8-bit image to the library path
 * without changing its content.
 */
#include "imaging/Objects/RasterImage/RasterImageWriter.h"

#include "RasterTestSupport.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

using namespace ZRN;
using namespace RasterTest;
namespace fs = boost::filesystem;

namespace {

class RasterImageWriterTest : public testing::Test {
protected:
    void SetUp() override { VytTest::EnsureLog(); }

    // "%z %[type] %C" of a file we named ourselves (plain characters only).
    static std::string identify(const std::string& path) {
        // The path goes into single quotes, which protect it from the shell as long as it holds no
        // single quote itself. The format has no trailing newline, so the result can be compared
        // whole.
        std::string command = "identify -format '%z %[type] %C' '" + path + "' 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return "no identify";
        char text[256] = {};
        size_t length = fread(text, 1, sizeof(text) - 1, pipe);
        pclose(pipe);
        return std::string(text, length);
    }

    // The file's samples as ImageMagick's convert reads them ("rgb" or
    // "cmyk", 8 bits).
    static Bytes samplesOf(const std::string& path, const std::string& map) {
        // The map names the raw format, and ':-' sends the samples to standard output without a
        // header. If convert fails and writes nothing, the vector stays empty and the caller's
        // comparison fails.
        std::string command = "convert '" + path + "' -depth 8 " + map + ":- 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        Bytes bytes;
        if (!pipe)
            return bytes;
        char chunk[65536];
        size_t length;
        while ((length = fread(chunk, 1, sizeof(chunk), pipe)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + length);
        pclose(pipe);
        return bytes;
    }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // More than 256 colours, so no file comes out as a palette image.
    static Bytes noise(size_t count) {
        Bytes samples(count);
        // A fixed seed makes the bytes the same on every run, so a failure can be repeated.
        // Unsigned arithmetic wraps at 32 bits by definition. The first step gives 3554416254, and
        // bits 16 to 23 of it are the first sample, 220; the low bits of such a generator repeat
        // too soon to serve as samples.
        uint32_t state = 12345;
        for (uint8_t& sample : samples) {
            state = state * 1103515245u + 12345u;
            sample = static_cast<uint8_t>(state >> 16);
        }
        return samples;
    }
    std::shared_ptr<RasterImage> gradient(const std::string& space, int components, int side = 32) {
        // The component count must match the space, since it is not derived from it: 32 by 32 RGB
        // takes 3,072 bytes. side is widened to size_t first so that the product is not computed
        // in int.
        return makeImage(*manager, space, side, side, 8, noise(size_t(side) * side * components));
    }

    std::shared_ptr<ColorManager> manager = deviceManager();
    // FileNamesAreOnlyNames counts the entries in this folder, so it has to be empty when that
    // test starts.
    std::string folder = VytTest::TempDir();
};

TEST_F(RasterImageWriterTest, SettingsReachTheFile) {
    RasterImageDescriptor maskDescriptor;
    maskDescriptor.width = 16;
    maskDescriptor.height = 2;
    maskDescriptor.bitsPerComponent = 1;
    maskDescriptor.imageMask = true;
    maskDescriptor.colorSpace = manager->GetColorSpace("DeviceGray");
    auto mask = RasterImage::Create(maskDescriptor);
    // At 1 bit per pixel a row of 16 pixels takes two bytes, so these four bytes are the two rows.
    Bytes rows{0xF0, 0x0F, 0xAA, 0x55};
    mask->SetData(RasterImage::CreateSampleData(rows));

    struct Case {
        const char* name;
        std::shared_ptr<RasterImage> image;
        int type, compression, depth;
        const char* file;
        const char* expected;
    };
    // In the number columns -1 leaves a setting unset. The expected text is what identify prints:
    // depth, type, compression. The first case asks for depth 16 from 8-bit samples, and the last
    // takes its format from the .png extension alone.
    const Case cases[] = {
        {"RGB 16-bit LZW", gradient("DeviceRGB", 3), -1, 11, 16, "rgb16.tif", "16 TrueColor LZW"},
        {"RGB as grey", gradient("DeviceRGB", 3), 2, -1, 8, "grey.tif", "8 Grayscale None"},
        {"grey as grey", gradient("DeviceGray", 1), 2, 11, -1, "grey8.tif", "8 Grayscale LZW"},
        {"RGB as true colour", gradient("DeviceRGB", 3), 6, 11, -1, "true.tif", "8 TrueColor LZW"},
        {"CMYK", gradient("DeviceCMYK", 4), 8, 11, -1, "cmyk.tif", "8 ColorSeparation LZW"},
        {"stencil Group 4", mask, 1, 7, 1, "mask.tif", "1 Bilevel Group4"},
        {"PNG", gradient("DeviceRGB", 3), -1, -1, -1, "rgb.png", "8 TrueColor Zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterImageWriter writer(c.image.get(), *manager);
        writer.SetType(c.type);
        writer.SetCompressType(c.compression);
        writer.SetDepth(c.depth);
        std::string path = folder + "/" + c.file;
        writer.Write(path);
        EXPECT_EQ(identify(path), c.expected);
    }
}

TEST_F(RasterImageWriterTest, FileNamesAreOnlyNames) {
    auto image = gradient("DeviceRGB", 3);
    // ImageMagick gives brackets, %d and a 'png:' prefix a meaning of their own in file names: a
    // page choice, a number pattern and a format. Here they must end up as plain characters on
    // disk, and 'png:image.tif' as one file of exactly that name.
    const char* names[] = {"é.png", "日本.tif", "page[1].png", "page%d.png", "png:image.tif", "~$x.jpg"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string path = folder + "/" + name;
        RasterImageWriter(image.get(), *manager).Write(path);
        EXPECT_TRUE(fs::is_regular_file(path));
        EXPECT_GT(fs::file_size(path), 0u);
    }
    // Six names must leave six entries. A name the library had expanded, or a temporary file left
    // behind, would change the count or fail the checks above.
    size_t files = 0;
    for (fs::directory_iterator it(folder), end; it != end; ++it)
        ++files;
    EXPECT_EQ(files, std::size(names)) << "nothing beside the named files";
}

// Files of several hundred kilobytes (strips and buffers larger than one
// write) come out whole, and a write the disk refuses fails the save.
TEST_F(RasterImageWriterTest, LargeFilesWholeAndRefusedWritesFail) {
    // 400 by 400 pixels make 480,000 bytes in RGB and 640,000 in CMYK.
    const int side = 400;
    const struct {
        const char* space;
        int components;
        const char* file;
        const char* map;
    } cases[] = {
        {"DeviceRGB", 3, "large.ppm", "rgb"},
        {"DeviceRGB", 3, "large.tif", "rgb"},
        {"DeviceCMYK", 4, "large-cmyk.tif", "cmyk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes samples = noise(size_t(side) * side * c.components);
        auto image = makeImage(*manager, c.space, side, side, 8, samples);
        const std::string path = folder + "/" + c.file;
        RasterImageWriter(image.get(), *manager).Write(path);
        EXPECT_TRUE(samplesOf(path, c.map) == samples);

        // A link to a device is written in place; /dev/full refuses every
        // write (the library's coders report it in their own words).
        const std::string refused = folder + "/full-" + c.file;
        // The link's name ends in the case's file name, so the extension still selects the format
        // although the target is a device.
        ASSERT_EQ(0, symlink("/dev/full", refused.c_str()));
        // The wording is left open, so it is enough that an exception arrives. messageOf catches
        // CommonUtils::Exception alone, so an exception of an unrelated type would fail the test.
        EXPECT_NE(messageOf([&] { RasterImageWriter(image.get(), *manager).Write(refused); }), "no exception");
    }
}

// An 8-bit RGB image saved as a pixmap with nothing set is written without
// the library; the file is the one the library writes (a setting that keeps
// the library's value sends the same image through it).
TEST_F(RasterImageWriterTest, PixmapsWrittenStraightAreTheLibrarys) {
    const struct {
        const char* name;
        int width, height;
        Bytes samples;
    } cases[] = {
        {"noise", 37, 23, noise(37 * 23 * 3)},
        {"one pixel", 1, 1, {10, 200, 30}},
        {"grey only", 5, 4, Bytes(5 * 4 * 3, 128)},
        {"white", 6, 1, Bytes(6 * 3, 255)},
        {"black", 1, 7, Bytes(7 * 3, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = makeImage(*manager, "DeviceRGB", c.width, c.height, 8, c.samples);
        const std::string straight = folder + "/straight.ppm";
        const std::string library = folder + "/library.ppm";
        RasterImageWriter(image.get(), *manager).Write(straight);
        RasterImageWriter writer(image.get(), *manager);
        writer.SetDepth(8);
        writer.Write(library);
        EXPECT_EQ(readFile(straight), readFile(library));
        // Two equal files could still both be wrong, so the pixels are also compared with the
        // samples that went in.
        EXPECT_TRUE(samplesOf(straight, "rgb") == c.samples);
    }
}

// An 8-bit RGB or CMYK image saved as a TIFF with nothing set is written
// without the library; the file is the library's, byte for byte: tags,
// values and strips (rows of about a megabyte, so widths that round the
// row count up and down, and images lower than a strip).
TEST_F(RasterImageWriterTest, TiffsWrittenStraightAreTheLibrarys) {
    // An RGB row 400 pixels wide is 1,200 bytes, so 900 rows come to 1,080,000 and spill into a
    // second strip, while 12,000 by 20 is 720,000 bytes and stays in one. The grey flag fills the
    // channels with 128, which the library could take for a greyscale image.
    const struct {
        const char* space;
        int components, width, height, resolution;
        bool grey;
    } cases[] = {
        {"DeviceRGB", 3, 37, 23, 72, false},  {"DeviceCMYK", 4, 37, 23, 144, false},
        {"DeviceRGB", 3, 400, 900, 300, false}, {"DeviceCMYK", 4, 400, 700, 150, false},
        {"DeviceRGB", 3, 1286, 300, 144, false}, {"DeviceRGB", 3, 1290, 300, 144, false},
        {"DeviceCMYK", 4, 8451, 40, 96, false}, {"DeviceRGB", 3, 12000, 20, 600, false},
        {"DeviceRGB", 3, 1, 1, 1, false},     {"DeviceRGB", 3, 20, 20, 144, true},
        {"DeviceCMYK", 4, 20, 20, 144, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.space) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        const size_t count = size_t(c.width) * c.height * c.components;
        const Bytes samples = c.grey ? Bytes(count, 128) : noise(count);
        RasterImageDescriptor descriptor;
        descriptor.width = c.width;
        descriptor.height = c.height;
        descriptor.bitsPerComponent = 8;
        descriptor.colorSpace = manager->GetColorSpace(c.space);
        descriptor.xResolution = descriptor.yResolution = c.resolution;
        auto image = RasterImage::Create(descriptor);
        // The image gets a copy, which leaves samples untouched for the comparison at the end.
        Bytes copy = samples;
        image->SetData(RasterImage::CreateSampleData(copy));
        const std::string straight = folder + "/straight.tif";
        const std::string library = folder + "/library.tif";
        RasterImageWriter(image.get(), *manager).Write(straight);
        RasterImageWriter writer(image.get(), *manager);
        writer.SetDepth(8);
        writer.Write(library);
        EXPECT_TRUE(readFile(straight) == readFile(library));
        EXPECT_TRUE(samplesOf(straight, c.components == 3 ? "rgb" : "cmyk") == samples);
    }
}

TEST_F(RasterImageWriterTest, RefusesBeforeWriting) {
    auto image = gradient("DeviceRGB", 3);
    struct Case {
        const char* name;
        int type, compression, depth;
        const char* file;
        const char* message;
    };
    // In the message column 'no exception' stands for the opposite: some failure is required, but
    // its wording is left open. The other texts are compared as prefixes.
    const Case cases[] = {
        {"type past the library's", 12, -1, -1, "a.tif", "Invalid image type 12"},
        {"negative type", -2, -1, -1, "a.tif", "Invalid image type -2"},
        {"compression past the library's", -1, 99, -1, "a.tif", "Invalid compression type 99"},
        {"depth 0", -1, -1, 0, "a.tif", "Invalid depth 0"},
        {"depth 17", -1, -1, 17, "a.tif", "Invalid depth 17"},
        {"no extension", -1, -1, -1, "plain", "No image format in the file name '"},
        {"unknown format", -1, -1, -1, "a.nosuchformat", "no exception"},
        // The library's own refusal while encoding.
        {"16-bit WebP in TIFF", -1, 23, 16, "webp.tif", "no exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterImageWriter writer(image.get(), *manager);
        writer.SetType(c.type);
        writer.SetCompressType(c.compression);
        writer.SetDepth(c.depth);
        std::string path = folder + "/" + c.file;
        std::string message = messageOf([&] { writer.Write(path); });
        if (std::string(c.message) == "no exception")
            EXPECT_NE(message, "no exception");
        else
            EXPECT_EQ(message.substr(0, std::string(c.message).size()), c.message);
        // This holds for the library's refusal during encoding too: a failed save must leave no
        // partial file under the name.
        EXPECT_FALSE(fs::exists(path));
    }
    EXPECT_EQ(messageOf([&] { RasterImageWriter(nullptr, *manager).Write(folder + "/n.tif"); }), "Null image");
    std::string missing = folder + "/no-such-folder/a.tif";
    // The system's own reason is appended, so a missing folder can be told from a denied
    // permission.
    EXPECT_EQ(messageOf([&] { RasterImageWriter(image.get(), *manager).Write(missing); }),
              "Can't open file '" + missing + "' for writing: No such file or directory");
}

} // namespace
