/*
 * Sends a pixmap out in two stdio calls: the text header first, then the packed rows.
 */
#include "imaging/Objects/RasterImage/PortablePixmapEncoder.h"

namespace ZRN {

void PortablePixmapEncoder::Write(std::FILE* file, std::size_t width, std::size_t height,
                                  const std::uint8_t* samples) {
    std::fprintf(file, "P6\n%zu %zu\n255\n", width, height);
    std::fwrite(samples, 1, width * height * 3, file);
}

} // namespace ZRN
