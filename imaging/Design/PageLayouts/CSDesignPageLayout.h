#pragma once

#include "imaging/Design/DesignPageLayout.h"

#include <memory>

namespace ZRN {

class BaseDesignObject;

// The layout of template pages that are clipped to their media box. The
// drawn group holds a clipping rectangle over the media box followed by the
// page's own children, shared with the content group. A display-only layer
// of the page shows only in preview output.
class CSDesignPageLayout : public DesignPageLayout {
public:
    explicit CSDesignPageLayout(DesignPage* page);
    // An empty media box; nothing built.
    static std::shared_ptr<CSDesignPageLayout> Create(DesignPage* page);

    using DesignPageLayout::Clone;
    std::shared_ptr<DesignPageLayout> Clone(DesignPage* page, bool share) const override;
    // The media box; the copy builds its group from its own page.
    void copyContentFrom(const BaseObject* source, bool share) override;

    // The other boxes are the media box; the crop box is empty.
    Rect GetMediaBox() override;
    void SetMediaBox(const Rect& box) { m_mediaBox = box; }

    void PrepareLayout(Design* design) override;
    // Built on the first request and kept until OnGroupReset; "Null page
    // group" when the page has no content group.
    std::shared_ptr<DesignGroup> GetOrCreateLayout() override;
    // Hides the display-only layers, at any depth, except for preview
    // output (4). "Null layout" before the group is built.
    void ConfigureLayout(int outputType) override;
    // Drops the built group.
    void OnGroupReset() override;

private:
    Rect m_mediaBox;
    std::shared_ptr<DesignGroup> m_layoutGroup;
};

} // namespace ZRN
