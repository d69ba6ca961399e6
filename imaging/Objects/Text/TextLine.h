#pragma once

#include "imaging/Objects/Text/TextUnit.h"

#include <memory>
#include <vector>

namespace ZRN {

// One line of structured text: ranges and spans on a common baseline.
class TextLine : public TextUnit {
public:
    static std::shared_ptr<TextLine> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    void AddChild(const std::shared_ptr<TextUnit>& child);
    const std::vector<std::shared_ptr<TextUnit>>& GetChildren() const { return m_children; }

private:
    // In reading order.
    std::vector<std::shared_ptr<TextUnit>> m_children;
};

} // namespace ZRN
