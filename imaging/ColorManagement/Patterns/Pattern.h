#pragma once

#include "imaging/Objects/Object.h"

namespace ZRN {

// A PDF pattern, kept in the colour manager and used through pattern colours.
class Pattern : public Object {
public:
    void Apply(BaseObjectsProcessor& processor) override;
};

} // namespace ZRN
