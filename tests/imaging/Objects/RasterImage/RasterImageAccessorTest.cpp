/*
 * Checks how raster samples are converted between an image's stored layout and the channel layout
 * a format string asks for, in both directions. Small images are written to or read from byte
 * buffers, and the results are compared with hand-computed bytes, while refusals are compared by
 * their exact message. The base fixture works with device color spaces alone, so conversions that
 * need a profile must fail there. A derived fixture swaps in a manager loaded with ICC profiles
 * and lets ImageMagick's command line judge the converted values within a small tolerance.
 */
#include "imaging/Objects/RasterImage/RasterImageAccessor.h"

#include "RasterTestSupport.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "pdf/Filters/DataSourceEncoder.h"
#include "pdf/Filters/Filter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace ZRN;
using namespace RasterTest;

namespace {

class RasterImageAccessorTest : public testing::Test {
protected:
    void SetUp() override { VytTest::EnsureLog(); }

    Bytes write(const std::shared_ptr<RasterImage>& image, const std::string& format) {
        // Starts with a stray byte, so output appended to the buffer instead of replacing it would
        // fail the comparisons.
        Bytes out{42};
        RasterImageAccessor(*image, *manager).WriteRaster(format, out);
        return out;
    }
    void read(const std::shared_ptr<RasterImage>& image, const std::string& format, const Bytes& data) {
        RasterImageAccessor(*image, *manager).ReadRaster(format, data.data(), data.size());
    }

