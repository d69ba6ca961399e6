#pragma once

#include "imaging/ColorManagement/Shadings/Shading.h"

#include <memory>
#include <vector>

namespace ZRN {

// Shading type 2: a blend along an axis. The radial shading keeps the same
// members and derives from this class; code that tells them apart asks
// GetShadingType.
class AxialShading : public Shading {
public:
    AxialShading();
    static std::shared_ptr<AxialShading> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    // x0 y0 x1 y1 for the axis; x0 y0 r0 x1 y1 r1 for two circles.
    const std::vector<float>& GetCoords() const { return m_coords; }
    void SetCoords(const std::vector<float>& coords);
    const std::vector<float>& GetDomain() const { return m_domain; }
    void SetDomain(const std::vector<float>& domain);
    const std::vector<bool>& GetExtend() const { return m_extend; }
    void SetExtend(const std::vector<bool>& extend);

protected:
    explicit AxialShading(int shadingType);
    void CalcGlobalResourceID() override;

private:
    std::vector<float> m_coords;
    std::vector<float> m_domain;
    std::vector<bool> m_extend;
};

} // namespace ZRN
