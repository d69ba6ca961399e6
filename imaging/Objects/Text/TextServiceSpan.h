#pragma once

#include "imaging/Objects/Text/TextUnit.h"

#include <memory>

namespace ZRN {

// A unit that stands for a layout instruction rather than for characters.
class TextServiceSpan : public TextUnit {
public:
    static std::shared_ptr<TextServiceSpan> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
