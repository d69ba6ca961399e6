#pragma once

#include "imaging/Design/BaseDesignObject.h"
#include "imaging/Objects/PathStyle.h"

#include <memory>
#include <string>

namespace ZRN {

class Design;
class DesignGroup;
class Rect;

// A frame of a design template that an image file fills at output time. The
// image is loaded into the loaded content; the content group shows it fitted
// into the frame and is what walks visit.
class ImagePlaceholder : public BaseDesignObject {
public:
    ImagePlaceholder(float width, float height);
    // All texts empty, modes 0, the default path style.
    static std::shared_ptr<ImagePlaceholder> Create(float width, float height);
    // The rectangle's width and height.
    static std::shared_ptr<ImagePlaceholder> Create(const Rect& rect);

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // Everything but the size, which Clone passes on. The visibility
    // variable and the script are copied too: page copies are resolved like
    // their originals, so an image shown only on a condition or computed by
    // a script must stay so in the copy.
    void copyContentFrom(const BaseObject* source, bool share) override;
    // True while neither loaded content nor content group draws anything.
    bool IsEmpty() const override;

    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    // The image variable.
    const std::u16string& GetVariableName() const { return m_variableName; }
    void SetVariableName(const std::u16string& name) { m_variableName = name; }
    // The variable that decides whether the image is shown.
    const std::u16string& GetVisibilityVariable() const { return m_visibilityVariable; }
    void SetVisibilityVariable(const std::u16string& name) { m_visibilityVariable = name; }
    // A script that computes the image.
    const std::u16string& GetScript() const { return m_script; }
    void SetScript(const std::u16string& script) { m_script = script; }
    // 0 none; 1 and 2 colour the loaded image with the style's fill colour,
    // each in its own way.
    int GetColoringMode() const { return m_coloringMode; }
    void SetColoringMode(int mode) { m_coloringMode = mode; }
    // 0 none, 1 top, 2 middle, 3 bottom.
    int GetVerticalAlignment() const { return m_verticalAlignment; }
    void SetVerticalAlignment(int alignment) { m_verticalAlignment = alignment; }
    // 0 none, 1 left, 2 centre, 3 right.
    int GetHorizontalAlignment() const { return m_horizontalAlignment; }
    void SetHorizontalAlignment(int alignment) { m_horizontalAlignment = alignment; }
    // Its fill colour is the colouring colour.
    PathStyle& GetPathStyle() { return m_style; }
    const PathStyle& GetPathStyle() const { return m_style; }
    // The file to load (UTF-8 path).
    const std::string& GetImageFile() const { return m_imageFile; }
    void SetImageFile(const std::string& file) { m_imageFile = file; }
    const std::shared_ptr<DesignGroup>& GetContentGroup() const { return m_contentGroup; }
    // The content group, built first when there is none and `build` asks
    // for it; empty while none could be built.
    std::shared_ptr<DesignGroup> GetContentGroup(Design* design, bool build);
    // Loads the image file into the design once (a later file name changes
    // nothing) and fits it into the box: a group of form content bounded by
    // (0, 0, width, height) holding the content, scaled to keep its aspect
    // and aligned by the two codes (other codes count as top and left). The
    // box runs top-down, y growing downwards: a raster's first row and a
    // page's top edge lie at y = 0. Content without size, or a box without
    // extent on the page, gets no group ("Group has zero dimension"), and a
    // later call tries again. A failed load passes through and leaves the
    // placeholder as it was.
    void buildContentGroup(Design* design);
    void SetContentGroup(const std::shared_ptr<DesignGroup>& group) { m_contentGroup = group; }
    const std::shared_ptr<BaseDesignObject>& GetLoadedContent() const { return m_loadedContent; }
    void SetLoadedContent(const std::shared_ptr<BaseDesignObject>& content) { m_loadedContent = content; }

private:
    std::u16string m_variableName;
    std::u16string m_visibilityVariable;
    std::u16string m_script;
    int m_coloringMode = 0;
    int m_verticalAlignment = 0;
    int m_horizontalAlignment = 0;
    float m_width;
    float m_height;
    PathStyle m_style;
    // Built at output time.
    std::shared_ptr<DesignGroup> m_contentGroup;
    // A group, or a design object holding a raster image.
    std::shared_ptr<BaseDesignObject> m_loadedContent;
    std::string m_imageFile;
};

} // namespace ZRN
