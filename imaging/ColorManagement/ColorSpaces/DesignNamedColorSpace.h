#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <memory>

namespace ZRN {

// A named colour of a design template's colour library.
class DesignNamedColorSpace : public ColorSpace {
public:
    DesignNamedColorSpace();
    static std::shared_ptr<DesignNamedColorSpace> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
