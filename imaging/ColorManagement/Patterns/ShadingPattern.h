#pragma once

#include "imaging/ColorManagement/Patterns/Pattern.h"

#include <memory>

namespace ZRN {

// A pattern that paints a shading.
class ShadingPattern : public Pattern {
public:
    static std::shared_ptr<ShadingPattern> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
