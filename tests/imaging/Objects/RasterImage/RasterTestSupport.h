/*
 * Shared helpers for the raster tests: they register the device spaces, build small images, turn a
 * thrown exception into text that can be compared, and unpack a data source into plain bytes.
 */
#pragma once

// A colour manager with the device spaces and small images for the raster
// tests.

#include "TestSupport.h"
#include "common/Exception.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/DataSourceDecoder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace RasterTest {

using Bytes = std::vector<uint8_t>;

// Returns the exception's text, or 'no exception' when the action finishes, so callers can test
// for either with one comparison. Exceptions of unrelated types are not caught here.
inline std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return "no exception";
}

// The process-wide manager with the three device spaces.
inline std::shared_ptr<ZRN::ColorManager> deviceManager() {
    using Kind = ZRN::DeviceColorSpace::Kind;
    auto manager = ZRN::ColorManager::Create();
    for (Kind kind : {Kind::Gray, Kind::RGB, Kind::CMYK})
        manager->AddColorSpace(ZRN::DeviceColorSpace::Create(kind));
    return manager;
}

// An empty space name leaves the colour space null, and empty samples leave the image without
// data, so the dimensions can be huge at no cost. The sample count is not checked here against
// width, height and bits.
inline std::shared_ptr<ZRN::RasterImage> makeImage(const ZRN::ColorManager& manager, const std::string& space,
                                                   int width, int height, int bits, Bytes samples = {}) {
    ZRN::RasterImageDescriptor descriptor;
    descriptor.width = width;
    descriptor.height = height;
    descriptor.bitsPerComponent = bits;
    descriptor.colorSpace = space.empty() ? nullptr : manager.GetColorSpace(space);
    auto image = ZRN::RasterImage::Create(descriptor);
    if (!samples.empty())
        image->SetData(ZRN::RasterImage::CreateSampleData(samples));
    return image;
}

// The decoded bytes of a data source.
inline Bytes bytesOf(const std::shared_ptr<PDF::DataSource>& source) {
    // A null source gives an empty vector, just as a source without bytes does.
    if (!source)
        return {};
    auto plain = PDF::MemoryDataSource::Create();
    PDF::DataSourceDecoder().Decode(source, plain);
    return plain->GetData();
}

} // namespace RasterTest
