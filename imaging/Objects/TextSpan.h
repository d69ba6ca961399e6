#pragma once

#include "imaging/Objects/Object.h"
#include "imaging/Objects/PathStyle.h"

#include <memory>

namespace ZRN {

// A run of flat text in one text state.
class TextSpan : public Object {
public:
    static std::shared_ptr<TextSpan> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    // Fill and stroke of the span's glyphs.
    PathStyle& GetPathStyle() { return m_style; }
    const PathStyle& GetPathStyle() const { return m_style; }

private:
    PathStyle m_style;
};

} // namespace ZRN
