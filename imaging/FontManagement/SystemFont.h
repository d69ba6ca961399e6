#pragma once

#include "imaging/FontManagement/Font.h"

namespace ZRN {

// A font whose program comes from a font file of the font directory or a
// template.
class SystemFont : public Font {
public:
    void Apply(BaseObjectsProcessor& processor) override;
};

} // namespace ZRN
