/*
 * Ties a page's content group, layout and annotations together for walking and copying. A walk
 * asks the layout for the group to draw and falls back to the content group. A copy starts as a
 * new page of the target design and then takes over the source's state, with the layout cloned for
 * the new page. Replacing the content group also notifies the layout, which may have built on the
 * old one.
 */
#include "imaging/Design/DesignPage.h"

#include "common/Exception.h"
#include "imaging/Design/Annotation.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignPageLayout.h"
#include "imaging/Objects/CloneFunctor.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>

namespace ZRN {

// Without a design the id is 0.
DesignPage::DesignPage(Design* design)
    : m_design(design), m_group(DesignGroup::Create(2)), m_id(design ? design->NextPageId() : 0) {}

std::shared_ptr<DesignPage> DesignPage::Create(Design* design) {
    VYT_TRY {
        return std::make_shared<DesignPage>(design);
    }
    VYT_CATCH
}

// The layout is asked only after Enter agrees, so a processor that declines the page never needs
// one. Leave is called even when there was no group to walk.
void DesignPage::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
        if (!processor.Enter(*this))
            return;
        std::shared_ptr<DesignGroup> group = GetLayouttedGroup();
        if (!group)
            group = m_group;
        if (group)
            group->Apply(processor);
        processor.Leave(*this);
    }
    VYT_CATCH
}

// Returns an empty pointer rather than throwing, so a caller holding only a BaseObject must check
// the result.
std::shared_ptr<BaseObject> DesignPage::Clone(bool) const {
    return std::shared_ptr<BaseObject>();
}

// Creating the copy asks the target design for a next page id, which copyContentFrom then replaces
// with this page's id.
std::shared_ptr<DesignPage> DesignPage::Clone(Design* design, bool share) const {
    VYT_TRY {
        std::shared_ptr<DesignPage> copy = Create(design);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// The design link is not copied. Where the source has no group or layout, this page keeps its own.
// The layout is cloned last, when the new content group is already in place for it to read through
// the page.
void DesignPage::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        BaseDesignObject::copyContentFrom(source, share);
        const DesignPage* other = dynamic_cast<const DesignPage*>(source);
        if (!other)
            return;
        m_name = other->m_name;
        m_orders = other->m_orders;
        m_id = other->m_id;
        m_flag = other->m_flag;
        m_outputKind = other->m_outputKind;
        if (other->m_group)
            m_group = CloneAs<DesignGroup>(*other->m_group, share);
        m_annotations.resize(other->m_annotations.size());
        std::transform(other->m_annotations.begin(), other->m_annotations.end(), m_annotations.begin(),
                       CloneFunctor(share));
        if (other->m_layout)
            m_layout = other->m_layout->Clone(this, share);
    }
    VYT_CATCH
}

// Looks at the content group alone, not at what the layout places around it.
bool DesignPage::IsEmpty() const {
    VYT_TRY {
        return !m_group || m_group->IsEmpty();
    }
    VYT_CATCH
}

// The new group is set before the layout is told, so a layout that reads the page's group at that
// moment finds the new one.
void DesignPage::ResetGroup() {
    VYT_TRY {
        m_group = DesignGroup::Create(2);
        if (m_layout)
            m_layout->OnGroupReset();
    }
    VYT_CATCH
}

std::shared_ptr<DesignGroup> DesignPage::GetLayouttedGroup() {
    VYT_TRY {
        if (!m_layout)
            VYT_THROW("Null page layout");
        return m_layout->GetOrCreateLayout();
    }
    VYT_CATCH
}

// Uses find rather than the index operator, so asking for an unset kind adds no entry.
int DesignPage::GetOrder(int kind) const {
    VYT_TRY {
        auto found = m_orders.find(kind);
        return found == m_orders.end() ? 0 : found->second;
    }
    VYT_CATCH
}

void DesignPage::AddAnnotation(const std::shared_ptr<Annotation>& annotation) {
    VYT_TRY {
        if (annotation)
            m_annotations.push_back(annotation);
    }
    VYT_CATCH
}

} // namespace ZRN
