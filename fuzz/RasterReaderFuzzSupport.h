#pragma once

// The image-file readers over fuzz input. The whole input is the file, so
// sample images seed the runs as they are; its length picks the page and
// whether samples are decoded.

#include "FuzzSupport.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageReader.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "pdf/BaseTypes/MemoryDataSource.h"

#include <sstream>
#include <string>

namespace VytFuzz {

inline const std::shared_ptr<ZRN::ColorManager>& DeviceManager() {
    static const std::shared_ptr<ZRN::ColorManager> manager = [] {
        auto made = ZRN::ColorManager::Create();
        using Kind = ZRN::DeviceColorSpace::Kind;
        for (Kind kind : {Kind::Gray, Kind::RGB, Kind::CMYK})
            made->AddColorSpace(ZRN::DeviceColorSpace::Create(kind));
        return made;
    }();
    return manager;
}

inline void ReadImage(ZRN::RasterImageReader& reader, const uint8_t* data, size_t size) {
    EnsureLog();
    const bool decode = size % 2 == 1;
    const int page = static_cast<int>(size / 2 % 3);
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    try {
        if (!reader._CheckSignature(stream))
            return;
        reader._GetPagesCount(stream);
        reader.SetColorManager(DeviceManager());
        std::shared_ptr<ZRN::RasterImage> image = reader._ReadStream(stream, page, decode);
        // Touch every byte handed out.
        std::vector<uint8_t> scratch;
        volatile uint8_t sum = 0;
        for (const auto& source : {image->GetData(), image->GetSoftMask() ? image->GetSoftMask()->GetData()
                                                                          : std::shared_ptr<PDF::DataSource>()})
            if (source)
                for (uint8_t byte : source->ReadBytes(scratch))
                    sum = static_cast<uint8_t>(sum + byte);
    } catch (const std::exception&) {
    }
}

} // namespace VytFuzz
