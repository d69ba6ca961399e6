/*
 * Works out how many bytes an image's rows, samples and pixels take, and its size in points, from
 * dimensions, depth and colour space. Sample sizes are summed in 64 bits, then held against the
 * decoder's cap, so a caller can size a buffer from the result.
 */
#include "imaging/Objects/RasterImage/RasterImageDescriptor.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Objects/RasterImage/RasterDataRefused.h"
#include "pdf/Filters/DataSourceDecoder.h"

namespace ZRN {

namespace {

// Adding 7 rounds a row up to whole bytes: 10 one-bit pixels give 17 / 8 = 2.
int64_t rowBytes(int64_t width, int64_t samplesPerPixel, int64_t bits) {
    return (width * samplesPerPixel * bits + 7) / 8;
}

} // namespace

int64_t RasterImageDescriptor::GetDataSize(bool withAlpha) const {
    if (width <= 0 || height <= 0 || bitsPerComponent <= 0)
        return 0;
    int64_t components;
    if (colorSpace)
        components = colorSpace->GetComponentsNumber();
    else if (bitsPerComponent == 1)
        components = 1;
    else
        return 0;
    int64_t size = height * rowBytes(width, components, bitsPerComponent);
    // Alpha rows are padded apart from colour rows: 3 RGB pixels at 4 bits take 5 bytes, their
    // alpha 2.
    if (withAlpha && bitsPerComponent != 1)
        size += height * rowBytes(width, 1, bitsPerComponent);
    return size;
}

int32_t RasterImageDescriptor::GetBytesPerPixel(bool withAlpha) const {
    if (bitsPerComponent == 1 || bitsPerComponent <= 0 || !colorSpace)
        return 0;
    // Rounded up per pixel, so RGB at 4 bits gives 2; below 8 bits, width times this is not the
    // row size.
    int32_t bytes = (bitsPerComponent * colorSpace->GetComponentsNumber() + 7) / 8;
    if (withAlpha)
        bytes += (bitsPerComponent + 7) / 8;
    return bytes;
}

size_t RasterImageDescriptor::GetCheckedDataSize(bool withAlpha) const {
    VYT_TRY {
        int64_t size = GetDataSize(withAlpha);
        CheckBufferSize(static_cast<uint64_t>(size));
        return static_cast<size_t>(size);
    }
    VYT_CATCH
}

void RasterImageDescriptor::CheckBufferSize(uint64_t bytes) {
    if (bytes > PDF::DataSourceDecoder::GetDecodedSizeLimit())
        VYT_REFUSE_RASTER("Decoded data exceeds limit");
}

float RasterImageDescriptor::GetWidthInPoints() const {
    // 300 pixels at 144 dpi make 150 points.
    const float resolution = xResolution > 0 ? static_cast<float>(xResolution) : 72.0f;
    return static_cast<float>(width) * 72.0f / resolution;
}

float RasterImageDescriptor::GetHeightInPoints() const {
    const float resolution = yResolution > 0 ? static_cast<float>(yResolution) : 72.0f;
    return static_cast<float>(height) * 72.0f / resolution;
}

} // namespace ZRN
