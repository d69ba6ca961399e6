#pragma once

#include "imaging/Objects/BaseObject.h"
#include "imaging/Objects/Geom/Rect.h"

#include <memory>

namespace ZRN {

class BaseDesignObject;
class Design;
class DesignGroup;
class DesignPage;

// What a page is drawn as: its boxes, and the group drawn for it, which is
// the page's content group or a group that the layout builds around it.
// A layout belongs to one page and is copied only together with a page.
class DesignPageLayout : public BaseObject {
public:
    explicit DesignPageLayout(DesignPage* page);

    // Layouts are copied for a page: Clone(page, share).
    std::shared_ptr<BaseObject> Clone(bool share) const override;

    virtual Rect GetMediaBox() = 0;
    // By default the media box.
    virtual Rect GetBleedBox();
    // By default the bleed box.
    virtual Rect GetTrimBox();
    // By default empty.
    virtual Rect GetCropBox();
    // By default the trim box.
    virtual Rect GetArtBox();
    // Builds what the layout places around the content before output.
    virtual void PrepareLayout(Design* design) = 0;
    // The group to draw for the page, or an empty pointer for the page's
    // content group.
    virtual std::shared_ptr<DesignGroup> GetOrCreateLayout() = 0;
    // Shows the parts meant for an output type: 1 composite, 2 separated,
    // 4 preview.
    virtual void ConfigureLayout(int outputType) = 0;
    // The page's content group was replaced: drop what was built from the old one.
    virtual void OnGroupReset() = 0;
    virtual std::shared_ptr<DesignPageLayout> Clone(DesignPage* page, bool share) const = 0;

    // 0 media, 1 bleed, 2 trim, 3 art, 4 crop; others throw "Invalid Box type %i".
    Rect GetBox(int type);
    DesignPage* GetPage() const { return m_page; }

protected:
    // The page's content group; empty without a page or group.
    std::shared_ptr<DesignGroup> getPageGroup() const;
    // A layer (a group of kind 1) shown only in preview output.
    static bool isDisplayOnlyLayer(const BaseDesignObject* object);
    // Hides or shows every display-only layer of the page's content, at any
    // depth: a template page holds its layers inside its page group.
    void setDisplayOnlyLayersHidden(bool hidden) const;

private:
    DesignPage* m_page;
};

} // namespace ZRN
