#pragma once

#include "imaging/Objects/Object.h"

#include <memory>
#include <string>

namespace ZRN {

class BaseDesignObject;

// An image of a design template placed by reference: the identifier and file
// of the image, its size, and the content loaded from that file.
class ImageReference : public Object {
public:
    ImageReference(const std::string& identifier, const std::string& file, float width, float height,
                   int coloringMode);
    static std::shared_ptr<ImageReference> Create(const std::string& identifier, const std::string& file,
                                                  float width, float height, int coloringMode);

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    const std::shared_ptr<BaseDesignObject>& GetContent() const { return m_content; }
    void SetContent(const std::shared_ptr<BaseDesignObject>& content) { m_content = content; }

private:
    std::string m_identifier;
    std::string m_file;  // UTF-8 path
    float m_width;
    float m_height;
    int m_coloringMode;
    // Empty until the image is loaded.
    std::shared_ptr<BaseDesignObject> m_content;
};

} // namespace ZRN
