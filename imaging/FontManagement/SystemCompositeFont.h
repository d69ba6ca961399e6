#pragma once

#include "imaging/FontManagement/SystemFont.h"

namespace ZRN {

// A font read from a font file and addressed by two-byte glyph codes.
class SystemCompositeFont : public SystemFont {
public:
    void Apply(BaseObjectsProcessor& processor) override;

protected:
    explicit SystemCompositeFont(const std::vector<std::string>& files);
};

} // namespace ZRN
