#pragma once

#include "imaging/ColorManagement/ColorBlock.h"
#include "imaging/ColorManagement/ColorInstance.h"

#include <lcms2.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZRN {

class ColorManager;
class ColorSpace;
class ICCColorProfile;

// Converts colours and sample blocks between device and CIE-based colour
// spaces through Little CMS (relative colorimetric intent). Every space gets
// a profile: an ICC-based space its own, a Lab space the convertor's one Lab
// profile, any other the manager's default profile for its component count
// ("DefaultGray", "DefaultRGB", "DefaultCMYK"). Profiles are cached per
// space identifier, transforms per profile pair and sample widths, for the
// convertor's life.
//
// 16-bit samples are most significant byte first, as PDF stores them.
class ICCColorConvertor {
public:
    // The manager owns the convertor and outlives it.
    explicit ICCColorConvertor(const ColorManager& manager);
    ~ICCColorConvertor();
    ICCColorConvertor(const ICCColorConvertor&) = delete;
    ICCColorConvertor& operator=(const ICCColorConvertor&) = delete;

    static std::shared_ptr<ICCColorConvertor> Create(const ColorManager& manager);

    // The source colour in the target space, written to `result` and
    // returned, through a floating-point transform. An empty source, or one that needs no conversion (same
    // space, or same profile at the same width), comes back as a copy in
    // its own space. "Bad color components" when the source's components do
    // not fit its space.
    ColorInstance& Process(ColorInstance& result, const ColorInstance& source,
                           const std::shared_ptr<ColorSpace>& target);
    // All samples of the source block into the target block, whose space and
    // bits per component (1 to 16) the caller set; its decode becomes the
    // target space's default. Lab samples, and samples under a decode other
    // than their space's default, are read through their decode (a Lab
    // space's default is its Range). False, with the target untouched, when
    // nothing needs converting.
    bool Process(const ColorBlock<uint8_t>& source, ColorBlock<uint8_t>& target);

private:
    struct TransformEntry {
        std::string inputProfile;
        std::string outputProfile;
        int inputWidth;
        int outputWidth;
        cmsHTRANSFORM transform;
    };

    // False when both spaces have one identifier; refuses special spaces.
    bool checkColorSpaces(ColorSpace* input, ColorSpace* output);
    std::shared_ptr<ICCColorProfile> getColorProfile(ColorSpace& space);
    std::shared_ptr<ICCColorProfile> getLabProfile(ColorSpace& space);
    // Null when the profiles and widths are the same: nothing to do.
    cmsHTRANSFORM getTransform(ColorSpace& input, int inputWidth, ColorSpace& output, int outputWidth);

    const ColorManager& m_manager;
    std::vector<TransformEntry> m_transforms;
    std::map<std::string, std::shared_ptr<ICCColorProfile>> m_profiles;
    std::shared_ptr<ICCColorProfile> m_labProfile;
};

// The Little CMS colour-space and channel bits of a space's pixel format:
// TYPE_GRAY, TYPE_RGB, TYPE_Lab (a Lab space, or an ICC-based space whose
// profile holds Lab data) or TYPE_CMYK without the width bits.
int getLcmsColorSpaceFlags(ColorSpace& space);
// True for a Lab space and an ICC-based space over a Lab profile.
bool isLabColorSpace(ColorSpace& space);

} // namespace ZRN
