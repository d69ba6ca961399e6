#include "imaging/Design/DesignPageLayout.h"

#include "common/Exception.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignPage.h"

namespace ZRN {

DesignPageLayout::DesignPageLayout(DesignPage* page) : m_page(page) {}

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

bool DesignPageLayout::isDisplayOnlyLayer(const BaseDesignObject* object) {
    const DesignGroup* layer = dynamic_cast<const DesignGroup*>(object);
    return layer && layer->GetKind() == 1 && layer->IsDisplayOnly();
}

} // namespace ZRN
