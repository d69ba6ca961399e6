#include "imaging/FontManagement/FontManager.h"

#include "common/Exception.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>

namespace ZRN {

std::shared_ptr<FontManager> FontManager::Create() {
    VYT_TRY {
        return std::make_shared<FontManager>();
    }
    VYT_CATCH
}

std::shared_ptr<FontManager> FontManager::Create(const std::shared_ptr<FontManager>& parent) {
    VYT_TRY {
        std::shared_ptr<FontManager> manager = Create();
        manager->m_parent = parent;
        if (parent)
            parent->addChild(manager);
        return manager;
    }
    VYT_CATCH
}

void FontManager::addChild(const std::shared_ptr<FontManager>& child) {
    VYT_TRY {
        m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                                        [](const std::weak_ptr<FontManager>& entry) { return entry.expired(); }),
                         m_children.end());
        if (child)
            m_children.push_back(child);
    }
    VYT_CATCH
}

void FontManager::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
        if (!processor.Enter(*this))
            return;
        for (const std::shared_ptr<Font>& font : m_fonts)
            font->Apply(processor);
        for (const std::weak_ptr<FontManager>& child : m_children) {
            if (std::shared_ptr<FontManager> manager = child.lock())
                manager->Apply(processor);
        }
        processor.Leave(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> FontManager::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<FontManager> copy = Create(m_parent.lock());
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void FontManager::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        BaseObject::copyContentFrom(source, share);
        const FontManager* other = dynamic_cast<const FontManager*>(source);
        if (!other)
            return;
        m_fonts = other->m_fonts;
    }
    VYT_CATCH
}

} // namespace ZRN
