#pragma once

#include "imaging/Objects/BaseObject.h"

#include <memory>

namespace ZRN {

// The output condition of a document: a destination ICC profile or its name.
class OutputIntent : public BaseObject {
public:
    static std::shared_ptr<OutputIntent> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
