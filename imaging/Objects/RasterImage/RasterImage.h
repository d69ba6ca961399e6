#pragma once

#include "imaging/Objects/Object.h"

#include <memory>

namespace ZRN {

// A raster image: size, components, bits per component, colour space,
// resolution and samples.
class RasterImage : public Object {
public:
    static std::shared_ptr<RasterImage> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
