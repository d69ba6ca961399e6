#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace Magick {
class Image;
}

namespace ZRN {

// The image library's start-up. Its resource limits come from our own policy
// file, "ImageMagick/policy.xml" in the program's run-time folder
// (CommonUtils::ResourceFolder), found through MAGICK_CONFIGURE_PATH; the
// system policy's other rules stay in force.
class MagickLibrary {
public:
    // Runs once per process; later calls return at once.
    static void Initialize();
    // The folder MAGICK_CONFIGURE_PATH is pointed at.
    static std::string PolicyDirectory();

    // Makes `image` an image of width x height pixels of 8-bit samples in
    // `map` order, with the pixels, depth (8), colour space and alpha the
    // library's own import of character pixels gives. "RGB", "RGBA" and
    // "CMYK" are written straight into the pixel cache in one pass (the
    // library's import clears the cache first and looks every sample's
    // channel up in the map); other maps go through the library's import.
    static void ReadSamples(Magick::Image& image, size_t width, size_t height, const std::string& map,
                            const uint8_t* samples);

    // Encodes `image` with its settings in `format` (a writable format name)
    // into the open file: straight into it where the format's coder writes
    // through the library's streams and the file can seek, else into memory
    // first. The library's errors and warnings are thrown as its exceptions,
    // a warning after the bytes are written; the caller checks the file.
    static void Write(Magick::Image& image, const std::string& format, std::FILE* file);
};

} // namespace ZRN
