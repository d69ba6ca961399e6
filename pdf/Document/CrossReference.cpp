/*
 * Makes cross-reference entries in three forms, chosen by the argument types of Create: one at a
 * file offset, one inside an object stream, and one for a new object held in memory. Fields that a
 * form does not set keep their zero, false or empty defaults.
 */
#include "pdf/Document/CrossReference.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

namespace PDF {

CrossReference::CrossReference() : Object(ObjectType::CrossReference) {}

CrossReference::~CrossReference() = default;

std::shared_ptr<CrossReference> CrossReference::Create(int64_t offset, int32_t generation, bool inUse) {
    VYT_TRY {
        std::shared_ptr<CrossReference> entry = MakeObject<CrossReference>();
        entry->m_offset = offset;
        entry->m_generation = generation;
        entry->m_inUse = inUse;
        return entry;
    }
    VYT_CATCH
}

// Create(12, 3) means index 3 in object stream 12. The offset stays 0 and says nothing about the
// place, so check IsCompressed before using GetOffset.
std::shared_ptr<CrossReference> CrossReference::Create(int32_t objectStreamNumber, int32_t objectStreamIndex) {
    VYT_TRY {
        std::shared_ptr<CrossReference> entry = MakeObject<CrossReference>();
        entry->m_objectStreamNumber = objectStreamNumber;
        entry->m_objectStreamIndex = objectStreamIndex;
        entry->m_inUse = true;
        entry->m_compressed = true;
        return entry;
    }
    VYT_CATCH
}

// The number is known here, so SetObjectNumber is not needed; the offset is 0 until the table
// records one through setOffset.
std::shared_ptr<CrossReference> CrossReference::Create(int32_t number, int32_t generation,
                                                       const std::shared_ptr<IndirectObject>& object) {
    VYT_TRY {
        std::shared_ptr<CrossReference> entry = MakeObject<CrossReference>();
        entry->m_number = number;
        entry->m_generation = generation;
        entry->m_inUse = true;
        entry->m_object = object;
        return entry;
    }
    VYT_CATCH
}

bool CrossReference::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

} // namespace PDF
