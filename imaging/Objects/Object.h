#pragma once

#include "imaging/Objects/BaseObject.h"
#include "imaging/Objects/Geom/Rect.h"

#include <cstdint>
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

    // How many computed identifiers have been dropped by setters so far, in
    // the whole process. Indexes keyed by identifiers check their keys again
    // only when this has moved.
    static uint64_t GetResourceIDResets() { return s_resourceIDResets; }

protected:
    // Stores the identifier text, without the leading "_", in the cache.
    // Classes without content of their own store nothing: their identifier is "_".
    virtual void CalcGlobalResourceID();
    // For setters of content that enters the identifier.
    void ResetGlobalResourceID() {
        if (m_globalResourceID.empty())
            return;
        m_globalResourceID.clear();
        ++s_resourceIDResets;
    }

    // Never copied: a copy computes its own identifier.
    std::string m_globalResourceID;

private:
    // The model is single-threaded.
    static inline uint64_t s_resourceIDResets = 0;
};

} // namespace ZRN
