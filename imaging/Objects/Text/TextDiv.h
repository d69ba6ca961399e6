#pragma once

#include "imaging/Objects/Text/TextUnit.h"

#include <memory>
#include <vector>

namespace ZRN {

// A text frame: the paragraphs laid out in its area.
class TextDiv : public TextUnit {
public:
    static std::shared_ptr<TextDiv> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    // Width of the widest child, height the sum of the children's.
    void CalcSize() override;

    void AddChild(const std::shared_ptr<TextUnit>& child);
    const std::vector<std::shared_ptr<TextUnit>>& GetChildren() const { return m_children; }

private:
    // In reading order.
    std::vector<std::shared_ptr<TextUnit>> m_children;
};

} // namespace ZRN
