#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace ZRN {

class ColorManager;
class RasterImage;
class RasterImageDescriptor;

// Reads image files into raster images. Each reader knows its files by their
// first bytes; the registry behind the two static operations picks the reader
// and falls back to the image library. Readers keep the path and colour
// manager of their current call (single-threaded by design).
class RasterImageReader {
public:
    virtual ~RasterImageReader();
    virtual bool Initialize();

    // Pages of the file (UTF-8 path): the last reader that knows the file
    // answers, else the fallback (1). "Empty file name", "Can't open the file."
    static int32_t GetPagesCount(const std::string& path);
    // Page `page` (0-based) of the file, never empty. With decode false a
    // reader may keep JPEG data compressed. When the reader that knows the
    // file fails, the image library reads it, unless the reader refused the
    // data for good (RasterDataRefused: "Decoded data exceeds limit", data
    // shorter than the header claims). "empty file name", "Can't open the
    // file.", "Can't read the image".
    static std::shared_ptr<RasterImage> ReadFile(const std::string& path, const std::shared_ptr<ColorManager>& colorManager,
                                                 int32_t page, bool decode);

    // The registry's calls; public so the registry and tests reach them.
    virtual std::shared_ptr<RasterImage> _ReadStream(std::istream& stream, int32_t page, bool decode) = 0;
    // The page's descriptor without samples.
    virtual std::shared_ptr<RasterImage> _PeekStream(std::istream& stream, int32_t page) = 0;
    virtual int32_t _GetPagesCount(std::istream& stream);
    virtual bool _CheckSignature(std::istream& stream) = 0;

    void SetPath(const std::string& path) { m_path = path; }
    const std::string& GetPath() const { return m_path; }
    void SetColorManager(const std::shared_ptr<ColorManager>& colorManager) { m_colorManager = colorManager; }

    // A zeroed sample buffer. Large ones ask for huge pages: filling a page
    // at a time would cost as much as decoding.
    static std::vector<uint8_t> NewSampleBuffer(size_t size);

protected:
    // The colour manager of this call; "Null color manager" when it has gone.
    std::shared_ptr<ColorManager> lockColorManager() const;
    // The first `count` bytes of the stream, rewound; fewer at its end.
    static size_t peekStart(std::istream& stream, uint8_t* bytes, size_t count);
    // The file's embedded profile becomes the descriptor's colour space when
    // it opens and has the same component count; else the device space
    // stays, with a warning.
    static void applyEmbeddedProfile(const std::vector<uint8_t>& profile, RasterImageDescriptor& descriptor,
                                     ColorManager& colorManager);

private:
    std::weak_ptr<ColorManager> m_colorManager;
    std::string m_path;
};

} // namespace ZRN