    // Both helpers go through this pointer, so a derived fixture that replaces it in SetUp changes
    // the color spaces behind every read and write.
    std::shared_ptr<ColorManager> manager = deviceManager();
};

TEST_F(RasterImageAccessorTest, FormatsParse) {
    auto image = makeImage(*manager, "DeviceRGB", 1, 1, 8);
    RasterImageAccessor accessor(*image, *manager);
    // Alpha and skipped bytes may stand before or after the colors, and a number may follow a
    // comma.
    for (const char* valid : {"RGB", "RGBA", "ARGB", "XRGB", "CMYK", "ACMYK", "g", "gA", "A", "MONO", "RGB,16",
                              "MONO,1", "CMYKX"}) {
        SCOPED_TRACE(valid);
        EXPECT_TRUE(accessor.ProcessFormat(valid));
    }
    // Letters are case-sensitive, colors must come in their fixed order, and a channel may not
    // repeat. X alone names nothing to transfer.
    for (const char* invalid : {"", "BGR", "X", "RGBAA", "RGBQ", "mono", "CMY"}) {
        SCOPED_TRACE(invalid);
        EXPECT_FALSE(accessor.ProcessFormat(invalid));
    }
    // A malformed number throws, whereas an unknown layout just returns false; WriteRaster turns
    // that false into "Bad format".
    EXPECT_NE(messageOf([&] { accessor.ProcessFormat("RGB,x"); }), "no exception");
    Bytes out;
    EXPECT_EQ(messageOf([&] { accessor.WriteRaster("BGR", out); }), "Bad format");
    EXPECT_EQ(messageOf([&] { accessor.WriteRaster("", out); }), "Bad format");
}

TEST_F(RasterImageAccessorTest, ReadsChannelsFromTheirPositions) {
    struct Case {
        const char* format;
        Bytes buffer;
        Bytes samples;
        Bytes alpha;
    };
    // In "ARGB" the bytes 7, 1, 2, 3 split into alpha 7 and color 1, 2, 3. One grey byte fills all
    // three RGB samples. For "MONO", 0x80 has its first bit set, giving black with alpha 255, and
    // its second clear, giving white with alpha 0. The number after the comma changes nothing for
    // this single row.
    const Case cases[] = {
        {"RGB", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {}},
        {"RGB,16", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {}},
        {"XRGB", {9, 1, 2, 3, 9, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {}},
        {"ARGB", {7, 1, 2, 3, 8, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {7, 8}},
        {"RGBA", {1, 2, 3, 7, 4, 5, 6, 8}, {1, 2, 3, 4, 5, 6}, {7, 8}},
        {"g", {10, 200}, {10, 10, 10, 200, 200, 200}, {}},
        {"gA", {10, 0, 200, 255}, {10, 10, 10, 200, 200, 200}, {0, 255}},
        {"MONO", {0x80}, {0, 0, 0, 255, 255, 255}, {255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        auto image = makeImage(*manager, "DeviceRGB", 2, 1, 8);
        read(image, c.format, c.buffer);
        EXPECT_EQ(bytesOf(image->GetData()), c.samples);
        // A format without alpha must not create a soft mask as a side effect.
        if (c.alpha.empty()) {
            EXPECT_FALSE(image->GetSoftMask());
            continue;
        }
        ASSERT_TRUE(image->GetSoftMask());
        EXPECT_EQ(bytesOf(image->GetSoftMask()->GetData()), c.alpha);
        EXPECT_EQ(image->GetSoftMask()->GetDescriptor().colorSpace->GetGlobalResourceID(), "DeviceGray");
        EXPECT_EQ(image->GetSoftMask()->GetDecode(), (std::vector<float>{0, 1}));
    }
}

TEST_F(RasterImageAccessorTest, AlphaAloneFillsOnlyTheSoftMask) {
    auto image = makeImage(*manager, "DeviceGray", 3, 1, 8, {1, 2, 3});
    auto data = image->GetData();
    read(image, "A", {0, 128, 255});
    // Compares the pointers, so the color data must be the very same object and not an equal copy.
    EXPECT_EQ(image->GetData(), data);
    ASSERT_TRUE(image->GetSoftMask());
    EXPECT_EQ(bytesOf(image->GetSoftMask()->GetData()), (Bytes{0, 128, 255}));
}

TEST_F(RasterImageAccessorTest, WritesByTheConversionTable) {
    struct Case {
        const char* name;
        std::string space;
        int bits;
        Bytes samples;
        const char* format;
        Bytes expected;
    };
    // Grey 90 becomes black 255 - 90 = 165 with no other ink. The way back looks at black alone:
    // 10, 20, 30, 0 gives 255 and 1, 2, 3, 200 gives 55. In one-bit images a set bit is black and
    // opaque, so 0x40 yields white with alpha 0, then black with alpha 255. Without a soft mask,
    // alpha is written as 255.
    const Case cases[] = {
        {"grey as RGB", "DeviceGray", 8, {0, 90}, "RGB", {0, 0, 0, 90, 90, 90}},
        {"grey as CMYK", "DeviceGray", 8, {0, 90}, "CMYK", {0, 0, 0, 255, 0, 0, 0, 165}},
        {"CMYK as grey", "DeviceCMYK", 8, {10, 20, 30, 0, 1, 2, 3, 200}, "g", {255, 55}},
        {"RGB with opaque alpha", "DeviceRGB", 8, {1, 2, 3, 4, 5, 6}, "RGBA", {1, 2, 3, 255, 4, 5, 6, 255}},
        {"skipped bytes are 0", "DeviceRGB", 8, {1, 2, 3, 4, 5, 6}, "XRGB", {0, 1, 2, 3, 0, 4, 5, 6}},
        {"mono as grey", "DeviceGray", 1, {0x40}, "gA", {255, 0, 0, 255}},
        {"mono as CMYK", "DeviceGray", 1, {0x80}, "CMYK", {0, 0, 0, 255, 0, 0, 0, 0}},
        {"mono as mono", "DeviceGray", 1, {0xA5}, "MONO", {0xA5}},
        {"alpha alone without a soft mask", "DeviceRGB", 8, {1, 2, 3, 4, 5, 6}, "A", {255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = makeImage(*manager, c.space, 2, 1, c.bits, c.samples);
        EXPECT_EQ(write(image, c.format), c.expected);
    }
}

TEST_F(RasterImageAccessorTest, MonoKeepsThePolarityThresholdingReliesOn) {
    // Ten pixels: two bytes per row, the six low bits of the second one 0.
    Bytes grey{200, 100, 128, 127, 255, 0, 0, 0, 0, 255};
    // Grey of 128 or more sets its bit: 200, 100, 128, 127, 255, 0, 0, 0 gives 10101000, which is
    // 0xA8. Light is therefore 1 here, although reading "MONO" takes 1 as black.
    EXPECT_EQ(write(makeImage(*manager, "DeviceGray", 10, 1, 8, grey), "MONO"), (Bytes{0xA8, 0x40}));

    Bytes rgb{128, 0, 0, 129, 255, 255, 0, 255, 255};
    // RGB runs the other way round: red of 128 and 0 set the bit and 129 does not. The last two
    // pixels differ in red alone, so red decides between them. The bits 101 make 0xA0.
    EXPECT_EQ(write(makeImage(*manager, "DeviceRGB", 3, 1, 8, rgb), "MONO"), (Bytes{0xA0}));
    Bytes cmyk{0, 0, 0, 128, 255, 255, 255, 127};
    // Black decides for CMYK: 128 sets the bit, while 127 leaves it clear even under full cyan,
    // magenta and yellow.
    EXPECT_EQ(write(makeImage(*manager, "DeviceCMYK", 2, 1, 8, cmyk), "MONO"), (Bytes{0x80}));

    // Read into a one-bit image: a pixel that is not opaque gives 0.
    auto mono = makeImage(*manager, "DeviceGray", 3, 2, 1);
    // In the first row 255 gives 1, 200 gives 0 because its alpha of 254 already counts as not
    // opaque, and 0 gives 0: 0x80. The second row starts on a new byte, and 128, 200, 10 give 110,
    // or 0xC0. The alpha is used up in the bits, so no soft mask appears.
    read(mono, "gA", {255, 255, 200, 254, 0, 255, /* row 2 */ 128, 255, 200, 255, 10, 255});
    EXPECT_EQ(bytesOf(mono->GetData()), (Bytes{0x80, 0xC0}));
    EXPECT_FALSE(mono->GetSoftMask());

    // "MONO" read into grey: 1 is black and opaque, 0 white and transparent.
    auto grey8 = makeImage(*manager, "DeviceGray", 3, 1, 8);
    read(grey8, "MONO", {0xA0});
    EXPECT_EQ(bytesOf(grey8->GetData()), (Bytes{0, 255, 0}));
    EXPECT_EQ(bytesOf(grey8->GetSoftMask()->GetData()), (Bytes{255, 0, 255}));
}

TEST_F(RasterImageAccessorTest, PeekGivesSamplesOnlyInTheirOwnLayout) {
    auto rgb = makeImage(*manager, "DeviceRGB", 2, 1, 8, {1, 2, 3, 4, 5, 6});
    auto raw = std::static_pointer_cast<PDF::MemoryDataSource>(rgb->GetData());
    RasterImageAccessor accessor(*rgb, *manager);
    // The address itself is compared: peeking hands out the stored buffer without a copy, so it
    // works only where no conversion is needed.
    EXPECT_EQ(accessor.PeekRaster("RGB"), raw->GetData().data());
    for (const char* other : {"RGBA", "XRGB", "CMYK", "g", "MONO", "BGR"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(accessor.PeekRaster(other), nullptr);
    }
    // Nine pixels fill two bytes, which is exactly what is stored.
    auto mono = makeImage(*manager, "DeviceGray", 9, 1, 1, {0xFF, 0x80});
    EXPECT_NE(RasterImageAccessor(*mono, *manager).PeekRaster("MONO"), nullptr);
    auto shortData = makeImage(*manager, "DeviceRGB", 2, 1, 8, {1, 2, 3});
    // Three bytes cannot cover the six the image needs; peeking answers with null where writing
    // would throw.
    EXPECT_EQ(RasterImageAccessor(*shortData, *manager).PeekRaster("RGB"), nullptr);
}

TEST_F(RasterImageAccessorTest, DecodesStoredSamples) {
    auto image = makeImage(*manager, "DeviceGray", 3, 1, 8, {5, 6, 7});
    // The same samples Flate-encoded, as a PDF stream would hold them.
    std::ostringstream encoded;
    PDF::DataSourceEncoder().Encode(image->GetData(), encoded);
    std::string text = encoded.str();
    Bytes stored(text.begin(), text.end());
    auto source = PDF::MemoryDataSource::Create();
    source->SwapData(stored);
    // The filter marks the bytes as encoded, which is how the accessor knows it must decode them
    // before reading samples.
    source->AddFilter(PDF::Filter::Create(PDF::FilterType::FlateDecode, true));
    image->SetData(source);
    EXPECT_EQ(write(image, "RGB"), (Bytes{5, 5, 5, 6, 6, 6, 7, 7, 7}));
    EXPECT_EQ(write(image, "g"), (Bytes{5, 6, 7}));
    EXPECT_EQ(RasterImageAccessor(*image, *manager).PeekRaster("g"), nullptr) << "stored bytes are not samples";
}

TEST_F(RasterImageAccessorTest, RefusesWhatItCannotReadSafely) {
    auto separation = SeparationColorSpace::Create(
        "Gold", ColorInstance(manager->GetColorSpace("DeviceCMYK"), std::vector<float>{0, 0.2f, 1, 0}.data()));
    RasterImageDescriptor d;
    d.width = d.height = 1;
    d.bitsPerComponent = 8;
    d.colorSpace = separation;
    auto spot = RasterImage::Create(d);
    Bytes out;
    // The image has no data either, so this message also shows that the color space is checked
    // first.
    EXPECT_EQ(messageOf([&] { RasterImageAccessor(*spot, *manager).WriteRaster("g", out); }),
              "Invalid image color space");

    // One byte holds both four-bit pixels, so the data is long enough and the depth is the sole
    // reason to refuse.
    auto fourBit = makeImage(*manager, "DeviceGray", 2, 1, 4, {0x12});
    EXPECT_EQ(messageOf([&] { write(fourBit, "g"); }), "Unsupported bits per component 4");

    auto shortData = makeImage(*manager, "DeviceRGB", 2, 2, 8, {1, 2, 3});
    // 2 * 2 pixels of 3 bytes make 12.
    EXPECT_EQ(messageOf([&] { write(shortData, "RGB"); }), "Image data too short: 3 bytes for 12");
    auto noData = makeImage(*manager, "DeviceRGB", 2, 2, 8);
    EXPECT_EQ(messageOf([&] { write(noData, "RGB"); }), "Image has no data");

    auto image = makeImage(*manager, "DeviceRGB", 2, 2, 8, Bytes(12, 1));
    auto data = image->GetData();
    EXPECT_EQ(messageOf([&] { read(image, "RGBA", Bytes(15, 0)); }), "Input buffer too short: 15 bytes for 16");
    // Rows of "MONO" are padded to whole bytes, so two rows of two pixels need 2 bytes, not 1.
    EXPECT_EQ(messageOf([&] { read(image, "MONO", Bytes(1, 0)); }), "Input buffer too short: 1 bytes for 2");
    EXPECT_EQ(image->GetData(), data) << "a refused buffer changes nothing";
    EXPECT_FALSE(image->GetSoftMask());

    // A copy of the descriptor with half the width gives a 1x2 mask, whose two bytes match its own
    // size but not the image's.
    RasterImageDescriptor small = image->GetDescriptor();
    small.width = 1;
    auto wrongMask = SoftMaskImage::Create(small);
    Bytes opaque(2, 255);
    wrongMask->SetData(RasterImage::CreateSampleData(opaque));
    image->SetSoftMask(wrongMask);
    EXPECT_EQ(messageOf([&] { write(image, "RGBA"); }), "Soft mask size 1x2 differs from the image's 2x2");
    EXPECT_EQ(messageOf([&] { read(image, "RGBA", Bytes(16, 0)); }), "Soft mask size differs from the image");
}

TEST_F(RasterImageAccessorTest, ProfileConversionsNeedTheDefaultSpaces) {
    auto cmyk = makeImage(*manager, "DeviceCMYK", 1, 1, 8);
    // Converting RGB to CMYK or to grey goes through the default RGB space, which this manager
    // lacks. Grey to RGB and grey to CMYK, as the conversion table test shows, need no profile.
    EXPECT_EQ(messageOf([&] { read(cmyk, "RGB", {1, 2, 3}); }), "Can't find RGB color space to convert");
    auto grey = makeImage(*manager, "DeviceGray", 1, 1, 8);
    EXPECT_EQ(messageOf([&] { read(grey, "RGB", {1, 2, 3}); }), "Can't find RGB color space to convert");
    auto rgb = makeImage(*manager, "DeviceRGB", 1, 1, 8, {1, 2, 3});
    EXPECT_EQ(messageOf([&] { write(rgb, "CMYK"); }), "Can't find RGB color space to convert");
}

// The default profiles of ../shared/corpus/icc/, judged by ImageMagick's
// `convert` with the same profiles and the relative colorimetric intent.
class RasterImageAccessorICCTest : public RasterImageAccessorTest {
protected:
    void SetUp() override {
        RasterImageAccessorTest::SetUp();
        // Replaces the profile-free manager the base class built. Images must be made from this
        // one after SetUp, so that they and the accessor share the same color spaces.
        manager = ColorManager::Create();
        manager->Initialize(profile("gs__default_cmyk.icc"), profile("gs__srgb.icc"), profile("gs__default_gray.icc"));
    }

    // The path is relative, so the tests depend on the directory they are run from.
    static std::string profile(const std::string& name) { return "../shared/corpus/icc/" + name; }

    // `convert` from raw 8-bit samples of one format to another through two
    // profiles; the names are ours, so no quoting is needed.
    Bytes judge(const Bytes& in, const char* from, const char* fromProfile, const char* to, const char* toProfile) {
        std::string folder = VytTest::TempDir();
        {
            // The inner scope closes the stream, so all samples are on disk before convert opens
            // the file.
            std::ofstream file(folder + "/in.raw", std::ios::binary);
            file.write(reinterpret_cast<const char*>(in.data()), static_cast<std::streamsize>(in.size()));
        }
        // Names other than "cmyk" and "rgb" count as one byte per pixel: 32 bytes of "cmyk" become
        // an image 8 pixels wide and 1 high.
        size_t pixels = in.size() / (std::string(from) == "cmyk" ? 4 : std::string(from) == "rgb" ? 3 : 1);
        std::string command = "convert -size " + std::to_string(pixels) + "x1 -depth 8 " + from + ":" + folder +
                              "/in.raw -intent Relative -profile " + profile(fromProfile) + " -profile " +
                              profile(toProfile) + " -depth 8 " + to + ":" + folder + "/out.raw";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream file(folder + "/out.raw", std::ios::binary);
        // If convert produced no file this is empty, and the size check in expectNear then fails.
        return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    static void expectNear(const Bytes& ours, const Bytes& theirs, int levels) {
        // Ends this helper before the loop could index past the shorter buffer; the calling test
        // still goes on.
        ASSERT_EQ(ours.size(), theirs.size());
        for (size_t i = 0; i < ours.size(); ++i)
            EXPECT_NEAR(ours[i], theirs[i], levels) << "sample " << i;
    }
};

TEST_F(RasterImageAccessorICCTest, ConvertsThroughTheDefaultProfiles) {
    // Eight pixels: blank paper, each ink alone at full strength, and three mixtures including all
    // four inks at 255.
    const Bytes cmyk{0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255,
                     128, 64, 32, 16, 255, 255, 255, 255, 30, 200, 90, 10};
    const Bytes rgb{255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 200, 120, 40, 17, 99, 230, 128, 128, 128};

    auto cmykImage = makeImage(*manager, "DeviceCMYK", 8, 1, 8, cmyk);
    // Up to 3 of 255 levels may separate the two results for a sample.
    expectNear(write(cmykImage, "RGB"), judge(cmyk, "cmyk", "gs__default_cmyk.icc", "rgb", "gs__srgb.icc"), 3);

    auto rgbImage = makeImage(*manager, "DeviceRGB", 8, 1, 8, rgb);
    expectNear(write(rgbImage, "CMYK"), judge(rgb, "rgb", "gs__srgb.icc", "cmyk", "gs__default_cmyk.icc"), 3);
    expectNear(write(rgbImage, "g"), judge(rgb, "rgb", "gs__srgb.icc", "gray", "gs__default_gray.icc"), 3);

    // Reading converts the same way.
    auto intoCMYK = makeImage(*manager, "DeviceCMYK", 8, 1, 8);
    read(intoCMYK, "RGB", rgb);
    // Both sides are our own conversions, so they must agree exactly and not just within the
    // tolerance.
    EXPECT_EQ(bytesOf(intoCMYK->GetData()), write(rgbImage, "CMYK"));
}

TEST_F(RasterImageAccessorICCTest, ARefusedTransformIsAnError) {
    // A grey profile standing in as the default RGB space.
    auto wrong = ColorManager::Create();
    wrong->Initialize(profile("gs__default_cmyk.icc"), profile("gs__default_gray.icc"), "");
    auto image = makeImage(*wrong, "DeviceCMYK", 1, 1, 8, {1, 2, 3, 4});
    Bytes out;
    // Writing CMYK as RGB needs a transform that ends in three channels, which a grey profile
    // cannot provide.
    std::string message = messageOf([&] { RasterImageAccessor(*image, *wrong).WriteRaster("RGB", out); });
    EXPECT_EQ(message, "Can't create LCMS color transform");
    // The transform has to be refused before the caller's buffer is touched.
    EXPECT_TRUE(out.empty());
}

} // namespace
