#pragma once

#include "imaging/ColorManagement/ColorManagerIndex.h"
#include "imaging/Objects/BaseObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZRN {

class ColorInstance;
class ColorSpace;
class DesignNamedColorSpace;
class ICCColorConvertor;
class Pattern;
class SeparationColorSpace;
class Shading;
class ShadingPattern;

// The registry of colour spaces, shadings and patterns. The process-wide
// manager holds the device spaces and the default ICC spaces; a design's
// manager is its child, holds what the design's documents bring, and falls
// back to the parent in every lookup.
//
// Everything is kept once per resource identifier, counting the parent
// chain: export writes one resource per identifier, so a second object with
// a known identifier is refused. Lists only grow.
class ColorManager : public BaseObject {
public:
    ColorManager() = default;
    static std::shared_ptr<ColorManager> Create();
    // A manager that falls back to the parent; a non-empty parent counts the
    // new manager among its children.
    static std::shared_ptr<ColorManager> Create(const std::shared_ptr<ColorManager>& parent);

    // Spaces, then shadings, then patterns, then the live child managers.
    void Apply(BaseObjectsProcessor& processor) override;
    // The copy has the same parent and becomes one of its children.
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // Names and lists are copied, every entry cloned; cloned shadings take
    // this manager's space of their space's identifier. Parent and children
    // stay as they are.
    void copyContentFrom(const BaseObject* source, bool share) override;

    // False, without a change, when the identifier is known here or in the
    // parent chain. A null argument raises "Null ... to add".
    bool AddColorSpace(const std::shared_ptr<ColorSpace>& colorSpace);
    bool AddShading(const std::shared_ptr<Shading>& shading);
    bool AddPattern(const std::shared_ptr<Pattern>& pattern);

    // By resource identifier ("DeviceRGB", "Pattern", "_..."), byte for byte.
    // "DefaultCMYK", "DefaultRGB" and "DefaultGray" stand for the default
    // ICC spaces where they are loaded; with mapDeviceNames the device names
    // stand for them too. A parent resolves its own aliases.
    std::shared_ptr<ColorSpace> GetColorSpace(const std::string& name, bool mapDeviceNames = false) const;
    // A design-named space of that name before a Separation space of that
    // colorant; parentFirst asks the parent chain before this manager.
    std::shared_ptr<ColorSpace> GetSeparationColorSpace(const std::string& colorantName, bool parentFirst) const;
    // The Separation space of that colorant held by this manager itself,
    // never a design-named one nor the parent's; null when there is none.
    std::shared_ptr<SeparationColorSpace> GetOwnSeparationColorSpace(const std::string& colorantName) const;
    std::shared_ptr<DesignNamedColorSpace> GetDesignNamedColorSpace(int index, bool parentFirst) const;
    std::shared_ptr<Shading> GetShading(const std::string& id) const;
    std::shared_ptr<Pattern> GetPattern(const std::string& id) const;
    // The first shading pattern that paints the shading of that identifier.
    std::shared_ptr<ShadingPattern> GetShadingPattern(const std::string& shadingId) const;
    // The space named for blending in transparency groups, else the parent's.
    std::shared_ptr<ColorSpace> GetBlendingColorSpace() const;
    void SetBlendingColorSpaceName(const std::string& name) { m_blendingColorSpaceName = name; }
    // The device CMYK space itself (no alias) with all four components 1:
    // crop marks print on every plate. Empty when no such space is found.
    ColorInstance CreateRegistrationColor() const;

    // Start-up of the process-wide manager: DeviceGray, DeviceRGB,
    // DeviceCMYK and the "Pattern" space ("/DeviceGray already exists" and so
    // on when called twice), then the default profiles in the order CMYK,
    // RGB, grey. Paths are UTF-8; an empty one loads nothing.
    void Initialize(const std::string& cmykProfile, const std::string& rgbProfile, const std::string& grayProfile);
    // An ICC-based space over the profile file, added unless a space of the
    // same profile is known; `id` receives its identifier.
    void LoadICCBasedColorSpace(const std::string& path, std::string& id);
    // The same from profile bytes ("Null profile data" for none), kept so
    // that PDF export compresses them.
    void LoadICCBasedColorSpace(const uint8_t* data, size_t length, std::string& id);
    // This manager's convertor, made on first use.
    std::shared_ptr<ICCColorConvertor> GetColorConvertor();

    // The colour in the target, a device or CIE-based space ("Null target
    // color space", "Invalid target color space family: %i"): special
    // colours are followed through tint transforms, tables and tinted named
    // colours, then converted by the colour convertor. An empty colour, and
    // one already in the target object, come back unchanged; pattern and
    // shading colours raise "Invalid source color space type: %i".
    ColorInstance SimplifyColor(const ColorInstance& color, const std::shared_ptr<ColorSpace>& target);
    // Six lower-case hexadecimal digits of the colour in the default RGB
    // space, each value clamped to 0..1 and truncated; "" for an empty colour.
    std::string GetRGBHex(const ColorInstance& color);
    // The DeviceN space over the Separation spaces of these colorants, in
    // this order, mixing their default CMYK equivalents; added unless an
    // equal space is known. `id` receives its identifier.
    void GetOrCreateDeviceNColorSpace(const std::vector<std::string>& colorantNames, std::string& id);

protected:
    // Identifiers of the spaces that the "Default..." aliases stand for,
    // stored when start-up loads the default profiles; empty: no alias.
    std::string m_defaultCMYKName;
    std::string m_defaultRGBName;
    std::string m_defaultGrayName;

private:
    // Applies this manager's aliases to a copy of the name.
    std::string resolveAlias(const std::string& name, bool mapDeviceNames) const;

    std::weak_ptr<ColorManager> m_parent;
    // Appended to, never pruned; walks skip the expired entries.
    std::vector<std::weak_ptr<ColorManager>> m_children;
    std::vector<std::shared_ptr<ColorSpace>> m_colorSpaces;
    std::vector<std::shared_ptr<Shading>> m_shadings;
    std::vector<std::shared_ptr<Pattern>> m_patterns;
    std::string m_blendingColorSpaceName;
    // Never copied: a copy makes its own on first use.
    std::shared_ptr<ICCColorConvertor> m_colorConvertor;
    // Look-ups by identifier and name, kept in step with the lists.
    mutable ColorManagerIndex m_index;
};

} // namespace ZRN
