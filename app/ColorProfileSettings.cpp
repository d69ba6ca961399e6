/*
 * Turns the colour keys of the configuration into a ready colour manager. Read overlays the keys
 * that are present on the built-in defaults, and CreateColorManager passes the paths built from
 * them, then the blending space name, to a new manager.
 */
#include "app/ColorProfileSettings.h"

#include "app/ConfigReader.h"
#include "common/Exception.h"
#include "imaging/ColorManagement/ColorManager.h"

// Each key falls back to the value the member already holds, so a configuration that gives just
// the folder keeps the default file names.
ColorProfileSettings ColorProfileSettings::Read(const ConfigReader& config) {
    VYT_TRY {
        ColorProfileSettings settings;
        if (!config.Has("config.colors.profilesDir"))
            return settings;
        settings.profilesDir = config.GetString("config.colors.profilesDir", settings.profilesDir);
        settings.greyProfile = config.GetString("config.colors.greyProfile", settings.greyProfile);
        settings.rgbProfile = config.GetString("config.colors.rgbProfile", settings.rgbProfile);
        settings.cmykProfile = config.GetString("config.colors.cmykProfile", settings.cmykProfile);
        settings.blendingColorSpace = config.GetString("config.colors.blendingColorSpace", settings.blendingColorSpace);
        return settings;
    }
    VYT_CATCH
}

std::string ColorProfileSettings::CmykProfilePath() const { return profilePath(cmykProfile); }
std::string ColorProfileSettings::RgbProfilePath() const { return profilePath(rgbProfile); }
std::string ColorProfileSettings::GreyProfilePath() const { return profilePath(greyProfile); }

std::string ColorProfileSettings::profilePath(const std::string& name) const {
    // Folder "/icc" and name "a.icc" give "/icc/a.icc"; without this test an empty folder would
    // give "/a.icc", a path at the file system root.
    if (profilesDir.empty() || name.empty())
        return std::string();
    return profilesDir + "/" + name;
}

// Initialize takes three strings in the order CMYK, RGB, grey, so the compiler cannot catch a
// swap.
std::shared_ptr<ZRN::ColorManager> ColorProfileSettings::CreateColorManager() const {
    VYT_TRY {
        std::shared_ptr<ZRN::ColorManager> manager = ZRN::ColorManager::Create();
        manager->Initialize(CmykProfilePath(), RgbProfilePath(), GreyProfilePath());
        manager->SetBlendingColorSpaceName(blendingColorSpace);
        return manager;
    }
    VYT_CATCH
}
