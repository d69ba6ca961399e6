#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ZRN {

class ColorManager;
class RasterImage;

// Writes a raster image as an image file in the format named by the path's
// extension. The library encodes into memory; this class writes the bytes, so
// no file name ever reaches the library. Settings left at -1 keep the
// library's own choice.
class RasterImageWriter {
public:
    RasterImageWriter(RasterImage* image, const ColorManager& colorManager);

    // A library ImageType (1 bilevel, 2 grey, 6 true colour, 8 separation...).
    void SetType(int32_t type) { m_type = type; }
    // A library CompressionType (7 Group 4, 8 JPEG, 11 LZW, 13 Zip...).
    void SetCompressType(int32_t compression) { m_compression = compression; }
    // Bits per sample.
    void SetDepth(int32_t depth) { m_depth = depth; }

    // Settings outside the library's range are refused before anything is
    // written; a library warning is logged and the file still written.
    void Write(const std::string& path);

private:
    void checkSettings() const;
    // The samples of an 8-bit RGB (or, with `cmyk`, CMYK) image without
    // alpha, saved with every setting unset, as the library would be given
    // them (its own or copied into `pixels`), and their `components`; null
    // for any other image or setting.
    const uint8_t* plainSamples(std::vector<uint8_t>& pixels, int& components, bool cmyk) const;

    RasterImage* m_image;
    const ColorManager& m_colorManager;
    int32_t m_quality = -1;
    int32_t m_colorSpace = -1;
    int32_t m_type = -1;
    int32_t m_compression = -1;
    int32_t m_depth = -1;
};

} // namespace ZRN
