#pragma once

#include "imaging/Objects/Text/TextUnit.h"

#include <memory>

namespace ZRN {

// A run of characters in one style.
class TextRange : public TextUnit {
public:
    static std::shared_ptr<TextRange> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
