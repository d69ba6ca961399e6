/*
 * Lets scripts save a rendered page or make its white transparent, while keeping a running total
 * of the image memory behind the wrappers. Construction, copying, assignment, conversion and
 * destruction all go through hold and letGo, which keep that total in step. Saving and converting
 * take the colour manager from the configuration at each call.
 */
#include "scripting/Lua/RasterImageWrapper.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageProcessor.h"
#include "imaging/Objects/RasterImage/RasterImageWriter.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "pdf/BaseTypes/DataSource.h"
#include "scripting/Lua/Class.h"
#include "scripting/Lua/ConfigurationProvider.h"

#include <algorithm>
#include <cstdint>

namespace Lua {

namespace {

// Returns a shared pointer that callers keep in a local, because the writer and the processor are
// given only a reference to the manager.
std::shared_ptr<ZRN::ColorManager> configurationColorManager() {
    std::shared_ptr<ZRN::ColorManager> manager = ConfigurationProvider::getConfiguration()->getColorManager();
    if (!manager)
        VYT_THROW("Null color manager");
    return manager;
}

std::size_t held = 0;

} // namespace

RasterImageWrapper::RasterImageWrapper(std::shared_ptr<ZRN::RasterImage> image) : m_image(std::move(image)) {
    hold();
}

// A copy shares the image but counts it again: two wrappers of one 4000-byte image add 8000 to the
// total.
RasterImageWrapper::RasterImageWrapper(const RasterImageWrapper& other) : m_image(other.m_image) {
    hold();
}

RasterImageWrapper& RasterImageWrapper::operator=(const RasterImageWrapper& other) {
    if (this != &other) {
        letGo();
        m_image = other.m_image;
        hold();
    }
    return *this;
}

RasterImageWrapper::~RasterImageWrapper() {
    letGo();
}

// Remembers the size as counted now, so letGo takes off exactly that amount even if the image's
// size changes meanwhile. A second hold without letGo between would lose the first share.
void RasterImageWrapper::hold() {
    m_held = externalBytes();
    held += m_held;
}

void RasterImageWrapper::letGo() {
    held -= m_held;
    m_held = 0;
}

std::size_t RasterImageWrapper::heldBytes() {
    return held;
}

void RasterImageWrapper::Register(LuaVM& vm) {
    Class<RasterImageWrapper>(vm, "RasterImage")
        .method("save", &RasterImageWrapper::save)
        .method("saveWithParams", &RasterImageWrapper::saveWithParams)
        .method("convertWhiteToTransparent", &RasterImageWrapper::convertWhiteToTransparent);
}

// A negative size counts as 0; cast directly to an unsigned type it would become a huge number.
// Samples of 3000 bytes with a mask of 1000 give 4000.
std::size_t RasterImageWrapper::externalBytes() const {
    std::size_t bytes = 0;
    if (m_image && m_image->GetData())
        bytes += static_cast<std::size_t>(std::max<int64_t>(m_image->GetData()->GetSize(), 0));
    if (m_image && m_image->GetSoftMask() && m_image->GetSoftMask()->GetData())
        bytes += static_cast<std::size_t>(std::max<int64_t>(m_image->GetSoftMask()->GetData()->GetSize(), 0));
    return bytes;
}

// The reference is good only while this wrapper keeps its image.
ZRN::RasterImage& RasterImageWrapper::image() const {
    if (!m_image)
        VYT_THROW("Null image");
    return *m_image;
}

void RasterImageWrapper::save(const std::string& path) {
    VYT_TRY {
        std::shared_ptr<ZRN::ColorManager> manager = configurationColorManager();
        ZRN::RasterImageWriter writer(&image(), *manager);
        LOG_TRACE("save raster to [%s]", path.c_str());
        writer.Write(path);
        LOG_TRACE("raster saved");
    }
    VYT_CATCH
}

// A setter runs only when its key is present, so the writer's own setting stands for an absent
// one. With just "bpc" given, only SetDepth is called.
void RasterImageWrapper::saveWithParams(const std::string& path, Table options) {
    VYT_TRY {
        std::shared_ptr<ZRN::ColorManager> manager = configurationColorManager();
        ZRN::RasterImageWriter writer(&image(), *manager);
        if (options.has("bpc"))
            writer.SetDepth(options.get<int>("bpc"));
        if (options.has("image_type"))
            writer.SetType(options.get<int>("image_type"));
        if (options.has("compression_type"))
            writer.SetCompressType(options.get<int>("compression_type"));
        writer.Write(path);
    }
    VYT_CATCH
}

// The result is checked before letGo, so a failed conversion leaves both the held image and its
// count as they were.
void RasterImageWrapper::convertWhiteToTransparent() {
    VYT_TRY {
        std::shared_ptr<ZRN::ColorManager> manager = configurationColorManager();
        ZRN::RasterImageProcessor processor(*manager);
        processor.SetRasterImage(m_image, true);
        std::shared_ptr<ZRN::RasterImage> converted = processor.GetRasterImage();
        if (!converted)
            VYT_THROW("Null image");
        letGo();
        m_image = converted;
        hold();
    }
    VYT_CATCH
}

} // namespace Lua
