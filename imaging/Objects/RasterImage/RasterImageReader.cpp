/*
 * Opens an image file, offers its stream to the registered readers and lets the one that
 * recognises it produce the page, with the image library as fallback. The two static operations
 * drive the virtual ones: signature check, then path and colour manager, then the page count or
 * the read. The readers are shared by the whole process and carry the state of the current call,
 * so these setters must run before each read. The remaining helpers serve the concrete readers:
 * peeking at first bytes, allocating samples and taking over an embedded profile.
 */
#include "imaging/Objects/RasterImage/RasterImageReader.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/System/HugePages.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Objects/RasterImage/RasterDataRefused.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageReaderRegistry.h"

#include <cstdint>
#include <fstream>

namespace ZRN {

RasterImageReader::~RasterImageReader() = default;

bool RasterImageReader::Initialize() {
    return true;
}

// Default for readers of single-page formats; the stream is left untouched.
int32_t RasterImageReader::_GetPagesCount(std::istream&) {
    return 1;
}

// The reader holds the manager only weakly, so the caller of ReadFile must keep it alive. The
// strong pointer returned here keeps it alive while a reader works with it.
std::shared_ptr<ColorManager> RasterImageReader::lockColorManager() const {
    std::shared_ptr<ColorManager> manager = m_colorManager.lock();
    if (!manager)
        VYT_THROW("Null color manager");
    return manager;
}

// The first clear lets the seek work after an earlier reader ran into the end. The second is
// needed because a short read sets the fail bit, with which seekg does nothing: a 3-byte file
// asked for 8 bytes gives 3 and is still rewound.
size_t RasterImageReader::peekStart(std::istream& stream, uint8_t* bytes, size_t count) {
    stream.clear();
    stream.seekg(0);
    stream.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count));
    size_t got = static_cast<size_t>(stream.gcount());
    stream.clear();
    stream.seekg(0);
    return got;
}

// The order matters: reserve allocates without touching the memory, the advice is given while the
// pages are still unused, and resize then zeroes them in place, without a new allocation that
// would lose the advice.
std::vector<uint8_t> RasterImageReader::NewSampleBuffer(size_t size) {
    std::vector<uint8_t> buffer;
    buffer.reserve(size);
    if (size >= 4 * CommonUtils::HugePages::Size)
        CommonUtils::HugePages::Advise(buffer.data(), size);
    buffer.resize(size);
    return buffer;
}

void RasterImageReader::applyEmbeddedProfile(const std::vector<uint8_t>& profile, RasterImageDescriptor& descriptor,
                                             ColorManager& colorManager) {
    if (profile.empty() || !descriptor.colorSpace)
        return;
    // Taken before the colour space is replaced, since the samples are already laid out for this
    // count: a 4-component profile in a 3-component image is ignored.
    const int components = descriptor.colorSpace->GetComponentsNumber();
    try {
        std::string id;
        colorManager.LoadICCBasedColorSpace(profile.data(), profile.size(), id);
        std::shared_ptr<ColorSpace> space = colorManager.GetColorSpace(id, false);
        if (space && space->GetComponentsNumber() == components) {
            descriptor.colorSpace = space;
            return;
        }
        LOG_WARNING("The embedded ICC profile does not fit the image's %i components: ignored", components);
    } catch (const std::exception& e) {
        LOG_WARNING("The embedded ICC profile is not usable (%s): ignored", e.what());
    }
}

// Neither operation adds its frame to what the readers raise.
int32_t RasterImageReader::GetPagesCount(const std::string& path) {
    RasterImageReaderRegistry& registry = RasterImageReaderRegistry::Instance();
    if (path.empty())
        throw CommonUtils::Exception("Empty file name");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        VYT_THROW("Can't open the file.");
    int32_t count = 0;
    try {
        // There is no break, so a later reader that knows the file overrides an earlier count. A
        // reader that throws leaves the count as it was and ends the search.
        for (const std::shared_ptr<RasterImageReader>& reader : registry.GetReaders()) {
            if (reader->_CheckSignature(file)) {
                reader->SetPath(path);
                count = reader->_GetPagesCount(file);
            }
        }
    } catch (const std::exception&) {
        // The count reached so far stands.
    }
    // Zero means that no reader knew the file, or that the one that did failed or counted nothing.
    if (count == 0 && registry.GetFallback()) {
        registry.GetFallback()->SetPath(path);
        count = registry.GetFallback()->_GetPagesCount(file);
    }
    return count;
}

std::shared_ptr<RasterImage> RasterImageReader::ReadFile(const std::string& path,
                                                    const std::shared_ptr<ColorManager>& colorManager,
                                                    int32_t page, bool decode) {
    RasterImageReaderRegistry& registry = RasterImageReaderRegistry::Instance();
    if (path.empty())
        VYT_THROW("empty file name");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        VYT_THROW("Can't open the file.");
    std::shared_ptr<RasterImage> image;
    // Handlers are tried in order, so the one that rethrows refused data has to stand before the
    // general one, which leads to the fallback.
    try {
        for (const std::shared_ptr<RasterImageReader>& reader : registry.GetReaders()) {
            if (!reader->_CheckSignature(file))
                continue;
            reader->SetPath(path);
            reader->SetColorManager(colorManager);
            image = reader->_ReadStream(file, page, decode);
            // The first reader that knows the file decides, unlike in GetPagesCount; if it returns
            // null, the fallback is asked, not the next reader.
            break;
        }
    } catch (const RasterDataRefused&) {
        // The file cannot be what it claims: the image library would only
        // allocate for it again.
        throw;
    } catch (const std::exception& e) {
        LOG_ERROR("Exception during file reading: %s", e.what());
        image.reset();
    }
    if (!image && registry.GetFallback()) {
        // The failed reader may have left the stream anywhere and with its fail bit set; without
        // the clear the seek would do nothing. What the fallback throws goes to the caller, as
        // this is outside the try.
        file.clear();
        file.seekg(0);
        registry.GetFallback()->SetPath(path);
        registry.GetFallback()->SetColorManager(colorManager);
        image = registry.GetFallback()->_ReadStream(file, page, decode);
    }
    if (!image)
        VYT_THROW("Can't read the image");
    return image;
}

} // namespace ZRN
