#pragma once

#include "imaging/FontManagement/SystemFont.h"

namespace ZRN {

// A font read from a font file and addressed by one-byte codes.
class SystemSimpleFont : public SystemFont {
public:
    void Apply(BaseObjectsProcessor& processor) override;

protected:
    explicit SystemSimpleFont(const std::vector<std::string>& files);
};

} // namespace ZRN
