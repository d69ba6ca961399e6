#pragma once

#include "imaging/Design/BaseDesignObject.h"

#include <memory>

namespace ZRN {

// A leaf of the design tree: places one drawable model object (a path, a text,
// an image, a shading fill...) in its group. The content may be shared with
// other holders.
class DesignObject : public BaseDesignObject {
public:
    explicit DesignObject(const std::shared_ptr<Object>& content);
    static std::shared_ptr<DesignObject> Create(const std::shared_ptr<Object>& content);

    void Apply(BaseObjectsProcessor& processor) override;
    // With the share flag set the copy holds the same content object.
    std::shared_ptr<BaseObject> Clone(bool share) const override;

    // The content's boxes, empty without content. The object's own matrix is
    // not applied: the group holding it does that.
    Rect GetBoundingBox() override;
    Rect CalcBoundingBox() override;
    // True without content.
    bool IsEmpty() const override;

    const std::shared_ptr<Object>& GetObject() const { return m_content; }
    void SetObject(const std::shared_ptr<Object>& content) { m_content = content; }

private:
    std::shared_ptr<Object> m_content;
};

} // namespace ZRN
