#pragma once

#include "imaging/Objects/BaseObject.h"
#include "imaging/Objects/CompactString.h"
#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Objects/ResourceIDResets.h"

#include <string>

namespace ZRN {

// Base of everything that can be drawn or written as a resource. PDF export
// writes objects with equal resource identifiers once, so the identifier is
// derived from a type tag and the content, computed on first request and kept.
class Object : public BaseObject {
public:
    void Apply(BaseObjectsProcessor& processor) override;

    // "_" followed by what CalcGlobalResourceID stored.
    virtual const std::string& GetGlobalResourceID();
    virtual Rect GetBoundingBox();
    virtual Rect CalcBoundingBox();

protected:
    // Stores the identifier text, without the leading "_", in the cache.
    // Classes without content of their own store nothing: their identifier is "_".
    virtual void CalcGlobalResourceID();
    // For setters of content that enters the identifier. A computed
    // identifier that goes is recorded for the registries keyed by it.
    void ResetGlobalResourceID() {
        if (m_globalResourceID.empty())
            return;
        m_globalResourceID.clear();
        ResourceIDResets::Record(this);
    }

    // Never copied: a copy computes its own identifier.
    CompactString m_globalResourceID;
};

} // namespace ZRN
