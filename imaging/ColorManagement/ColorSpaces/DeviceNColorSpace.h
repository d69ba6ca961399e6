#pragma once

#include "imaging/ColorManagement/ColorSpaces/TintedColorSpace.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZRN {

class DeviceNColorSpaceAttributes;

// Several named colorants (inks): a colour is one tint per colorant, 0 no
// ink, 1 full ink. The alternate space and the tint transform stand in for
// the inks where they cannot be printed; the colour tests answer for the
// alternate colour that the tint transform gives. The attribute record keeps
// a PDF attributes dictionary for export.
class DeviceNColorSpace : public TintedColorSpace {
public:
    // Colorant name and its colour in the four-component alternate.
    using Colorant = std::pair<std::string, ColorInstance>;
    // The calculator program needs 4N + 1 stack entries, and PDF consumers
    // hold 100.
    static constexpr size_t MaxCreatedColorants = 24;

    DeviceNColorSpace();
    static std::shared_ptr<DeviceNColorSpace> Create();
    // A space over the colorants in the given order (a repeated name keeps
    // its first colour), whose tint transform mixes the colorants' colours:
    // each alternate component is the sum of tint x the colorant's
    // component, capped at 1. The colours' components are taken as they
    // stand in the alternate, unconverted.
    static std::shared_ptr<DeviceNColorSpace> Create(const std::vector<Colorant>& colorants,
                                                     const std::shared_ptr<ColorSpace>& alternate);

    const std::vector<std::string>& GetColorantNames() const { return m_colorantNames; }
    void SetColorantNames(const std::vector<std::string>& names);
    const std::shared_ptr<DeviceNColorSpaceAttributes>& GetAttributes() const { return m_attributes; }
    void SetAttributes(const std::shared_ptr<DeviceNColorSpaceAttributes>& attributes);

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    // "NChannel" when the attributes say so, else "DeviceN".
    std::string GetFamilyName() const override;
    bool IsValidComponents(const std::vector<float>& components) const override;
    int GetComponentsNumber() const override;

    bool IsNearWhite(const SampleReader& sample) const override;

protected:
    // Family name, colorant names, the alternate's and the tint transform's
    // identifiers: spaces that differ in their transform are different
    // resources.
    void CalcGlobalResourceID() override;

private:
    std::vector<std::string> m_colorantNames;
    std::shared_ptr<DeviceNColorSpaceAttributes> m_attributes;
};

} // namespace ZRN
