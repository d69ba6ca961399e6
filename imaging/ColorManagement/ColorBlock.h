#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace PDF {
class DataSource;
}

namespace ZRN {

class ColorSpace;

// A block of raster samples in one colour space, as a raster image stores
// them: rows of packed samples at the block's bits per component, with the
// image's decode array (empty when it has none). Colour processors build one
// per processing step of an image.
template <class Sample>
class ColorBlock {
public:
    virtual ~ColorBlock() = default;

    const std::shared_ptr<ColorSpace>& GetColorSpace() const { return m_colorSpace; }
    int GetBitsPerComponent() const { return m_bitsPerComponent; }
    // For steps that turn the samples into another space or depth; the
    // caller swaps the new samples in.
    void SetColorSpace(std::shared_ptr<ColorSpace> colorSpace) { m_colorSpace = std::move(colorSpace); }
    void SetBitsPerComponent(int bitsPerComponent) { m_bitsPerComponent = bitsPerComponent; }

    const std::vector<Sample>& GetSamples() const { return m_samples; }
    std::vector<Sample>& GetSamples() { return m_samples; }
    // Puts converted samples in place, or takes them out, without copying.
    virtual void SwapSamples(std::vector<Sample>& samples) { m_samples.swap(samples); }

    const std::vector<float>& GetDecode() const { return m_decode; }
    void SetDecode(std::vector<float> decode) { m_decode = std::move(decode); }

    // The stored bytes of a data source, every applied filter undone, become
    // the samples; a null source leaves none. Decoding failures pass on.
    void LoadSamples(const std::shared_ptr<PDF::DataSource>& data);

protected:
    ColorBlock(std::shared_ptr<ColorSpace> colorSpace, int bitsPerComponent)
        : m_colorSpace(std::move(colorSpace)), m_bitsPerComponent(bitsPerComponent) {}

private:
    std::shared_ptr<ColorSpace> m_colorSpace;
    std::vector<Sample> m_samples;
    std::vector<float> m_decode;
    int m_bitsPerComponent;
};

template <>
void ColorBlock<uint8_t>::LoadSamples(const std::shared_ptr<PDF::DataSource>& data);

} // namespace ZRN
