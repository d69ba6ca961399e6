#pragma once

#include "app/ColorProfileSettings.h"
#include "app/ConfigReader.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/FontManagement/FontManager.h"
#include "scripting/Lua/LuaVM.h"

#include <memory>
#include <string>

namespace VytBench {

// The run's managers as start-up makes them from a configuration file (none:
// the default profiles, no font folder, CMaps from `cmapDir`), and the
// design's own children of them as a load makes them. Children hold their
// parents weakly: keep this for as long as the design lives.
struct ImportManagers {
    std::shared_ptr<ZRN::ColorManager> processColors;
    std::shared_ptr<ZRN::FontManager> processFonts;
    std::shared_ptr<ZRN::ColorManager> colors;
    std::shared_ptr<ZRN::FontManager> fonts;
};

inline ImportManagers MakeImportManagers(const std::string& configPath, std::string cmapDir) {
    ColorProfileSettings settings;
    std::string fontsDir;
    if (!configPath.empty()) {
        Lua::LuaVM vm;
        vm.initialize("", configPath);
        ConfigReader reader(vm);
        settings = ColorProfileSettings::Read(reader);
        fontsDir = reader.GetString("config.fonts.fontsDir", fontsDir);
        cmapDir = reader.GetString("config.fonts.cmapDir", cmapDir);
    }
    ImportManagers managers;
    managers.processFonts = ZRN::FontManager::Create();
    if (!fontsDir.empty())
        managers.processFonts->LoadFontDirectory(fontsDir);
    if (!cmapDir.empty())
        managers.processFonts->InitTables(cmapDir);
    managers.processColors = settings.CreateColorManager();
    managers.colors = ZRN::ColorManager::Create(managers.processColors);
    managers.fonts = ZRN::FontManager::Create(managers.processFonts);
    return managers;
}

} // namespace VytBench
