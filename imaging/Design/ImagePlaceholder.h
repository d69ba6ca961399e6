#pragma once

#include "imaging/Design/BaseDesignObject.h"

#include <memory>

namespace ZRN {

class DesignGroup;
class Rect;

// A frame of a design template that an image file fills at output time. The
// image is loaded into the loaded content; the content group shows it fitted
// into the frame and is what walks visit.
class ImagePlaceholder : public BaseDesignObject {
public:
    ImagePlaceholder(float width, float height);
    static std::shared_ptr<ImagePlaceholder> Create(float width, float height);
    static std::shared_ptr<ImagePlaceholder> Create(const Rect& rect);

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;
    // True while neither loaded content nor content group draws anything.
    bool IsEmpty() const override;

    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    const std::shared_ptr<DesignGroup>& GetContentGroup() const { return m_contentGroup; }
    void SetContentGroup(const std::shared_ptr<DesignGroup>& group) { m_contentGroup = group; }
    const std::shared_ptr<BaseDesignObject>& GetLoadedContent() const { return m_loadedContent; }
    void SetLoadedContent(const std::shared_ptr<BaseDesignObject>& content) { m_loadedContent = content; }

private:
    float m_width;
    float m_height;
    std::shared_ptr<DesignGroup> m_contentGroup;
    std::shared_ptr<BaseDesignObject> m_loadedContent;
};

} // namespace ZRN
