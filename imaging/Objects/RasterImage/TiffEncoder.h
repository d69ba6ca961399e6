#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace ZRN {

// Writes 8-bit RGB or CMYK samples without alpha as an uncompressed TIFF,
// byte for byte as the image library writes such an image with its settings
// left alone: the same tags and values (resolution in pixels per inch, page
// 0 of 1, the sRGB white point and primaries, InkSet CMYK for four
// components, fill order, orientation) and the same strips (rows of about a
// megabyte: 1 MiB over the row's bytes, at least 16, plus one, rounded down
// to a multiple of 16, at most the image's height). A rendered page then goes
// to the file without the library's 16-bit pixel cache.
class TiffEncoder {
public:
    // `samples` holds width x height pixels of `components` (3 RGB or 4 CMYK)
    // bytes, rows packed; the resolutions are above 0. Throws the TIFF
    // library's refusal; write errors show in the stream's error state.
    static void Write(std::FILE* file, std::size_t width, std::size_t height, int components, float xResolution,
                      float yResolution, const std::uint8_t* samples);

    // Rows per strip for rows of `rowBytes` bytes in an image of `height`
    // rows.
    static std::uint32_t RowsPerStrip(std::size_t rowBytes, std::uint32_t height);
};

} // namespace ZRN
