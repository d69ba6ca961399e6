#pragma once

#include "imaging/FontManagement/SystemFont.h"

#include <memory>

namespace ZRN {

// A font read from a font file and addressed by one-byte codes.
class SystemSimpleFont : public SystemFont {
public:
    static std::shared_ptr<SystemSimpleFont> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
