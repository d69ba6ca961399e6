#include "pdf/Filters/Decode/TJpegSourceManager.h"

#include <jerror.h>

#include <cstdint>

namespace PDF {

namespace {

const JOCTET EndOfImage[2] = {0xFF, JPEG_EOI};

TJpegSourceManager* Of(j_decompress_ptr cinfo) {
    return reinterpret_cast<TJpegSourceManager*>(cinfo->src);
}

void InitSource(j_decompress_ptr cinfo) {
    TJpegSourceManager* self = Of(cinfo);
    self->pub.next_input_byte = self->data;
    self->pub.bytes_in_buffer = self->size;
}

// All data was handed over at the start: asking for more means it ended.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    Of(cinfo)->pub.next_input_byte = EndOfImage;
    Of(cinfo)->pub.bytes_in_buffer = sizeof(EndOfImage);
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
    TJpegSourceManager* self = Of(cinfo);
    if (count <= 0)
        return;
    if (static_cast<size_t>(count) > self->pub.bytes_in_buffer)
        count = static_cast<long>(self->pub.bytes_in_buffer);
    self->pub.next_input_byte += count;
    self->pub.bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {
}

bool IsRestartMarker(uint8_t marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// libjpeg completes data that ends inside a scan's entropy-coded data, but
// fails on data that ends inside a marker segment. When that happens after
// the first scan (between the scans of a progressive image), the data is
// taken to end where that segment starts, so that the scans before it still
// make an image.
size_t UsableLength(const uint8_t* data, size_t size) {
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return size;
    bool seenScan = false;
    size_t position = 2;
    while (position < size) {
        if (data[position] != 0xFF)
            return size; // not the structure expected: left to libjpeg
        if (position + 1 >= size)
            return seenScan ? position : size;
        uint8_t marker = data[position + 1];
        if (marker == 0xFF) {
            ++position;
            continue;
        }
        if (marker == JPEG_EOI)
            return size;
        if (IsRestartMarker(marker) || marker == 0x01) {
            position += 2;
            continue;
        }
        if (position + 4 > size)
            return seenScan ? position : size;
        size_t end = position + 2 + ((size_t(data[position + 2]) << 8) | data[position + 3]);
        if (end > size)
            return seenScan ? position : size;
        position = end;
        if (marker == 0xDA) {
            seenScan = true;
            // Entropy-coded data runs to the next marker other than a
            // stuffed zero or a restart marker.
            while (position + 1 < size &&
                   !(data[position] == 0xFF && data[position + 1] != 0 && !IsRestartMarker(data[position + 1])))
                ++position;
            if (position + 1 >= size)
                return size;
        }
    }
    return size;
}

} // namespace

void TJpegSourceManager::Attach(j_decompress_ptr cinfo, const uint8_t* bytes, size_t count) {
    data = bytes;
    size = UsableLength(bytes, count);
    pub.init_source = InitSource;
    pub.fill_input_buffer = FillInputBuffer;
    pub.skip_input_data = SkipInputData;
    pub.resync_to_restart = jpeg_resync_to_restart;
    pub.term_source = TermSource;
    pub.bytes_in_buffer = 0;
    pub.next_input_byte = nullptr;
    cinfo->src = &pub;
}

} // namespace PDF
