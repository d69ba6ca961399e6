/*
 * Holds what all shading kinds have in common, copies it and feeds it to a hash. Derived kinds
 * call copyContentFrom and UpdateHash first and then add their own members. Each setter resets the
 * resource identifier, so that a changed shading does not keep the old one.
 */
#include "imaging/ColorManagement/Shadings/Shading.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Objects/CloneFunctor.h"
#include "imaging/Objects/Function.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>

namespace ZRN {

Shading::Shading(int shadingType) : m_shadingType(shadingType) {}

void Shading::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

// The shading type is not copied, as the target's constructor has fixed it. The colour space
// pointer is shared whatever `share` says; only functions go through cloning.
void Shading::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Object::copyContentFrom(source, share);
        const Shading* other = dynamic_cast<const Shading*>(source);
        if (!other)
            return;
        m_antiAlias = other->m_antiAlias;
        m_bbox = other->m_bbox;
        m_colorSpace = other->m_colorSpace;
        m_function.reset();
        m_functions.clear();
        if (other->m_function) {
            // A single function takes precedence: the list is then not copied, and the copy's own
            // list stays empty.
            m_function = BaseObject::CloneAs<Function>(*other->m_function, share);
        } else {
            // The list is sized first because transform writes into existing elements; each clone
            // keeps its position and so its colour component.
            m_functions.resize(other->m_functions.size());
            std::transform(other->m_functions.begin(), other->m_functions.end(), m_functions.begin(),
                           CloneFunctor(share));
        }
        ResetGlobalResourceID();
    }
    VYT_CATCH
}

void Shading::SetColorSpace(const std::shared_ptr<ColorSpace>& colorSpace) {
    m_colorSpace = colorSpace;
    ResetGlobalResourceID();
}

// The reset also runs when the same pointer comes back, which covers a function edited in place.
void Shading::SetFunction(const std::shared_ptr<Function>& function) {
    if (function != m_function)
        m_function = function;
    ResetGlobalResourceID();
}

void Shading::SetFunctions(const std::vector<std::shared_ptr<Function>>& functions) {
    m_functions = functions;
    ResetGlobalResourceID();
}

void Shading::SetAntiAlias(bool antiAlias) {
    m_antiAlias = antiAlias;
    ResetGlobalResourceID();
}

void Shading::SetBBox(const Rect& bbox) {
    m_bbox = bbox;
    ResetGlobalResourceID();
}

// Follows the same precedence as copying: the list counts only without a single function, and its
// identifiers go in by component order.
void Shading::UpdateHash(CommonUtils::IHashProcessor* hash) {
    VYT_TRY {
        if (!hash)
            return;
        ResourceHash input(*hash);
        input.Integer(m_shadingType).Flag(m_antiAlias);
        if (m_colorSpace)
            input.Text(m_colorSpace->GetGlobalResourceID());
        if (m_function) {
            input.Text(m_function->GetGlobalResourceID());
        } else {
            for (const std::shared_ptr<Function>& function : m_functions) {
                if (function)
                    input.Text(function->GetGlobalResourceID());
            }
        }
        input.Box(m_bbox);
    }
    VYT_CATCH
}

} // namespace ZRN
