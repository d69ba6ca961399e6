#pragma once

#include "imaging/Objects/Text/TextRange.h"

#include <memory>

namespace ZRN {

// A range that draws a symbol in place of characters.
class SymbolSpan : public TextRange {
public:
    static std::shared_ptr<SymbolSpan> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
