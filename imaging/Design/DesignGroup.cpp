/*
 * Keeps an ordered list of child items and passes walks, copies and box calculations down to them.
 * Children's boxes are brought into the group's coordinates through their own matrices. Each
 * constructed group also draws a serial number, from which its resource identifier is made.
 */
#include "imaging/Design/DesignGroup.h"

#include "common/Exception.h"
#include "imaging/Objects/CloneFunctor.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>
#include <string>

namespace ZRN {

namespace {

// Counts up before returning, so the first group gets 1.
uint64_t nextSerialNumber() {
    static uint64_t last = 0;
    return ++last;
}

} // namespace

DesignGroup::DesignGroup(int kind) : m_kind(kind), m_serialNumber(nextSerialNumber()) {}

std::shared_ptr<DesignGroup> DesignGroup::Create(int kind) {
    VYT_TRY {
        return std::make_shared<DesignGroup>(kind);
    }
    VYT_CATCH
}

void DesignGroup::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
        if (!processor.Enter(*this))
            return;
        applyChildren(processor);
        processor.Leave(*this);
    }
    VYT_CATCH
}

void DesignGroup::applyChildren(BaseObjectsProcessor& processor) {
    VYT_TRY {
        for (const std::shared_ptr<BaseDesignObject>& child : m_children)
            child->Apply(processor);
    }
    VYT_CATCH
}

// The kind has to go in through Create because copyContentFrom does not carry it over. The copy
// also draws its own serial number there, so it never shares the original's resource identifier.
std::shared_ptr<BaseObject> DesignGroup::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<DesignGroup> copy = Create(m_kind);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void DesignGroup::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        BaseDesignObject::copyContentFrom(source, share);
        const DesignGroup* other = dynamic_cast<const DesignGroup*>(source);
        if (!other)
            return;
        m_bbox = other->m_bbox;
        m_style = other->m_style;
        m_resolveIndex = other->m_resolveIndex;
        m_resolveResult = other->m_resolveResult;
        m_name = other->m_name;
        m_children.resize(other->m_children.size());
        std::transform(other->m_children.begin(), other->m_children.end(), m_children.begin(),
                       CloneFunctor(share));
    }
    VYT_CATCH
}

void DesignGroup::SetName(const std::u16string& name) {
    VYT_TRY {
        if (name.empty())
            m_name = CopyOnChange<std::u16string>();
        else
            m_name.Set(name);
    }
    VYT_CATCH
}

void DesignGroup::AddObject(const std::shared_ptr<BaseDesignObject>& child) {
    VYT_TRY {
        m_children.push_back(child);
    }
    VYT_CATCH
}

// With three children, position -2 inserts at the front, 1 between the first and second, and 3 or
// more appends.
void DesignGroup::InsertObject(const std::shared_ptr<BaseDesignObject>& child, int position) {
    VYT_TRY {
        if (position < 0)
            position = 0;
        if (static_cast<size_t>(position) >= m_children.size())
            m_children.push_back(child);
        else
            m_children.insert(m_children.begin() + position, child);
    }
    VYT_CATCH
}

// Takes over the pointers, not clones, so the items are then shared with the caller's list.
void DesignGroup::SetChildren(const std::vector<std::shared_ptr<BaseDesignObject>>& children) {
    VYT_TRY {
        if (&children != &m_children)
            m_children = children;
    }
    VYT_CATCH
}

Rect DesignGroup::GetBoundingBox() {
    return m_bbox;
}

// A kind other than 0 and 1 answers its stored box at once if that is not empty. Otherwise the
// stored box is the start value and the children's boxes are joined to it. The group's own matrix
// is not applied; that is left to the holder, as done here for children.
Rect DesignGroup::CalcBoundingBox() {
    VYT_TRY {
        Rect result = m_bbox;
        if (m_kind != 0 && m_kind != 1 && !m_bbox.IsEmpty())
            return result;
        for (const std::shared_ptr<BaseDesignObject>& child : m_children) {
            Rect box = child->CalcBoundingBox();
            if (box.IsEmpty())
                continue;
            // A child box from (0, 0) to (10, 10) under a matrix that moves by (5, 5) counts as
            // (5, 5) to (15, 15).
            child->GetMatrix().TransformRect(box);
            // An empty result takes the child's box.
            result.Union(box);
        }
        return result;
    }
    VYT_CATCH
}

// A group without children is empty, and so is one whose nested groups hold nothing that draws.
bool DesignGroup::IsEmpty() const {
    VYT_TRY {
        for (const std::shared_ptr<BaseDesignObject>& child : m_children)
            if (!child->IsEmpty())
                return false;
        return true;
    }
    VYT_CATCH
}

// Serial number 3 gives "GR3".
void DesignGroup::CalcGlobalResourceID() {
    VYT_TRY {
        m_globalResourceID = "GR" + std::to_string(m_serialNumber);
    }
    VYT_CATCH
}

} // namespace ZRN
