/*
 * Builds and copies layers. Clone makes a new layer with the same id and lets copyContentFrom fill
 * in the rest, so the id travels only through the constructor.
 */
#include "imaging/Design/DesignLayer.h"

#include "common/Exception.h"

namespace ZRN {

DesignLayer::DesignLayer(int id) : m_id(id) {}

std::shared_ptr<DesignLayer> DesignLayer::Create(int id) {
    VYT_TRY {
        return std::make_shared<DesignLayer>(id);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> DesignLayer::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<DesignLayer> copy = Create(m_id);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// From a source that is not a layer only the BaseObject part is taken. The properties are copied
// by value whatever the share flag says.
void DesignLayer::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        BaseObject::copyContentFrom(source, share);
        const DesignLayer* other = dynamic_cast<const DesignLayer*>(source);
        if (!other)
            return;
        m_name = other->m_name;
        m_visible = other->m_visible;
        m_properties = other->m_properties;
    }
    VYT_CATCH
}

} // namespace ZRN
