#pragma once

#include "pdf/BaseTypes/Object.h"

#include <cstdint>

namespace PDF {

class IndirectObject;

// One entry of a cross-reference table.
class CrossReference : public Object {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::CrossReference;
    // An entry of a classic table, or a type 0 or 1 entry of a cross-reference
    // stream: offset (for a free entry, the number read there), generation,
    // in use; not compressed, object number 0 until SetObjectNumber.
    static std::shared_ptr<CrossReference> Create(int64_t offset, int32_t generation, bool inUse);
    // A type 2 entry of a cross-reference stream: the object lies in an object
    // stream at an index; in use, compressed, generation 0, object number 0
    // until SetObjectNumber.
    static std::shared_ptr<CrossReference> Create(int32_t objectStreamNumber, int32_t objectStreamIndex);
    // A new object: in use, not compressed, offset 0.
    static std::shared_ptr<CrossReference> Create(int32_t number, int32_t generation,
                                                  const std::shared_ptr<IndirectObject>& object);
    ~CrossReference() override;

    int64_t GetOffset() const { return m_offset; }
    int32_t GetGeneration() const { return m_generation; }
    int32_t GetObjectNumber() const { return m_number; }
    int32_t GetObjectStreamNumber() const { return m_objectStreamNumber; }
    int32_t GetObjectStreamIndex() const { return m_objectStreamIndex; }
    bool IsInUse() const { return m_inUse; }
    bool IsCompressed() const { return m_compressed; }
    const std::shared_ptr<IndirectObject>& GetIndirectObject() const { return m_object; }

    void SetObjectNumber(int32_t number) { m_number = number; }
    void SetIndirectObject(const std::shared_ptr<IndirectObject>& object) { m_object = object; }

    bool IsKindOf(ObjectType type) const override;

protected:
    CrossReference();

private:
    // The table records where the writer put the object.
    friend class CrossReferenceTable;
    void setOffset(int64_t offset) { m_offset = offset; }

    int64_t m_offset = 0;
    int32_t m_generation = 0;
    int32_t m_number = 0;
    int32_t m_objectStreamNumber = 0;
    int32_t m_objectStreamIndex = 0;
    bool m_inUse = false;
    bool m_compressed = false;
    std::shared_ptr<IndirectObject> m_object;
};

} // namespace PDF
