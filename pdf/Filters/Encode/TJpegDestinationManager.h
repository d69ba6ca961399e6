#pragma once

#include <cstdio>
#include <ostream>

#include <jpeglib.h>

namespace PDF {

// libjpeg's destination over an output stream, written 4096 bytes at a time.
struct TJpegDestinationManager {
    jpeg_destination_mgr pub; // first: libjpeg sees only this part
    std::ostream* output;
    JOCTET buffer[4096];

    void Attach(j_compress_ptr cinfo, std::ostream& stream);
};

} // namespace PDF
