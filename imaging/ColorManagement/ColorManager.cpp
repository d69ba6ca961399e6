#include "imaging/ColorManagement/ColorManager.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/Patterns/Pattern.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Objects/CloneFunctor.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>

namespace ZRN {

std::shared_ptr<ColorManager> ColorManager::Create() {
    VYT_TRY {
        return std::make_shared<ColorManager>();
    }
    VYT_CATCH
}

std::shared_ptr<ColorManager> ColorManager::Create(const std::shared_ptr<ColorManager>& parent) {
    VYT_TRY {
        std::shared_ptr<ColorManager> manager = Create();
        manager->m_parent = parent;
        if (parent)
            parent->m_children.push_back(manager);
        return manager;
    }
    VYT_CATCH
}

void ColorManager::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
        if (!processor.Enter(*this))
            return;
        for (const std::shared_ptr<ColorSpace>& space : m_colorSpaces)
            space->Apply(processor);
        for (const std::shared_ptr<Shading>& shading : m_shadings)
            shading->Apply(processor);
        for (const std::shared_ptr<Pattern>& pattern : m_patterns)
            pattern->Apply(processor);
        for (const std::weak_ptr<ColorManager>& child : m_children) {
            if (std::shared_ptr<ColorManager> manager = child.lock())
                manager->Apply(processor);
        }
        processor.Leave(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> ColorManager::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<ColorManager> copy = Create(m_parent.lock());
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void ColorManager::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        BaseObject::copyContentFrom(source, share);
        const ColorManager* other = dynamic_cast<const ColorManager*>(source);
        if (!other)
            return;
        m_colorSpaces.resize(other->m_colorSpaces.size());
        std::transform(other->m_colorSpaces.begin(), other->m_colorSpaces.end(), m_colorSpaces.begin(),
                       CloneFunctor(share));
        m_shadings.resize(other->m_shadings.size());
        std::transform(other->m_shadings.begin(), other->m_shadings.end(), m_shadings.begin(),
                       CloneFunctor(share));
        m_patterns.resize(other->m_patterns.size());
        std::transform(other->m_patterns.begin(), other->m_patterns.end(), m_patterns.begin(),
                       CloneFunctor(share));
    }
    VYT_CATCH
}

} // namespace ZRN
