#pragma once

#include "imaging/Objects/RasterImage/RasterImage.h"

#include <memory>

namespace ZRN {

// A raster image used as the soft mask of another image.
class SoftMaskImage : public RasterImage {
public:
    static std::shared_ptr<SoftMaskImage> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
