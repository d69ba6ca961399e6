#pragma once

#include "imaging/Objects/Object.h"

namespace ZRN {

// A colour space of the design model, kept in the colour manager and shared by
// the colours that use it.
class ColorSpace : public Object {
public:
    void Apply(BaseObjectsProcessor& processor) override;
};

} // namespace ZRN
