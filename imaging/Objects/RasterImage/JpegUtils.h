#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>

// libjpeg around image files: a source over an input stream that collects
// application segments and the ICC profile, and a growing memory
// destination. Both leave libjpeg only through PDF::JpegErrorManager (the
// codecs' error manager, which the caller attaches), never by throwing.
namespace ZRN {
namespace JpegUtils {

// Feeds libjpeg from the stream, 64 KiB at a time, starting at the first 0xFF
// at or after the stream's position. At the end of the stream it answers
// "no data" (libjpeg suspends; the caller fails with "Can't read").
class TJpegStreamSourceManager {
public:
    explicit TJpegStreamSourceManager(std::istream& stream);
    TJpegStreamSourceManager(const TJpegStreamSourceManager&) = delete;
    TJpegStreamSourceManager& operator=(const TJpegStreamSourceManager&) = delete;

    // Becomes the decompressor's source.
    void Attach(j_decompress_ptr cinfo);

    // Joined payloads of the collected segments of that name ("exif", "xmp",
    // "app%i"); empty when none.
    const std::vector<uint8_t>& GetMarker(const std::string& name) const;
    // The joined "ICC_PROFILE" chunks, in file order.
    const std::vector<uint8_t>& GetIccProfile() const { return icc; }

    static TJpegStreamSourceManager* Of(j_decompress_ptr cinfo);

    // The next `count` bytes of the input into `target`; at the end of the
    // stream the read fails with "Can't read" (never past what came).
    void ReadBytes(j_decompress_ptr cinfo, uint8_t* target, size_t count);
    void SkipBytes(j_decompress_ptr cinfo, size_t count);
    // False at the end of the stream.
    bool Fill();

    std::vector<uint8_t> payload; // scratch of the marker processors
    std::map<std::string, std::vector<uint8_t>> segments;
    std::vector<uint8_t> icc;

private:
    struct Source {
        jpeg_source_mgr pub; // first: libjpeg sees only this part
        TJpegStreamSourceManager* self;
    };
    Source m_source;
    std::istream& m_stream;
    std::vector<uint8_t> m_buffer;
};

// APP1 collector: "exif", "xmp" or "app1" (other APPn: "app%i").
boolean ReadAppMarker(j_decompress_ptr cinfo);
// APP2 collector of "ICC_PROFILE" chunks.
boolean ReadIccMarker(j_decompress_ptr cinfo);
// The name a segment of that marker and payload is collected under.
std::string SegmentName(int marker, const uint8_t* payload, size_t length);

// A compressor's destination whose buffer handling is the subclass's.
class TJpegDestinationManager {
public:
    TJpegDestinationManager();
    virtual ~TJpegDestinationManager();
    void Attach(j_compress_ptr cinfo);

protected:
    virtual void InitBuffer() = 0;
    // `used` bytes of the buffer last given to the library are output (all
    // of it when the library found it full: it does not update its pointer
    // then); give it room again. False when no room can be had.
    virtual bool FlushBuffer(size_t used) = 0;
    // Bytes of the buffer last given to the library.
    size_t m_given = 0;

    struct Destination {
        jpeg_destination_mgr pub; // first: libjpeg sees only this part
        TJpegDestinationManager* self;
    };
    Destination m_destination;

private:
    static void initDestination(j_compress_ptr cinfo);
    static boolean emptyOutputBuffer(j_compress_ptr cinfo);
    static void termDestination(j_compress_ptr cinfo);
};

// Collects the output in one byte vector: libjpeg writes straight into its
// free tail, which doubles when full; the exact length is kept.
class TJpegMemoryDestinationManager : public TJpegDestinationManager {
public:
    // The output buffer: its first GetLength() bytes, once compression has
    // finished, are the stream.
    std::vector<uint8_t>& GetOutput() { return m_output; }
    size_t GetLength() const { return m_length; }

protected:
    void InitBuffer() override;
    bool FlushBuffer(size_t used) override;

private:
    bool point();
    std::vector<uint8_t> m_output;
    size_t m_length = 0;
};

} // namespace JpegUtils
} // namespace ZRN
