#pragma once

#include "imaging/Objects/Object.h"

namespace ZRN {

// A font as text layout, import and export see it. Fonts live in a font manager
// and are shared by the texts that use them.
class Font : public Object {
public:
    void Apply(BaseObjectsProcessor& processor) override;
};

} // namespace ZRN
