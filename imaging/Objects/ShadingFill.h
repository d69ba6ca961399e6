#pragma once

#include "imaging/Objects/Object.h"

#include <memory>

namespace ZRN {

// A shading painted over the current clipping area (the PDF operator sh).
class ShadingFill : public Object {
public:
    static std::shared_ptr<ShadingFill> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
