/*
 * Runs the JPEG helpers directly against libjpeg, without a raster image reader in between. On the
 * input side, a stream source is attached to a decompressor, and marker processors gather
 * application segments and ICC data into that source while the header is read. On the output side,
 * the same noise picture is compressed into memory and into a stream, and the bytes are compared.
 * libjpeg reports errors by a long jump, so the functions that call setjmp get their state from
 * the caller.
 */
#include "imaging/Objects/RasterImage/JpegUtils.h"

#include "RasterReaderTestSupport.h"
#include "pdf/Filters/Encode/TJpegDestinationManager.h"
#include "pdf/Filters/JpegErrorManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using namespace ZRN;
using namespace RasterTest;

namespace {

// The length is passed explicitly because the literals contain zero bytes: for "Exif\0\0first" a
// string length would stop at 4 instead of 11.
Bytes text(const char* value, size_t length) {
    return Bytes(value, value + length);
}

Bytes segment(uint8_t marker, const Bytes& payload) {
    Bytes bytes{0xFF, marker, static_cast<uint8_t>((payload.size() + 2) >> 8), static_cast<uint8_t>(payload.size() + 2)};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// The payload is the 12-byte identifier, the sequence number, a fixed count of 3, and then the
// data. The profile therefore starts 14 bytes into it.
Bytes iccChunk(uint8_t sequence, const Bytes& data) {
    Bytes payload = text("ICC_PROFILE\0", 12);
    payload.push_back(sequence);
    payload.push_back(3);
    payload.insert(payload.end(), data.begin(), data.end());
    return segment(0xE2, payload);
}

// libjpeg's object and its error handler share a lifetime, since cinfo.err points into the
// handler. The struct stays in the caller's frame, so its contents remain valid after the jump
// back into readHeader.
struct Decompression {
    jpeg_decompress_struct cinfo;
    PDF::JpegErrorManager error;
};

bool readHeader(Decompression* state, JpegUtils::TJpegStreamSourceManager* source) {
    // A libjpeg error lands here a second time with a nonzero value. It has to come before the
    // first libjpeg call, or an early error would jump to an unset target.
    if (setjmp(state->error.jump))
        return false;
    jpeg_create_decompress(&state->cinfo);
    source->Attach(&state->cinfo);
    // The processors can be set only once the decompressor exists, and must be in place before the
    // header is read, because that is when the segments go by.
    jpeg_set_marker_processor(&state->cinfo, JPEG_APP0 + 1, JpegUtils::ReadAppMarker);
    jpeg_set_marker_processor(&state->cinfo, JPEG_APP0 + 2, JpegUtils::ReadIccMarker);
    if (jpeg_read_header(&state->cinfo, TRUE) != JPEG_HEADER_OK) {
        // Running out of input between markers comes back as a return value and not as a libjpeg
        // error, so the text is set by hand to tell it from a failed read.
        state->error.failure = "suspended";
        return false;
    }
    return true;
}

// The collectors over a stream: segments, profile, and the failure if any.
struct Collected {
    std::map<std::string, Bytes> segments;
    Bytes icc;
    std::string failure;
};

Collected collect(const Bytes& bytes) {
    std::istringstream stream(std::string(bytes.begin(), bytes.end()));
    JpegUtils::TJpegStreamSourceManager source(stream);
    Decompression state;
    std::memset(&state, 0, sizeof(state));
    // The handler goes in after the memset, which would clear it, and before
    // jpeg_create_decompress, which can already raise errors through it.
    state.cinfo.err = state.error.Attach("JPEG: ", false);
    bool done = readHeader(&state, &source);
    jpeg_destroy_decompress(&state.cinfo);
    // The segments and profile belong to the source, not to libjpeg's memory, so they can be
    // copied after the decompressor is destroyed. They are returned even on failure, with whatever
    // was gathered by then.
    Collected result{source.segments, source.GetIccProfile(), done ? "" : state.error.failure};
    return result;
}

class JpegUtilsTest : public testing::Test {
protected:
    void SetUp() override {
        VytTest::EnsureLog();
        const Bytes whole = fileBytes(corpus() + "gs__testimg.jpg");
        // Splits the photo after its start-of-image marker so that jpegWith can put segments
        // between the two parts.
        head.assign(whole.begin(), whole.begin() + 2);
        rest.assign(whole.begin() + 2, whole.end());
    }
    Bytes jpegWith(const std::vector<Bytes>& segments) const {
        Bytes out = head;
        for (const Bytes& s : segments)
            out.insert(out.end(), s.begin(), s.end());
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }
    Bytes head, rest;
};

TEST_F(JpegUtilsTest, NamesApplicationSegments) {
    // Names ignore case, but Exif needs its two zero bytes and a bare "http:" is not enough for
    // xmp. Both names apply to marker 0xE1 only. Anything else is named by the marker's distance
    // from 0xE0, so 0xED gives app13.
    const struct {
        int marker;
        Bytes payload;
        const char* name;
    } cases[] = {
        {0xE1, text("Exif\0\0MM", 8), "exif"},
        {0xE1, text("EXIF\0\0", 6), "exif"},
        {0xE1, text("Exif", 4), "app1"},
        {0xE1, text("HtTp://ns.adobe.com/", 20), "xmp"},
        {0xE1, text("httpx", 5), "app1"},
        {0xE1, text("http:", 5), "app1"},
        {0xE2, text("Exif\0\0MM", 8), "app2"},
        {0xED, text("Photoshop", 9), "app13"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JpegUtils::SegmentName(c.marker, c.payload.data(), c.payload.size()), c.name) << c.name;
}

TEST_F(JpegUtilsTest, CollectsSegmentsAndProfileInFileOrder) {
    Bytes chunk(86);
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<uint8_t>(i);
    // The chunks arrive as 2, 1, 3 and are expected in that order: data are appended as they come,
    // and sequence numbers do not sort them. The two Exif segments join with both headers kept, 11
    // + 12 = 23 bytes. The NOT_PROFILE segment adds nothing to the profile.
    Collected collected = collect(jpegWith({
        segment(0xE1, text("Exif\0\0first", 11)),
        segment(0xE1, text("http://ns/", 10)),
        segment(0xE1, text("Exif\0\0second", 12)),
        segment(0xE2, text("ICC_PROFILE\0\1\1", 14)), // no data: skipped
        iccChunk(2, text("BB", 2)),
        iccChunk(1, chunk),                           // 100-byte payload adds 86
        segment(0xE2, text("NOT_PROFILE\0\1\1xx", 16)),
        iccChunk(3, text("CC", 2)),
    }));
    EXPECT_EQ(collected.failure, "");
    EXPECT_EQ(collected.segments["exif"], text("Exif\0\0firstExif\0\0second", 23));
    EXPECT_EQ(collected.segments["xmp"], text("http://ns/", 10));
    Bytes expected = text("BB", 2);
    expected.insert(expected.end(), chunk.begin(), chunk.end());
    expected.insert(expected.end(), {'C', 'C'});
    EXPECT_EQ(collected.icc, expected);
}

TEST_F(JpegUtilsTest, InputStartsAtTheFirstMarkerByte) {
    // None of these bytes is 0xFF, so the source can skip them and begin at the real
    // start-of-image marker.
    Bytes junk{'a', 'b', 'c'};
    Bytes file = jpegWith({segment(0xE1, text("Exif\0\0x", 7))});
    junk.insert(junk.end(), file.begin(), file.end());
    Collected collected = collect(junk);
    EXPECT_EQ(collected.failure, "");
    EXPECT_EQ(collected.segments["exif"], text("Exif\0\0x", 7));
}

// A stream that ends inside a segment fails; nothing past its end is read.
TEST_F(JpegUtilsTest, CutSegmentsFail) {
    // The Exif cuts fall after the marker, inside the length field, and after six payload bytes.
    // The profile segment keeps four bytes more, so its cuts at 6, 7 and 14 all fall inside the
    // 12-byte identifier.
    for (size_t keep : {2, 3, 10}) {
        Bytes file = head;
        Bytes exif = segment(0xE1, text("Exif\0\0abcdefghijkl", 18));
        file.insert(file.end(), exif.begin(), exif.begin() + static_cast<std::ptrdiff_t>(keep));
        EXPECT_EQ(collect(file).failure, "Can't read") << keep;
        Bytes icc = iccChunk(1, text("abcdefgh", 8));
        file = head;
        file.insert(file.end(), icc.begin(), icc.begin() + static_cast<std::ptrdiff_t>(keep + 4));
        EXPECT_EQ(collect(file).failure, "Can't read") << keep;
    }
    // With nothing after the start-of-image marker, the stream ends between segments, and libjpeg
    // suspends instead of failing a read.
    EXPECT_EQ(collect(head).failure, "suspended");
}

struct Compression {
    jpeg_compress_struct cinfo;
    PDF::JpegErrorManager error;
};

// Expects the caller to have created the compressor and attached a destination. An error in any
// step jumps back to the setjmp and returns false, leaving the cleanup to the caller.
bool compress(Compression* state, const uint8_t* pixels, int width, int height) {
    if (setjmp(state->error.jump))
        return false;
    state->cinfo.image_width = static_cast<JDIMENSION>(width);
    state->cinfo.image_height = static_cast<JDIMENSION>(height);
    state->cinfo.input_components = 3;
    state->cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. The quality comes
    // afterwards because the defaults would replace its quantization tables.
    jpeg_set_defaults(&state->cinfo);
    jpeg_set_quality(&state->cinfo, 100, TRUE);
    jpeg_start_compress(&state->cinfo, TRUE);
    while (state->cinfo.next_scanline < state->cinfo.image_height) {
        // libjpeg takes rows as non-const but only reads them when compressing. next_scanline
        // moves on with each written row, which also ends the loop.
        JSAMPROW row = const_cast<uint8_t*>(pixels) + size_t(state->cinfo.next_scanline) * width * 3;
        jpeg_write_scanlines(&state->cinfo, &row, 1);
    }
    jpeg_finish_compress(&state->cinfo);
    return true;
}

// The memory destination keeps exactly what the compressor wrote, as a
// stream destination receives it, over many buffer refills.
TEST_F(JpegUtilsTest, MemoryDestinationKeepsTheExactOutput) {
    const int width = 400, height = 300;
    Bytes pixels(size_t(width) * height * 3);
    // A fixed seed makes the noise the same on each run. Noise compresses badly, which pushes the
    // output past 200000 bytes and forces many refills. The samples come from bits 16 to 23, as
    // the low bits of such a generator repeat quickly.
    uint32_t seed = 7;
    for (uint8_t& p : pixels) {
        seed = seed * 1103515245u + 12345u;
        p = static_cast<uint8_t>(seed >> 16);
    }
    auto run = [&](auto attach) {
        Compression state;
        std::memset(&state, 0, sizeof(state));
        state.cinfo.err = state.error.Attach("JPEG: ", false);
        jpeg_create_compress(&state.cinfo);
        // The destination is attached after creation, because jpeg_create_compress clears the
        // struct apart from its error handler. Only this step differs between the two runs.
        attach(&state.cinfo);
        bool done = compress(&state, pixels.data(), width, height);
        jpeg_destroy_compress(&state.cinfo);
        return done;
    };
    JpegUtils::TJpegMemoryDestinationManager memory;
    ASSERT_TRUE(run([&](j_compress_ptr cinfo) { memory.Attach(cinfo); }));
    std::ostringstream stream;
    PDF::TJpegDestinationManager streamed;
    ASSERT_TRUE(run([&](j_compress_ptr cinfo) { streamed.Attach(cinfo, stream); }));
    const std::string expected = stream.str();
    ASSERT_GT(expected.size(), 200000u);
    // The lengths must agree before the bytes are compared, so that leftover buffer space counted
    // as output would show up here.
    ASSERT_EQ(memory.GetLength(), expected.size());
    EXPECT_EQ(std::memcmp(memory.GetOutput().data(), expected.data(), expected.size()), 0);
}

} // namespace
