#pragma once

#include "imaging/Objects/Object.h"
#include "imaging/Objects/PathStyle.h"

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
    // The path style and the content; Clone passes the rest on.
    void copyContentFrom(const BaseObject* source, bool share) override;

    // (0, 0, width, height), whatever the content; GetBoundingBox gives the same.
    Rect CalcBoundingBox() override;

    const std::string& GetIdentifier() const { return m_identifier; }
    const std::string& GetFile() const { return m_file; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    // 0 none; 1 and 2 colour the content with the style's fill colour.
    int GetColoringMode() const { return m_coloringMode; }
    // Its fill colour is the colouring colour.
    PathStyle& GetPathStyle() { return m_style; }
    const PathStyle& GetPathStyle() const { return m_style; }
    const std::shared_ptr<BaseDesignObject>& GetContent() const { return m_content; }
    // New content is not yet coloured.
    void SetContent(const std::shared_ptr<BaseDesignObject>& content) {
        m_content = content;
        m_contentColored = false;
    }
    // The content has been coloured for the colouring mode: colouring it
    // again would colour the colour.
    bool IsContentColored() const { return m_contentColored; }
    void SetContentColored(bool colored) { m_contentColored = colored; }

private:
    std::string m_identifier;
    std::string m_file;  // UTF-8 path
    float m_width;
    float m_height;
    int m_coloringMode;
    PathStyle m_style;
    // Empty until the image is loaded.
    std::shared_ptr<BaseDesignObject> m_content;
    bool m_contentColored = false;
};

} // namespace ZRN
