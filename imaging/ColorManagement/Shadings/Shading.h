#pragma once

#include "imaging/Objects/Object.h"

namespace ZRN {

// A smooth colour gradient of one of the seven PDF shading types.
class Shading : public Object {
public:
    void Apply(BaseObjectsProcessor& processor) override;
};

} // namespace ZRN
