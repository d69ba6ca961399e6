#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <memory>

namespace ZRN {

// A palette of colours of a base space, addressed by index.
class IndexedColorSpace : public ColorSpace {
public:
    IndexedColorSpace();
    static std::shared_ptr<IndexedColorSpace> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
