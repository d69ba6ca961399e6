#pragma once

#include "imaging/Objects/RasterImage/RasterImageReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZRN {

// TIFF files through libtiff, page by page: grey, RGB and CMYK strips of 1,
// 2, 4, 8 or 16 bits (16-bit samples most significant byte first), one extra
// sample as soft mask, YCbCr through libtiff's RGBA read, the ICC tag as
// colour space. With decode false, JPEG-compressed strips are joined into one
// DCT stream (restart intervals between strips) instead of being decoded.
// Pages the strip reads cannot hold safely (planar, palette, odd sample
// layouts) fail, and the registry's fallback reads them. libtiff's messages
// about our files are logged as "TIFF: %s".
class TiffRasterImageReader : public RasterImageReader {
public:
    std::shared_ptr<RasterImage> _ReadStream(std::istream& stream, int32_t page, bool decode) override;
    std::shared_ptr<RasterImage> _PeekStream(std::istream& stream, int32_t page) override;
    int32_t _GetPagesCount(std::istream& stream) override;
    bool _CheckSignature(std::istream& stream) override;

    enum class JoinResult { Joined, CannotJoin };
    // Appends one raw JPEG strip (a complete abbreviated stream) to the
    // joined stream: strip 0 gives the frame header, with the image height,
    // and a restart interval of one strip's MCUs; later strips give their
    // tables and their entropy-coded data behind RST0..RST7. CannotJoin when
    // the strip's frame cannot be expressed that way (progressive or unknown
    // frame, more than 65,535 MCUs, its own restart interval, rows per strip
    // off the MCU grid, tables in a later strip); "Can't process JPEG data" for a damaged strip.
    static JoinResult TIFFAppendJpegStrip(const uint8_t* strip, size_t length, std::vector<uint8_t>& output,
                                          uint32_t index, uint32_t imageHeight, uint32_t imageWidth);
};

} // namespace ZRN
