/*
 * Gives page layouts their default boxes and a switch for display-only layers. Bleed falls back to
 * media, trim to bleed and art to trim, each through a virtual call, so overriding one box also
 * moves the later ones that are not overridden. The crop box stands outside this chain. Layers are
 * reached through the page's content group, not through a group built by the layout.
 */
#include "imaging/Design/DesignPageLayout.h"

#include "common/Exception.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignPage.h"

#include <vector>

namespace ZRN {

DesignPageLayout::DesignPageLayout(DesignPage* page) : m_page(page) {}

// Throws because a copy needs the page it will belong to, which this signature cannot pass.
std::shared_ptr<BaseObject> DesignPageLayout::Clone(bool) const {
    VYT_TRY {
        VYT_THROW("Use special version of Clone for PageLayout");
    }
    VYT_CATCH
}

Rect DesignPageLayout::GetBleedBox() {
    VYT_TRY {
        return GetMediaBox();
    }
    VYT_CATCH
}

Rect DesignPageLayout::GetTrimBox() {
    VYT_TRY {
        return GetBleedBox();
    }
    VYT_CATCH
}

Rect DesignPageLayout::GetCropBox() {
    return Rect();
}

Rect DesignPageLayout::GetArtBox() {
    VYT_TRY {
        return GetTrimBox();
    }
    VYT_CATCH
}

// With only the media box overridden, type 3 goes from art to trim to bleed and ends at the media
// box.
Rect DesignPageLayout::GetBox(int type) {
    VYT_TRY {
        switch (type) {
        case 0:
            return GetMediaBox();
        case 1:
            return GetBleedBox();
        case 2:
            return GetTrimBox();
        case 3:
            return GetArtBox();
        case 4:
            return GetCropBox();
        default:
            VYT_THROW("Invalid Box type %i", type);
        }
    }
    VYT_CATCH
}

std::shared_ptr<DesignGroup> DesignPageLayout::getPageGroup() const {
    return m_page ? m_page->GetGroup() : std::shared_ptr<DesignGroup>();
}

// A null object or one that is not a group gives false.
bool DesignPageLayout::isDisplayOnlyLayer(const BaseDesignObject* object) {
    const DesignGroup* layer = dynamic_cast<const DesignGroup*>(object);
    return layer && layer->GetKind() == 1 && layer->IsDisplayOnly();
}

// Passing false clears the hidden flag on each such layer, whoever set it. Without a content group
// nothing happens.
void DesignPageLayout::setDisplayOnlyLayersHidden(bool hidden) const {
    VYT_TRY {
        std::shared_ptr<DesignGroup> content = getPageGroup();
        if (!content)
            return;
        // A walk without recursion: nesting depth is the content's to choose.
        std::vector<DesignGroup*> pending{content.get()};
        while (!pending.empty()) {
            // The raw pointers stay valid because the content group is held above and the walk
            // adds or removes no children.
            DesignGroup* group = pending.back();
            pending.pop_back();
            for (const std::shared_ptr<BaseDesignObject>& child : group->GetChildren()) {
                if (isDisplayOnlyLayer(child.get()))
                    child->SetHidden(hidden);
                // Every inner group is queued, also a layer just hidden and a group that is no
                // layer, so layers nested below them are still reached.
                if (DesignGroup* inner = dynamic_cast<DesignGroup*>(child.get()))
                    pending.push_back(inner);
            }
        }
    }
    VYT_CATCH
}

} // namespace ZRN
