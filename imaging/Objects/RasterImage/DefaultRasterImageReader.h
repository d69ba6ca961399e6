#pragma once

#include "imaging/Objects/RasterImage/RasterImageReader.h"

namespace ZRN {

// The fallback: any format the image library reads (PNG, GIF, BMP, the TIFF
// and JPEG files the other readers refuse), first frame only, samples as the
// raster bridge gives them (8 bits, 1 for bilevel; sRGB, grey or CMYK) with
// alpha as a soft mask and "camera", "dateTaken", "orientation" from EXIF.
// Never chosen by signature. The library reads the opened file's bytes from
// memory, so it never sees the path.
class DefaultRasterImageReader : public RasterImageReader {
public:
    std::shared_ptr<RasterImage> _ReadStream(std::istream& stream, int32_t page, bool decode) override;
    std::shared_ptr<RasterImage> _PeekStream(std::istream& stream, int32_t page) override;
    bool _CheckSignature(std::istream& stream) override;
};

} // namespace ZRN
