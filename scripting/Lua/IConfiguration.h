#pragma once

#include <memory>

namespace ZRN {
class ColorManager;
class FontManager;
} // namespace ZRN

namespace Lua {

// What the script classes need of the run's set-up: the colour manager and
// the font manager made by the driver.
class IConfiguration {
public:
    virtual ~IConfiguration() = default;
    virtual std::shared_ptr<ZRN::ColorManager> getColorManager() = 0;
    virtual std::shared_ptr<ZRN::FontManager> getFontManager() = 0;
};

} // namespace Lua
