#pragma once

#include <memory>
#include <vector>

namespace ZRN {

class RasterImageReader;

// The process-wide readers: TIFF, then JPEG, and the image library as the
// fallback. Filled on first use, kept until the process ends.
class RasterImageReaderRegistry {
public:
    static RasterImageReaderRegistry& Instance();

    const std::vector<std::shared_ptr<RasterImageReader>>& GetReaders() const { return m_readers; }
    const std::shared_ptr<RasterImageReader>& GetFallback() const { return m_fallback; }

private:
    RasterImageReaderRegistry();
    void add(const std::shared_ptr<RasterImageReader>& reader);

    std::vector<std::shared_ptr<RasterImageReader>> m_readers;
    std::shared_ptr<RasterImageReader> m_fallback;
};

} // namespace ZRN
