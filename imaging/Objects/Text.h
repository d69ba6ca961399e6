#pragma once

#include "imaging/Objects/Object.h"

#include <list>
#include <memory>

namespace ZRN {

class TextSpan;

// Flat text as PDF content holds it: spans in drawing order, each in one text
// state. The text owns its spans.
class Text : public Object {
public:
    static std::shared_ptr<Text> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    std::list<std::shared_ptr<TextSpan>>& GetSpans() { return m_spans; }
    const std::list<std::shared_ptr<TextSpan>>& GetSpans() const { return m_spans; }

private:
    std::list<std::shared_ptr<TextSpan>> m_spans;
};

} // namespace ZRN
