#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace ZRN {

// Writes 8-bit RGB samples as a binary portable pixmap ("P6"), byte for byte
// as the image library writes an 8-bit true-colour image without alpha: the
// header "P6\n<width> <height>\n255\n", then the samples as they are. A
// rendered page then goes to the file without the library's pixel cache
// (16 bits a sample here), which took a quarter of a save's time and twice
// the image's memory.
class PortablePixmapEncoder {
public:
    // `samples` holds width x height pixels of red, green and blue bytes,
    // rows packed. Errors show in the stream's error state.
    static void Write(std::FILE* file, std::size_t width, std::size_t height, const std::uint8_t* samples);
};

} // namespace ZRN
