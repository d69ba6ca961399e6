#pragma once

#include <cstdint>
#include <memory>

namespace ZRN {

class ColorSpace;

// How large an image is and how its samples are laid out. Rows start on a
// byte boundary, as PDF stores image data.
class RasterImageDescriptor {
public:
    int32_t width = 0;
    int32_t height = 0;
    // Dots per inch.
    int32_t xResolution = 72;
    int32_t yResolution = 72;
    int32_t bitsPerComponent = 0;
    // The image is a stencil mask (PDF /ImageMask).
    bool imageMask = false;
    std::shared_ptr<ColorSpace> colorSpace;

    // The size at the image's resolution; one without a resolution counts as
    // 72 dpi, a pixel a point.
    float GetWidthInPoints() const;
    float GetHeightInPoints() const;

    // Bytes of the samples: height rows of ceil(width x components x bits / 8),
    // plus, when asked for, one alpha sample per pixel in rows of their own
    // (none at 1 bit). A 1-bit image without a colour space (a stencil mask)
    // counts one component; any other image without one has no samples.
    int64_t GetDataSize(bool withAlpha) const;
    // Whole bytes per pixel, 0 for 1-bit images and images without a colour
    // space.
    int32_t GetBytesPerPixel(bool withAlpha) const;
    // GetDataSize, refused with "Decoded data exceeds limit" when it passes
    // the decoded-size cap: every sample buffer is sized through this.
    size_t GetCheckedDataSize(bool withAlpha) const;
    // Raises "Decoded data exceeds limit" when a buffer of that many bytes
    // would pass the decoded-size cap.
    static void CheckBufferSize(uint64_t bytes);
};

} // namespace ZRN
