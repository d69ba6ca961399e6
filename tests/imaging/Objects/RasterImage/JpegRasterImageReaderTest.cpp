/*
 * Checks that JPEG files are either decoded to samples or kept as JPEG data, with the right
 * resolution, metadata and colour space in both modes. Input comes from corpus files, from
 * variants made once per suite and tagged with EXIF values, and from byte arrays that the helpers
 * build by adding segments or changing the frame size. Those arrays are written to a file first,
 * so they take the same path through the reader as real files. Pixels are compared with djpeg or
 * the image tool, and broken input with the exact error message.
 */
#include "imaging/Objects/RasterImage/JpegRasterImageReader.h"

#include "RasterReaderTestSupport.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "pdf/Filters/Filter.h"

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <sstream>

using namespace ZRN;
using namespace RasterTest;

namespace {

// The length field is big-endian and counts its own two bytes but not the marker: a 14-byte
// payload is stored as 00 10. The payload can hold at most 65533 bytes, beyond which the length
// would wrap.
Bytes segment(uint8_t marker, const Bytes& payload) {
    Bytes bytes{0xFF, marker, static_cast<uint8_t>((payload.size() + 2) >> 8), static_cast<uint8_t>(payload.size() + 2)};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// The JPEG with the segments inserted right after its start-of-image marker.
Bytes withSegments(const Bytes& jpeg, const std::vector<Bytes>& segments) {
    // The start-of-image marker is the first two bytes, so the input needs at least those. Given
    // just FF D8, the result is a file made of the inserted segments alone.
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    for (const Bytes& s : segments)
        out.insert(out.end(), s.begin(), s.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// The ICC profile in `chunks` APP2 segments, more when a segment would not
// hold its part.
std::vector<Bytes> iccSegments(const Bytes& profile, int chunks) {
    // Raises the count until each part fits in 60000 bytes, which leaves room for the 14-byte
    // header under the segment limit. A profile of 150000 bytes asked for in one chunk gets
    // (150000 + 59999) / 60000 = 3. An empty profile gives 0 here, so the requested count stands.
    chunks = std::max<int>(chunks, static_cast<int>((profile.size() + 59999) / 60000));
    std::vector<Bytes> out;
    // Rounds up so that the chunks together cover the profile: 10 bytes in 3 chunks make parts of
    // 4, 4 and 2.
    const size_t part = (profile.size() + chunks - 1) / chunks;
    for (int i = 0; i < chunks; ++i) {
        // Each payload starts with the zero-terminated identifier, then the chunk's number counted
        // from 1, then the number of chunks.
        Bytes payload{'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, static_cast<uint8_t>(i + 1),
                      static_cast<uint8_t>(chunks)};
        // Both ends are clamped, because rounding up can use up the profile early: 4 bytes in 3
        // chunks give 2, 2 and an empty last chunk.
        const size_t begin = std::min(profile.size(), i * part), end = std::min(profile.size(), begin + part);
        payload.insert(payload.end(), profile.begin() + begin, profile.begin() + end);
        out.push_back(segment(0xE2, payload));
    }
    return out;
}

// The markers of the stream's header, up to its first scan.
std::vector<int> headerMarkers(const Bytes& jpeg) {
    std::vector<int> markers;
    size_t position = 2;
    // Four bytes must remain, since the marker and its length field are both read. The walk also
    // stops at a byte that is not 0xFF, where no marker can begin.
    while (position + 4 <= jpeg.size() && jpeg[position] == 0xFF) {
        markers.push_back(jpeg[position + 1]);
        // The scan marker is recorded before stopping. Entropy-coded data follows the scan header
        // and has no length to skip by.
        if (jpeg[position + 1] == 0xDA)
            break;
        position += 2 + ((size_t(jpeg[position + 2]) << 8) | jpeg[position + 3]);
    }
    return markers;
}

class JpegRasterImageReaderTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        VytTest::EnsureLog();
        folder = new std::string(VytTest::TempDir());
        const std::string f = *folder + "/";
        const std::string photo = corpus() + "gs__testimg.jpg -strip -resize 64x48 ";
        ASSERT_TRUE(run("convert " + photo + "-units PixelsPerInch -density 300 " + f + "inch300.jpg"));
        ASSERT_TRUE(run("convert " + photo + "-units Undefined -density 300 " + f + "unit0.jpg"));
        ASSERT_TRUE(run("convert " + photo + "-units PixelsPerCentimeter -density 118 " + f + "cm118.jpg"));
        ASSERT_TRUE(run("convert " + photo + "-units PixelsPerInch -density 72 " + f + "exif-cm.jpg"));
        ASSERT_TRUE(run("convert " + photo + "-units PixelsPerInch -density 300 " + f + "exif-x-only.jpg"));
        ASSERT_TRUE(run("convert " + photo + "-units PixelsPerInch -density 72 " + f + "exif-300.jpg"));
        ASSERT_TRUE(run("convert " + photo + "-colorspace Gray " + f + "grey.jpg"));
        // EXIF unit 3 means centimetres, so 118 and 59 become 300 and 150 per inch. The JFIF
        // header says 72, and the unequal axes show whether x and y are handled separately.
        setExif(f + "exif-cm.jpg", {{"Exif.Image.XResolution", 118}, {"Exif.Image.YResolution", 59},
                                    {"Exif.Image.ResolutionUnit", 3}, {"Exif.Image.Orientation", 6}});
        // With only the x value present, the expected result is the JFIF density of 300 on both
        // axes. A lone EXIF value of 150 is not mixed in.
        setExif(f + "exif-x-only.jpg", {{"Exif.Image.XResolution", 150}});
        // Orientation 0 is outside the EXIF range of 1 to 8, and the tests expect no orientation
        // text for it.
        setExif(f + "exif-300.jpg", {{"Exif.Image.XResolution", 300}, {"Exif.Image.YResolution", 300},
                                     {"Exif.Image.ResolutionUnit", 2}, {"Exif.Image.Orientation", 0}});
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

    // Adds the tags to a file that already exists, along with a fixed camera model and date for
    // the metadata checks.
    static void setExif(const std::string& path, const std::vector<std::pair<std::string, int>>& values) {
        auto image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        Exiv2::ExifData& exif = image->exifData();
        for (const auto& value : values) {
            // Resolutions are stored as rationals over 1, while the other values are 16-bit
            // numbers. ResolutionUnit also contains the word Resolution, so it has to be excluded
            // by name to get the short type.
            if (value.first.find("Resolution") != std::string::npos && value.first.find("Unit") == std::string::npos)
                exif[value.first] = Exiv2::URational(value.second, 1);
            else
                exif[value.first] = static_cast<uint16_t>(value.second);
        }
        exif["Exif.Image.Model"] = "Test camera";
        exif["Exif.Image.DateTime"] = "2021:02:03 04:05:06";
        image->writeMetadata();
    }

    static std::string fixture(const std::string& name) { return *folder + "/" + name; }

    std::shared_ptr<RasterImage> read(const std::string& path, bool decode) {
        return readWith(reader, manager, path, decode);
    }
    // Each call overwrites the same bytes.jpg, so only the latest input is on disk.
    std::shared_ptr<RasterImage> readBytes(const Bytes& bytes, bool decode) {
        const std::string path = fixture("bytes.jpg");
        writeBytes(path, bytes);
        return read(path, decode);
    }

    static std::string* folder;
    std::shared_ptr<ColorManager> manager = deviceManager();
    JpegRasterImageReader reader;
};

std::string* JpegRasterImageReaderTest::folder = nullptr;

TEST_F(JpegRasterImageReaderTest, KnowsJpegByItsStart) {
    // Three bytes decide: FF D8 and the FF that opens the next marker. Shorter streams, the empty
    // one included, must return false without an error.
    const struct {
        Bytes start;
        bool jpeg;
    } cases[] = {{{0xFF, 0xD8, 0xFF, 0xE0}, true}, {{0xFF, 0xD8, 0xFF}, true}, {{0xFF, 0xD8, 0x00, 0xE0}, false},
                 {{0xFF, 0xD8}, false}, {{}, false}};
    for (const auto& c : cases) {
        std::istringstream stream(std::string(c.start.begin(), c.start.end()));
        EXPECT_EQ(reader._CheckSignature(stream), c.jpeg) << c.start.size();
    }
}

// EXIF, else JFIF (per centimetre converted), else 72 dpi; metadata from EXIF.
TEST_F(JpegRasterImageReaderTest, ResolutionAndMetadata) {
    const struct {
        std::string path;
        int x, y;
        std::string orientation;
    } cases[] = {
        {fixture("inch300.jpg"), 300, 300, ""},
        {fixture("unit0.jpg"), 300, 300, ""},
        {fixture("cm118.jpg"), 300, 300, ""},
        {fixture("exif-cm.jpg"), 300, 150, "6"},
        {fixture("exif-x-only.jpg"), 300, 300, ""},
        {fixture("exif-300.jpg"), 300, 300, ""},
        {corpus() + "pillow__jfif_unit_cm.jpg", 72, 72, ""},
        {corpus() + "gs__testimg.jpg", 72, 72, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Resolution and orientation may not depend on whether the samples are decoded, so both
        // modes are held to the same values.
        for (bool decode : {false, true}) {
            auto image = read(c.path, decode);
            EXPECT_EQ(image->GetDescriptor().xResolution, c.x);
            EXPECT_EQ(image->GetDescriptor().yResolution, c.y);
            auto found = image->GetMetadata().find("orientation");
            // A missing orientation key counts as an empty string, which is how the table marks
            // files without one.
            EXPECT_EQ(found == image->GetMetadata().end() ? "" : found->second, c.orientation);
        }
        // The stream is destroyed at the end of this statement, so the peeked image must already
        // hold its descriptor.
        auto peeked = reader._PeekStream(*std::make_unique<std::ifstream>(c.path, std::ios::binary), 0);
        EXPECT_EQ(peeked->GetDescriptor().xResolution, c.x);
        EXPECT_FALSE(peeked->GetData());
    }
    auto image = read(fixture("exif-cm.jpg"), false);
    EXPECT_EQ(image->GetMetadata().at("camera"), "Test camera");
    EXPECT_EQ(image->GetMetadata().at("dateTaken"), "2021:02:03 04:05:06");
}

// Decoded samples are djpeg's; kept data decode to the same pixels and
// carry no application segment of the file.
TEST_F(JpegRasterImageReaderTest, DecodedOrKeptLikeTheTools) {
    const struct {
        std::string path;
        std::string space;
        std::string format;
    } cases[] = {
        {corpus() + "gs__testimg.jpg", "DeviceRGB", "rgb"},
        {corpus() + "gs__testimgp.jpg", "DeviceRGB", "rgb"},
        {corpus() + "pillow__hopper_gray.jpg", "DeviceGray", "gray"},
        {corpus() + "pillow__icc_profile_big.jpg", "ICCBased", "rgb"},
        {corpus() + "pillow__photoshop-200dpi.jpg", "DeviceRGB", "rgb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string djpeg = fixture("djpeg.pnm");
        // djpeg writes plain samples, and convertSamples then only unpacks them into the wanted
        // layout. The JPEG decoding in the reference is thus djpeg's own.
        ASSERT_TRUE(run("djpeg -pnm -outfile " + djpeg + " " + c.path));
        const Bytes reference = convertSamples(djpeg, c.format);

        auto decoded = read(c.path, true);
        EXPECT_EQ(decoded->GetDescriptor().colorSpace->GetFamilyName(), c.space);
        // The filter tells the modes apart: decoded samples are compressed again with Flate, while
        // kept data stay a DCT stream.
        EXPECT_EQ(decoded->GetData()->GetFilters()[0]->GetType(), PDF::FilterType::FlateDecode);
        EXPECT_TRUE(bytesOf(decoded->GetData()) == reference);

        auto kept = read(c.path, false);
        EXPECT_EQ(kept->GetDescriptor().colorSpace->GetFamilyName(), c.space);
        ASSERT_EQ(kept->GetData()->GetFilters()[0]->GetType(), PDF::FilterType::DCTDecode);
        EXPECT_TRUE(kept->GetDecode().empty());
        std::vector<uint8_t> scratch;
        const Bytes stream = kept->GetData()->ReadBytes(scratch);
        // The range E1 to EF covers APP1 to APP15, which includes EXIF, ICC and Adobe segments.
        // APP0, where a JFIF header lives, is let through.
        for (int marker : headerMarkers(stream))
            EXPECT_TRUE(marker < 0xE1 || marker > 0xEF) << std::hex << marker;
        writeBytes(fixture("kept.jpg"), stream);
        // This overwrites the earlier djpeg output, which is fine because the reference samples
        // are already in memory.
        ASSERT_TRUE(run("djpeg -pnm -outfile " + djpeg + " " + fixture("kept.jpg")));
        EXPECT_TRUE(convertSamples(djpeg, c.format) == reference);
    }
}

// Four components are taken as Adobe's inverted CMYK.
TEST_F(JpegRasterImageReaderTest, CmykIsInvertedOrGetsADecodeArray) {
    const std::string path = corpus() + "pillow__pil_sample_cmyk.jpg";
    auto decoded = read(path, true);
    EXPECT_EQ(decoded->GetDescriptor().colorSpace->GetFamilyName(), "DeviceCMYK");
    // Decoding has already inverted the samples, so a decode array here would flip them a second
    // time.
    EXPECT_TRUE(decoded->GetDecode().empty());
    EXPECT_TRUE(bytesOf(decoded->GetData()) == convertSamples(path, "cmyk"));
    auto kept = read(path, false);
    // Kept data cannot be altered, so the inversion moves into the decode array: each component
    // maps 1 to 0, and a stored 255 means no ink.
    EXPECT_EQ(decodeText(*kept), "1,0,1,0,1,0,1,0");
}

TEST_F(JpegRasterImageReaderTest, EmbeddedProfileOnlyWhenItFits) {
    const Bytes jpeg = fileBytes(fixture("inch300.jpg"));
    const Bytes rgb = fileBytes("../shared/corpus/icc/gs__srgb.icc");
    const Bytes cmyk = fileBytes("../shared/corpus/icc/gs__default_cmyk.icc");
    const Bytes broken = fileBytes("../shared/corpus/icc/gs__toosmall.icc");
    // A profile is used only if it can be loaded and has as many components as the image. The CMYK
    // profile has four against the JPEG's three, and the 14-byte chunk is a header with no profile
    // data. Such files are still read and fall back to the device space.
    const struct {
        const char* name;
        Bytes file;
        std::string space;
    } cases[] = {
        {"rgb in three chunks", withSegments(jpeg, iccSegments(rgb, 3)), "ICCBased"},
        {"cmyk profile", withSegments(jpeg, iccSegments(cmyk, 1)), "DeviceRGB"},
        {"broken profile", withSegments(jpeg, iccSegments(broken, 1)), "DeviceRGB"},
        {"chunk of 14 bytes", withSegments(jpeg, iccSegments({}, 1)), "DeviceRGB"},
    };
    for (const auto& c : cases) {
        auto image = readBytes(c.file, false);
        EXPECT_EQ(image->GetDescriptor().colorSpace->GetFamilyName(), c.space) << c.name;
        EXPECT_EQ(image->GetDescriptor().colorSpace->GetComponentsNumber(), 3) << c.name;
    }
}

TEST_F(JpegRasterImageReaderTest, CutAndOversizedFilesFail) {
    const Bytes whole = fileBytes(corpus() + "gs__testimg.jpg");
    const Bytes truncated = fileBytes(corpus() + "pillow__truncated_jpeg.jpg");
    // Each case lists the acceptable messages. The segment case claims 0x1000 bytes but supplies
    // two. The two-component case is a complete 8 by 8 frame header plus a scan header, so it gets
    // past parsing and fails on the component count, for which there is no matching colour space.
    // A scan cut short while decoding may surface as either of two messages.
    const struct {
        const char* name;
        Bytes file;
        bool decode;
        std::vector<std::string> messages;
    } cases[] = {
        {"cut in the header", Bytes(whole.begin(), whole.begin() + 100), true, {"Can't read"}},
        {"cut in the header, kept", Bytes(whole.begin(), whole.begin() + 100), false, {"Can't read"}},
        {"cut in a segment", withSegments(Bytes{0xFF, 0xD8}, {Bytes{0xFF, 0xE1, 0x10, 0x00, 'E', 'x'}}), true,
         {"Can't read"}},
        {"cut in the scan", truncated, true, {"Can't read", "Jpeg error"}},
        {"cut in the scan, kept", truncated, false, {"Can't read"}},
        {"two components", withSegments(Bytes{0xFF, 0xD8},
                                        {segment(0xC0, {8, 0, 8, 0, 8, 2, 1, 0x11, 0, 2, 0x11, 0}),
                                         segment(0xDA, {2, 1, 0, 2, 0, 0, 63, 0})}),
         false, {"Unsupported colorspace"}},
    };
    for (const auto& c : cases) {
        // A read that succeeds yields "no exception", which no case lists, so it fails the test as
        // well.
        std::string message = messageOf([&] { readBytes(c.file, c.decode); });
        EXPECT_NE(std::find(c.messages.begin(), c.messages.end(), message), c.messages.end())
            << c.name << ": " << message;
    }
    PDF::DataSourceDecoder::SetDecodedSizeLimit(1000);
    // The limit applies to kept data too, although nothing is decompressed into memory: what
    // counts is the size the frame would decode to. At 227 by 149 in RGB that is 101469 bytes.
    for (bool decode : {false, true})
        EXPECT_EQ(messageOf([&] { read(corpus() + "gs__testimg.jpg", decode); }), "Decoded data exceeds limit");
    PDF::DataSourceDecoder::SetDecodedSizeLimit(PDF::DataSourceDecoder::DefaultDecodedSizeLimit);
}

// The file's JPEG with its frame header claiming another size.
Bytes withFrameSize(Bytes jpeg, uint16_t width, uint16_t height) {
    // Walks the segments from just after the start-of-image marker. Requiring at + 9 to be inside
    // the file keeps the size bytes, up to at + 8, within bounds.
    for (size_t at = 2; at + 9 < jpeg.size();) {
        if (jpeg[at] != 0xFF)
            break;
        const uint8_t marker = jpeg[at + 1];
        // Covers baseline, extended and progressive frames. After the marker and length comes one
        // precision byte, then the height at offset 5 and the width at offset 7, high byte first:
        // 20000 is 4E 20.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            jpeg[at + 5] = uint8_t(height >> 8);
            jpeg[at + 6] = uint8_t(height);
            jpeg[at + 7] = uint8_t(width >> 8);
            jpeg[at + 8] = uint8_t(width);
            return jpeg;
        }
        // The length excludes the two marker bytes, hence the added 2. The shift binds tighter
        // than the bitwise or, so the high byte is moved up first.
        at += 2 + (size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    }
    // Reached when no frame header was found. The JPEG goes back unchanged, and the recorded
    // failure keeps the test from passing by accident.
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// A file too short for the frame it claims is refused before its samples or
// coefficients are allocated; scan data that ends early fails the read
// instead of coming out grey.
TEST_F(JpegRasterImageReaderTest, FilesThatCannotHoldTheirFrameFail) {
    const Bytes whole = fileBytes(corpus() + "gs__testimg.jpg");
    // The header now claims 400 million pixels while the file keeps its old length.
    const Bytes huge = withFrameSize(whole, 20000, 20000);
    for (bool decode : {true, false}) {
        SCOPED_TRACE(decode);
        EXPECT_EQ(messageOf([&] { readBytes(huge, decode); }), "Image data too short");
        // Final: the image library is not handed the file.
        const std::string path = fixture("huge.jpg");
        writeBytes(path, huge);
        // The same file goes through the general entry point as well, where a different message
        // would show that another reader had a try after this one refused.
        EXPECT_EQ(messageOf([&] { RasterImageReader::ReadFile(path, manager, 0, decode); }), "Image data too short");
    }
    // Twice the height: the scan ends at the end-of-image marker halfway.
    const Bytes taller = withFrameSize(whole, 227, 298);
    for (bool decode : {true, false})
        EXPECT_EQ(messageOf([&] { readBytes(taller, decode); }), "Corrupt JPEG data") << decode;
    // The decoder's own warning has to reach the log, since the exception carries only the general
    // message.
    EXPECT_NE(VytTest::LogText().find("premature end of data segment"), std::string::npos);
}

} // namespace
