/*
 * Connects libjpeg to C++ streams and memory through its callback tables. On input, a source
 * manager hands over the stream block by block, and the marker readers draw on the same buffer to
 * collect application segments and the ICC profile. On output, a destination manager lends libjpeg
 * the free part of a growing vector and counts what was used. Both tables carry a pointer back to
 * their object, so the managers must outlive the codec and stay in place. Exceptions must not
 * cross libjpeg, so failures inside callbacks leave through JpegErrorManager::Fail.
 */
#include "imaging/Objects/RasterImage/JpegUtils.h"

#include "pdf/Filters/JpegErrorManager.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace ZRN {
namespace JpegUtils {

namespace {

// Used for stream reads and as the least free space offered for output. It also exceeds the
// largest segment payload, 65535 - 2 = 65533 bytes.
const size_t BlockSize = 65536;

j_common_ptr common(j_decompress_ptr cinfo) {
    return reinterpret_cast<j_common_ptr>(cinfo);
}

// The result can be ignored: with an empty buffer, libjpeg's next request goes to fillInputBuffer,
// which reports the end.
void initSource(j_decompress_ptr cinfo) {
    TJpegStreamSourceManager::Of(cinfo)->Fill();
}

// FALSE makes libjpeg suspend and return to its caller. No end-of-image marker is made up, so
// truncated input shows as a failed read.
boolean fillInputBuffer(j_decompress_ptr cinfo) {
    return TJpegStreamSourceManager::Of(cinfo)->Fill() ? TRUE : FALSE;
}

void skipInputData(j_decompress_ptr cinfo, long count) {
    if (count > 0)
        TJpegStreamSourceManager::Of(cinfo)->SkipBytes(cinfo, static_cast<size_t>(count));
}

// There is nothing to release, as the stream belongs to the caller.
void termSource(j_decompress_ptr) {
}

// Reads a segment's payload into the manager's scratch; false for none.
bool readPayload(j_decompress_ptr cinfo, TJpegStreamSourceManager* source) {
    uint8_t length[2];
    source->ReadBytes(cinfo, length, 2);
    // The length is big-endian and counts its own two bytes: 0x00 0x10 means 16, so a payload of
    // 14. A value below 2 would wrap the subtraction that follows, which relies on Fail not
    // returning.
    size_t total = (size_t(length[0]) << 8) | length[1];
    if (total < 2)
        PDF::JpegErrorManager::Fail(common(cinfo), "Bad JPEG segment length");
    // The reserve made in the constructor keeps this resize from allocating, and so from throwing
    // through libjpeg. As the scratch is a member and not a local, a jump out of ReadBytes leaks
    // nothing.
    source->payload.resize(total - 2); // at most 64 KiB, reserved up front
    if (total == 2)
        return false;
    source->ReadBytes(cinfo, source->payload.data(), total - 2);
    return true;
}

} // namespace

TJpegStreamSourceManager::TJpegStreamSourceManager(std::istream& stream) : m_stream(stream) {
    std::memset(&m_source, 0, sizeof(m_source));
    m_source.self = this;
    m_source.pub.init_source = initSource;
    m_source.pub.fill_input_buffer = fillInputBuffer;
    m_source.pub.skip_input_data = skipInputData;
    m_source.pub.resync_to_restart = jpeg_resync_to_restart;
    m_source.pub.term_source = termSource;
    m_buffer.resize(BlockSize + 1);
    payload.reserve(BlockSize);
}

void TJpegStreamSourceManager::Attach(j_decompress_ptr cinfo) {
    // The input starts at the first 0xFF: whatever precedes the image is
    // not libjpeg's.
    m_stream.clear();
    // Counts the bytes passed over and then seeks back, since get has consumed the 0xFF as well.
    // Three stray bytes at the start move the input to offset 3. Without a 0xFF the input starts
    // at the end and the first Fill finds nothing.
    std::streampos start = m_stream.tellg();
    char byte = 0;
    while (m_stream.get(byte) && static_cast<uint8_t>(byte) != 0xFF)
        start += 1;
    m_stream.clear();
    m_stream.seekg(start);
    m_source.pub.next_input_byte = m_buffer.data();
    m_source.pub.bytes_in_buffer = 0;
    cinfo->src = &m_source.pub;
}

// The cast needs pub to sit at the very start of Source, and works just for a cinfo whose src was
// set by Attach.
TJpegStreamSourceManager* TJpegStreamSourceManager::Of(j_decompress_ptr cinfo) {
    return reinterpret_cast<Source*>(cinfo->src)->self;
}

// An unknown name gives a shared empty vector, so callers test for empty. The reference lives no
// longer than the manager.
const std::vector<uint8_t>& TJpegStreamSourceManager::GetMarker(const std::string& name) const {
    static const std::vector<uint8_t> none;
    auto found = segments.find(name);
    return found == segments.end() ? none : found->second;
}

// Drops whatever is still buffered, so callers use it once the buffer is spent. After a short read
// the stream is in a failed state, and the next call returns false at once.
bool TJpegStreamSourceManager::Fill() {
    m_source.pub.next_input_byte = m_buffer.data();
    m_source.pub.bytes_in_buffer = 0;
    if (!m_stream)
        return false;
    m_stream.read(reinterpret_cast<char*>(m_buffer.data()), BlockSize);
    m_source.pub.bytes_in_buffer = static_cast<size_t>(m_stream.gcount());
    return m_source.pub.bytes_in_buffer > 0;
}

// Crosses block borders: with 10 bytes buffered and 100 wanted, it copies 10, refills and copies
// 90. Running out is an error here and not a suspension, so marker readers need no way to resume.
void TJpegStreamSourceManager::ReadBytes(j_decompress_ptr cinfo, uint8_t* target, size_t count) {
    while (count > 0) {
        if (m_source.pub.bytes_in_buffer == 0 && !Fill())
            PDF::JpegErrorManager::Fail(common(cinfo), "Can't read");
        size_t part = std::min(count, m_source.pub.bytes_in_buffer);
        std::memcpy(target, m_source.pub.next_input_byte, part);
        m_source.pub.next_input_byte += part;
        m_source.pub.bytes_in_buffer -= part;
        target += part;
        count -= part;
    }
}

void TJpegStreamSourceManager::SkipBytes(j_decompress_ptr, size_t count) {
    if (count <= m_source.pub.bytes_in_buffer) {
        m_source.pub.next_input_byte += count;
        m_source.pub.bytes_in_buffer -= count;
        return;
    }
    // The stream already stands behind the buffered block, so just the rest is sought: skipping
    // 2000 with 500 buffered seeks 1500. If that leads past the end, the buffer stays empty and
    // the next request reports it.
    count -= m_source.pub.bytes_in_buffer;
    m_source.pub.bytes_in_buffer = 0;
    if (m_stream) {
        m_stream.seekg(static_cast<std::streamoff>(count), std::ios::cur);
        Fill();
    }
}

// Separates the two common users of APP1 by the start of their payload, ignoring case. Other
// segments are named by number, so marker 0xED gives "app13".
std::string SegmentName(int marker, const uint8_t* payload, size_t length) {
    if (marker == JPEG_APP0 + 1) {
        char lower[5] = {0, 0, 0, 0, 0};
        for (size_t i = 0; i < 5 && i < length; ++i)
            lower[i] = static_cast<char>(std::tolower(payload[i]));
        if (length > 4 && std::memcmp(lower, "exif", 4) == 0)
            return "exif";
        if (length > 5 && std::memcmp(lower, "http", 4) == 0 && lower[4] == ':')
            return "xmp";
    }
    return "app" + std::to_string(marker - JPEG_APP0);
}

boolean ReadAppMarker(j_decompress_ptr cinfo) {
    TJpegStreamSourceManager* source = TJpegStreamSourceManager::Of(cinfo);
    if (!readPayload(cinfo, source))
        return TRUE;
    // Nothing may unwind through libjpeg: a failed allocation leaves by its
    // error path.
    bool failed = false;
    // The failure is noted in a flag and raised after the handler, because a longjmp out of a
    // catch block would skip the exception's cleanup. Segments of the same name are appended to
    // one entry in file order.
    try {
        std::vector<uint8_t>& entry =
            source->segments[SegmentName(cinfo->unread_marker, source->payload.data(), source->payload.size())];
        entry.insert(entry.end(), source->payload.begin(), source->payload.end());
    } catch (...) {
        failed = true;
    }
    if (failed)
        PDF::JpegErrorManager::Fail(common(cinfo), "Out of memory");
    return TRUE;
}

boolean ReadIccMarker(j_decompress_ptr cinfo) {
    static const uint8_t Signature[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
    TJpegStreamSourceManager* source = TJpegStreamSourceManager::Of(cinfo);
    if (!readPayload(cinfo, source))
        return TRUE;
    const std::vector<uint8_t>& payload = source->payload;
    // Twelve bytes of signature and two of sequence number and count precede the profile data, so
    // 14 bytes or fewer carry none. Other APP2 segments are dropped; their payload is already
    // consumed, so parsing goes on behind them.
    if (payload.size() <= 14 || std::memcmp(payload.data(), Signature, 12) != 0)
        return TRUE;
    bool failed = false;
    try {
        // Chunks join in file order; sequence numbers are not consulted.
        source->icc.insert(source->icc.end(), payload.begin() + 14, payload.end());
    } catch (...) {
        failed = true;
    }
    if (failed)
        PDF::JpegErrorManager::Fail(common(cinfo), "Out of memory");
    return TRUE;
}

TJpegDestinationManager::TJpegDestinationManager() {
    std::memset(&m_destination, 0, sizeof(m_destination));
    m_destination.self = this;
    m_destination.pub.init_destination = initDestination;
    m_destination.pub.empty_output_buffer = emptyOutputBuffer;
    m_destination.pub.term_destination = termDestination;
}

TJpegDestinationManager::~TJpegDestinationManager() = default;

// Stores a pointer into this object, and must follow jpeg_create_compress, which clears the field.
void TJpegDestinationManager::Attach(j_compress_ptr cinfo) {
    cinfo->dest = &m_destination.pub;
}

void TJpegDestinationManager::initDestination(j_compress_ptr cinfo) {
    reinterpret_cast<Destination*>(cinfo->dest)->self->InitBuffer();
    // InitBuffer returns nothing and signals a failed allocation by a null output pointer.
    if (!cinfo->dest->next_output_byte)
        PDF::JpegErrorManager::Fail(reinterpret_cast<j_common_ptr>(cinfo), "Out of memory");
}

boolean TJpegDestinationManager::emptyOutputBuffer(j_compress_ptr cinfo) {
    TJpegDestinationManager* self = reinterpret_cast<Destination*>(cinfo->dest)->self;
    // libjpeg calls this when the buffer is full and expects the whole of it to be taken, so
    // m_given is passed without looking at free_in_buffer.
    if (!self->FlushBuffer(self->m_given))
        PDF::JpegErrorManager::Fail(reinterpret_cast<j_common_ptr>(cinfo), "Out of memory");
    return TRUE;
}

void TJpegDestinationManager::termDestination(j_compress_ptr cinfo) {
    TJpegDestinationManager* self = reinterpret_cast<Destination*>(cinfo->dest)->self;
    // The last block is partly filled: with 65536 given and 60000 free, 5536 bytes count. The
    // result can be ignored because the length is updated before the buffer tries to grow.
    self->FlushBuffer(self->m_given - cinfo->dest->free_in_buffer);
}

void TJpegMemoryDestinationManager::InitBuffer() {
    m_length = 0;
    m_output.clear();
    if (!point()) {
        m_destination.pub.next_output_byte = nullptr;
        m_destination.pub.free_in_buffer = 0;
    }
}

bool TJpegMemoryDestinationManager::point() {
    // Called from inside libjpeg: growth may not throw through it.
    try {
        // Doubling keeps the copying low on large output: a full 65536 grows to 131072, then to
        // 262144. The vector is thus usually longer than the data, and m_length tells how much of
        // it is valid.
        if (m_output.size() - m_length < BlockSize)
            m_output.resize(std::max(m_output.size() * 2, m_length + BlockSize));
    } catch (...) {
        return false;
    }
    // Set again after each growth, since resize may have moved the storage.
    m_destination.pub.next_output_byte = m_output.data() + m_length;
    m_destination.pub.free_in_buffer = m_given = m_output.size() - m_length;
    return true;
}

bool TJpegMemoryDestinationManager::FlushBuffer(size_t used) {
    m_length += used;
    return point();
}

} // namespace JpegUtils
} // namespace ZRN
