#pragma once

#include "imaging/Objects/Object.h"

#include <memory>

namespace ZRN {

// A run of flat text in one text state.
class TextSpan : public Object {
public:
    static std::shared_ptr<TextSpan> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
