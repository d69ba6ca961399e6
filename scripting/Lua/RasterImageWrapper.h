#pragma once

#include "scripting/Lua/Table.h"

#include <cstddef>
#include <memory>
#include <string>

namespace ZRN {
class RasterImage;
}

namespace Lua {

class LuaVM;

// The script class "RasterImage": a rendered page. Scripts get one from a
// page's rasterize only.
class RasterImageWrapper {
public:
    RasterImageWrapper() = default;
    explicit RasterImageWrapper(std::shared_ptr<ZRN::RasterImage> image);
    RasterImageWrapper(const RasterImageWrapper& other);
    RasterImageWrapper& operator=(const RasterImageWrapper& other);
    ~RasterImageWrapper();

    static void Register(LuaVM& vm);

    // Writes the image in the format the path's extension names, whole or
    // not at all.
    void save(const std::string& path);
    // The same with "bpc", "image_type" and "compression_type", each an
    // image-library number handed on unchanged.
    void saveWithParams(const std::string& path, Table options);
    // Holds from now on an RGB copy with alpha in which every pixel with
    // red, green and blue all at 240 or more is transparent white; the old
    // image is not changed.
    void convertWhiteToTransparent();

    const std::shared_ptr<ZRN::RasterImage>& getImage() const { return m_image; }
    // The samples and the soft mask's, which the script's collector does
    // not see.
    std::size_t externalBytes() const;
    // What all wrappers now hold by `externalBytes()`: between two script
    // calls, the images of script objects, live or not yet collected.
    static std::size_t heldBytes();

private:
    // Counts the image in `heldBytes()`, or no longer.
    void hold();
    void letGo();
    // "Null image" without one.
    ZRN::RasterImage& image() const;

    std::shared_ptr<ZRN::RasterImage> m_image;
    // This wrapper's share of `heldBytes()`.
    std::size_t m_held = 0;
};

} // namespace Lua
