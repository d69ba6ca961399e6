#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <memory>

namespace ZRN {

// The Pattern colour space: colours are patterns, optionally over an underlying
// space.
class PatternColorSpace : public ColorSpace {
public:
    PatternColorSpace();
    static std::shared_ptr<PatternColorSpace> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
