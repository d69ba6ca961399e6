#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <memory>

namespace ZRN {

class Shading;

// The colour space that stands for one shading, so that a shading can be used
// where a colour is expected. It has no components and answers no colour test.
class ShadingColorSpace : public ColorSpace {
public:
    ShadingColorSpace();
    static std::shared_ptr<ShadingColorSpace> Create(const std::shared_ptr<Shading>& shading = nullptr);

    std::shared_ptr<Shading> GetShading() const { return m_shading; }

    void Apply(BaseObjectsProcessor& processor) override;
    // The copy holds the same shading.
    std::shared_ptr<BaseObject> Clone(bool share) const override;

    // The empty colour.
    ColorInstance GetDefaultColor() override;

protected:
    // "SHCS" and the shading's identifier.
    void CalcGlobalResourceID() override;

private:
    std::shared_ptr<Shading> m_shading;
};

} // namespace ZRN
