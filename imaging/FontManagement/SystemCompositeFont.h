#pragma once

#include "imaging/FontManagement/SystemFont.h"

#include <memory>

namespace ZRN {

// A font read from a font file and addressed by two-byte glyph codes.
class SystemCompositeFont : public SystemFont {
public:
    static std::shared_ptr<SystemCompositeFont> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
