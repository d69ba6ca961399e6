/*
 * Holds what the pattern kinds have in common: the type number, the two matrices and how they are
 * copied.
 */
#include "imaging/ColorManagement/Patterns/Pattern.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

Pattern::Pattern(int patternType) : m_patternType(patternType) {}

void Pattern::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

// The type number stays the target's own; a source that is not a Pattern gives only its Object
// part.
void Pattern::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Object::copyContentFrom(source, share);
        const Pattern* other = dynamic_cast<const Pattern*>(source);
        if (!other)
            return;
        matrix = other->matrix;
        baseMatrix = other->baseMatrix;
        ResetGlobalResourceID();
    }
    VYT_CATCH
}

} // namespace ZRN
