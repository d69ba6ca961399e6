/*
 * Draws a page through a cached group that puts a clipping rectangle in front of the page's
 * children. GetOrCreateLayout must run before ConfigureLayout, and again after OnGroupReset has
 * dropped the group. The children are the page's own objects, not copies.
 */
#include "imaging/Design/PageLayouts/CSDesignPageLayout.h"

#include "common/Exception.h"
#include "imaging/Design/CommonShape.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Objects/Path.h"

namespace ZRN {

CSDesignPageLayout::CSDesignPageLayout(DesignPage* page) : DesignPageLayout(page) {}

std::shared_ptr<CSDesignPageLayout> CSDesignPageLayout::Create(DesignPage* page) {
    VYT_TRY {
        return std::make_shared<CSDesignPageLayout>(page);
    }
    VYT_CATCH
}

std::shared_ptr<DesignPageLayout> CSDesignPageLayout::Clone(DesignPage* page, bool share) const {
    VYT_TRY {
        std::shared_ptr<CSDesignPageLayout> copy = Create(page);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// The built group is not copied, since it holds the children of the source's page.
void CSDesignPageLayout::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        DesignPageLayout::copyContentFrom(source, share);
        const CSDesignPageLayout* other = dynamic_cast<const CSDesignPageLayout*>(source);
        if (!other)
            return;
        m_mediaBox = other->m_mediaBox;
    }
    VYT_CATCH
}

Rect CSDesignPageLayout::GetMediaBox() {
    return m_mediaBox;
}

void CSDesignPageLayout::PrepareLayout(Design*) {}

// The rectangle goes in at index 0 so that the clip is in force before any child is drawn. It
// takes the media box as it is at this moment: a later SetMediaBox does not reach a group already
// built.
std::shared_ptr<DesignGroup> CSDesignPageLayout::GetOrCreateLayout() {
    VYT_TRY {
        if (m_layoutGroup)
            return m_layoutGroup;
        std::shared_ptr<DesignGroup> content = getPageGroup();
        if (!content)
            VYT_THROW("Null page group");

        std::shared_ptr<DesignGroup> group = DesignGroup::Create(2);
        group->SetChildren(content->GetChildren());

        std::shared_ptr<Path> clip = CommonShape::CreateRectangle(m_mediaBox);
        clip->RebuildOutline();
        clip->GetPathStyle().clip = true;
        group->InsertObject(DesignObject::Create(clip), 0);

        m_layoutGroup = group;
        return m_layoutGroup;
    }
    VYT_CATCH
}

void CSDesignPageLayout::ConfigureLayout(int outputType) {
    VYT_TRY {
        if (!m_layoutGroup)
            VYT_THROW("Null layout");
        setDisplayOnlyLayersHidden(outputType != 4);
    }
    VYT_CATCH
}

// Without this, GetOrCreateLayout would go on returning the group built from the earlier content.
void CSDesignPageLayout::OnGroupReset() {
    VYT_TRY {
        m_layoutGroup.reset();
    }
    VYT_CATCH
}

} // namespace ZRN
