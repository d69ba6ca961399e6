/*
 * Supplies the defaults for drawable objects: a single Process call, an empty bounding box and a
 * lazily computed identifier.
 */
#include "imaging/Objects/Object.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

void Object::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

const std::string& Object::GetGlobalResourceID() {
    VYT_TRY {
        if (m_globalResourceID.empty()) {
            // The result arrives through the member, not a return value; the prefix added next
            // makes even an empty result count as computed.
            CalcGlobalResourceID();
            m_globalResourceID = '_' + m_globalResourceID.Get();
        }
        return m_globalResourceID.Get();
    }
    VYT_CATCH
}

Rect Object::GetBoundingBox() {
    VYT_TRY {
        return CalcBoundingBox();
    }
    VYT_CATCH
}

Rect Object::CalcBoundingBox() {
    return Rect();
}

void Object::CalcGlobalResourceID() {}

} // namespace ZRN
