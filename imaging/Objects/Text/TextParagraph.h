#pragma once

#include "imaging/Objects/Text/TextUnit.h"

#include <memory>
#include <vector>

namespace ZRN {

// A paragraph of structured text: the lines it wraps into.
class TextParagraph : public TextUnit {
public:
    static std::shared_ptr<TextParagraph> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    // The children move with the paragraph.
    void Move(float dx, float dy) override;
    // Width of the widest child, height the sum of the children's.
    void CalcSize() override;

    void AddChild(const std::shared_ptr<TextUnit>& child);
    const std::vector<std::shared_ptr<TextUnit>>& GetChildren() const { return m_children; }

private:
    // In reading order.
    std::vector<std::shared_ptr<TextUnit>> m_children;
};

} // namespace ZRN
