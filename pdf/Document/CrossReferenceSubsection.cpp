/*
 * Holds a run of entries with its first number and a count that is kept apart from the number of
 * entries stored.
 */
#include "pdf/Document/CrossReferenceSubsection.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/Document/CrossReference.h"

namespace PDF {

CrossReferenceSubsection::CrossReferenceSubsection(int32_t firstNumber, int32_t count)
    : Object(ObjectType::CrossReferenceSubsection), m_firstNumber(firstNumber), m_count(count) {}

std::shared_ptr<CrossReferenceSubsection> CrossReferenceSubsection::Create(int32_t firstNumber, int32_t count) {
    VYT_TRY {
        return MakeObject<CrossReferenceSubsection>(firstNumber, count);
    }
    VYT_CATCH
}

// With a count given up front, as in Create(5, 3), add entries with `countIt` false and it stays
// 3; starting from Create(5, 0), three calls with true bring it to 3.
void CrossReferenceSubsection::AddEntry(const std::shared_ptr<CrossReference>& entry, bool countIt) {
    VYT_TRY {
        m_entries.push_back(entry);
        if (countIt)
            ++m_count;
    }
    VYT_CATCH
}

bool CrossReferenceSubsection::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

} // namespace PDF
