#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZRN {

class ColorSpace;
class Function;

// What a PDF DeviceN attributes dictionary says besides names, alternate and
// tint transform: the NChannel subtype, the spaces of the colorants, the
// process space and the mixing hints. Kept so that export can write them
// back; nothing in the model acts on them. A plain record, not a model
// object: visitors never reach it.
class DeviceNColorSpaceAttributes {
public:
    // The flag clear, everything else empty.
    static std::shared_ptr<DeviceNColorSpaceAttributes> Create();
    // Colour spaces stay shared (the colour manager owns them); dot-gain
    // functions are cloned with the share flag.
    std::shared_ptr<DeviceNColorSpaceAttributes> Clone(bool share) const;

    bool IsNChannel() const { return m_nChannel; }
    void SetNChannel(bool nChannel) { m_nChannel = nChannel; }

    const std::map<std::string, std::shared_ptr<ColorSpace>>& GetColorants() const { return m_colorants; }
    std::map<std::string, std::shared_ptr<ColorSpace>>& GetColorants() { return m_colorants; }
    void SetColorants(const std::map<std::string, std::shared_ptr<ColorSpace>>& colorants) { m_colorants = colorants; }

    std::shared_ptr<ColorSpace> GetProcessColorSpace() const { return m_processColorSpace; }
    void SetProcessColorSpace(const std::shared_ptr<ColorSpace>& space) { m_processColorSpace = space; }

    const std::vector<std::string>& GetProcessComponents() const { return m_processComponents; }
    std::vector<std::string>& GetProcessComponents() { return m_processComponents; }
    void SetProcessComponents(const std::vector<std::string>& components) { m_processComponents = components; }

    const std::map<std::string, float>& GetSolidities() const { return m_solidities; }
    std::map<std::string, float>& GetSolidities() { return m_solidities; }
    void SetSolidities(const std::map<std::string, float>& solidities) { m_solidities = solidities; }

    const std::vector<std::string>& GetPrintingOrder() const { return m_printingOrder; }
    std::vector<std::string>& GetPrintingOrder() { return m_printingOrder; }
    void SetPrintingOrder(const std::vector<std::string>& order) { m_printingOrder = order; }

    const std::map<std::string, std::shared_ptr<Function>>& GetDotGain() const { return m_dotGain; }
    std::map<std::string, std::shared_ptr<Function>>& GetDotGain() { return m_dotGain; }
    void SetDotGain(const std::map<std::string, std::shared_ptr<Function>>& dotGain) { m_dotGain = dotGain; }

private:
    bool m_nChannel = false;
    // Ordered by the bytes of the names.
    std::map<std::string, std::shared_ptr<ColorSpace>> m_colorants;
    std::shared_ptr<ColorSpace> m_processColorSpace;
    std::vector<std::string> m_processComponents;
    std::map<std::string, float> m_solidities;
    std::vector<std::string> m_printingOrder;
    std::map<std::string, std::shared_ptr<Function>> m_dotGain;
};

} // namespace ZRN
