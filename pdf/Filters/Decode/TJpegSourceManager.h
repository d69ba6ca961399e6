#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

namespace PDF {

// libjpeg's data source over the encoded bytes in memory. Past their end it
// supplies an end-of-image marker with a warning, as libjpeg's own sources do,
// so a truncated image still yields all its rows instead of suspending.
struct TJpegSourceManager {
    jpeg_source_mgr pub; // first: libjpeg sees only this part
    const uint8_t* data;
    size_t size;

    void Attach(j_decompress_ptr cinfo, const uint8_t* bytes, size_t count);
};

} // namespace PDF
