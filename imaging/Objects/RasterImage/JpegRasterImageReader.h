#pragma once

#include "imaging/Objects/RasterImage/RasterImageReader.h"

namespace ZRN {

// JPEG files (one page). Resolution from EXIF, else JFIF, else 72 dpi;
// "camera", "dateTaken" and "orientation" from EXIF; the embedded ICC
// profile as colour space when it fits. Decoded: 8-bit samples (CMYK taken as
// Adobe-inverted and turned back). Kept: the file's DCT coefficients copied
// losslessly into a new JPEG without application segments.
class JpegRasterImageReader : public RasterImageReader {
public:
    JpegRasterImageReader();

    std::shared_ptr<RasterImage> _ReadStream(std::istream& stream, int32_t page, bool decode) override;
    std::shared_ptr<RasterImage> _PeekStream(std::istream& stream, int32_t page) override;
    bool _CheckSignature(std::istream& stream) override;
};

} // namespace ZRN
