#pragma once

#include "imaging/ColorManagement/Patterns/Pattern.h"

#include <memory>

namespace ZRN {

// A pattern that repeats a cell of design content.
class TilingPattern : public Pattern {
public:
    static std::shared_ptr<TilingPattern> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
