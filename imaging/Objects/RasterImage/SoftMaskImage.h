#pragma once

#include "imaging/Objects/RasterImage/RasterImage.h"

#include <memory>
#include <vector>

namespace ZRN {

// A raster image whose samples are another image's opacities.
class SoftMaskImage : public RasterImage {
public:
    explicit SoftMaskImage(const RasterImageDescriptor& descriptor);
    static std::shared_ptr<SoftMaskImage> Create(const RasterImageDescriptor& descriptor = RasterImageDescriptor());

    void Apply(BaseObjectsProcessor& processor) override;
    // Also copies the Matte.
    std::shared_ptr<BaseObject> Clone(bool share) const override;

    // PDF /Matte: the colour the parent's samples were pre-multiplied with,
    // in the parent's colour space; empty when none.
    const std::vector<float>& GetMatte() const { return m_matte; }
    void SetMatte(const std::vector<float>& matte);

protected:
    // The Matte changes what the parent's samples mean, so it identifies.
    void hashContent(ResourceHash& input) override;

private:
    std::vector<float> m_matte;
};

} // namespace ZRN
