#pragma once

#include <memory>
#include <string>

class ConfigReader;

namespace ZRN {
class ColorManager;
}

// The colour settings of the configuration: the folder of the default ICC
// profiles, their file names and the blending colour space.
struct ColorProfileSettings {
    std::string profilesDir;
    std::string greyProfile = "Gray Gamma 18.icc";
    std::string rgbProfile = "Adobe RGB.icc";
    std::string cmykProfile = "USSheetfedCoated.icc";
    std::string blendingColorSpace = "DeviceRGB";

    // The profile keys and the blending space are looked at only when
    // "config.colors.profilesDir" is present (even when it is empty).
    static ColorProfileSettings Read(const ConfigReader& config);

    // The full profile paths: folder + "/" + name. An empty name, or an
    // empty folder, gives an empty path (no profile to load).
    std::string CmykProfilePath() const;
    std::string RgbProfilePath() const;
    std::string GreyProfilePath() const;

    // The run's colour manager, without parent: device spaces, the Pattern
    // space and the default profiles of these settings, with the blending
    // space named.
    std::shared_ptr<ZRN::ColorManager> CreateColorManager() const;

private:
    std::string profilePath(const std::string& name) const;
};
