#pragma once

#include "imaging/FontManagement/Font.h"

#include <memory>

namespace ZRN {

// A font seen through another encoding; it forwards to the font it stands for.
class FontEncodingInstance : public Font {
public:
    static std::shared_ptr<FontEncodingInstance> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
