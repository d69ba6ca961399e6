/*
 * Builds the set of readers once, on the first request, and hands out the same shared instances
 * from then on.
 */
#include "imaging/Objects/RasterImage/RasterImageReaderRegistry.h"

#include "imaging/Objects/RasterImage/DefaultRasterImageReader.h"
#include "imaging/Objects/RasterImage/JpegRasterImageReader.h"
#include "imaging/Objects/RasterImage/TiffRasterImageReader.h"

namespace ZRN {

RasterImageReaderRegistry& RasterImageReaderRegistry::Instance() {
    // Never freed: readers may be asked until the process ends.
    static RasterImageReaderRegistry* registry = new RasterImageReaderRegistry();
    return *registry;
}

// Order counts: ReadFile takes the first reader that knows a file. Initialize must not ask for
// Instance() here, as that static is still being built.
RasterImageReaderRegistry::RasterImageReaderRegistry() {
    add(std::make_shared<TiffRasterImageReader>());
    add(std::make_shared<JpegRasterImageReader>());
    // Kept out of the list, so its signature check is not part of the search.
    auto fallback = std::make_shared<DefaultRasterImageReader>();
    fallback->Initialize();
    m_fallback = fallback;
}

void RasterImageReaderRegistry::add(const std::shared_ptr<RasterImageReader>& reader) {
    reader->Initialize();
    m_readers.push_back(reader);
}

} // namespace ZRN
