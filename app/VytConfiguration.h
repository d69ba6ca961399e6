#pragma once

#include "scripting/Lua/IConfiguration.h"

#include <memory>

// The run's configuration as the script classes see it: the colour manager
// and the font manager that the driver made.
class VytConfiguration : public Lua::IConfiguration {
public:
    VytConfiguration(std::shared_ptr<ZRN::ColorManager> colorManager, std::shared_ptr<ZRN::FontManager> fontManager);

    std::shared_ptr<ZRN::ColorManager> getColorManager() override;
    std::shared_ptr<ZRN::FontManager> getFontManager() override;

private:
    std::shared_ptr<ZRN::ColorManager> m_colorManager;
    std::shared_ptr<ZRN::FontManager> m_fontManager;
};
