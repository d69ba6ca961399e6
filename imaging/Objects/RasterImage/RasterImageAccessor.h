#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ZRN {

class ColorManager;
class RasterImage;

// Moves pixels between an image of 8 or 1 bits per component and a caller's
// buffer laid out by a format string ("RGB", "CMYK", "g", "ACMYK", "XRGB",
// "A", "MONO"; an optional ",<bits>" suffix is checked and ignored). Letters
// are bytes of one pixel: "g" grey, "RGB", "CMYK", "A" alpha, "X" skipped.
// "MONO" is one bit per pixel, most significant first, rows on byte
// boundaries. Grey, RGB and CMYK convert into each other (RGB <-> CMYK and RGB
// -> grey through the colour manager's default profiles) and into mono (1 for
// grey >= 128, red <= 128, K >= 128; 0 where alpha is not 255). An alpha
// channel becomes or comes from the image's soft mask.
//
// A short-lived object over one image; the image and the manager must
// outlive it.
class RasterImageAccessor {
public:
    RasterImageAccessor(RasterImage& image, const ColorManager& colorManager);

    // Replaces the image's samples (and with alpha its soft mask's) by the
    // buffer's width x height pixels; "A" alone only fills the soft mask.
    // A buffer shorter than the format needs is refused before anything
    // changes.
    void ReadRaster(const std::string& format, const uint8_t* data, size_t length);
    // Clears out and fills it with the image's pixels in the format; alpha
    // is the soft mask's, or 255 without one.
    void WriteRaster(const std::string& format, std::vector<uint8_t>& out);
    // The image's own sample bytes when they already are the format's
    // layout (raw bytes in memory, same channels, nothing else in a pixel),
    // so that callers can read them without a copy; null otherwise. Valid
    // while the image's data is unchanged.
    const uint8_t* PeekRaster(const std::string& format);
    // Parses the format into the channel positions, alpha position and
    // skipped bytes; false for an empty or invalid one.
    bool ProcessFormat(const std::string& format);

private:
    struct Samples;

    void checkImage() const;
    // Components of the image's pixels: 0 for a 1-bit image.
    int imageComponents() const;
    int formatChannels() const;
    size_t pixelCount() const;
    size_t monoRowBytes() const;
    size_t formatPixelSize() const;
    bool isMono() const;

    void fetchSamples(Samples& samples);
    void fetchAlpha(std::vector<uint8_t>& alpha);
    void convert(const uint8_t* in, size_t inSize, int from, int to, std::vector<uint8_t>& out,
                 std::vector<uint8_t>& alpha) const;
    void toMono(const uint8_t* in, int from, const std::vector<uint8_t>& alpha, std::vector<uint8_t>& out) const;
    void fromMono(const uint8_t* in, int to, std::vector<uint8_t>& out, std::vector<uint8_t>& alpha) const;
    void transformWithProfiles(const uint8_t* in, size_t pixels, int from, int to, std::vector<uint8_t>& out) const;
    void reset();

    RasterImage& m_image;
    const ColorManager& m_colorManager;
    std::vector<int32_t> m_channelPositions;
    int32_t m_alphaPosition = -1;
    int32_t m_skippedBytes = 0;
    // "MONO": one bit per pixel, no channels.
    bool m_mono = false;
    std::vector<uint8_t> m_samples;
    std::vector<uint8_t> m_alpha;
};

} // namespace ZRN
