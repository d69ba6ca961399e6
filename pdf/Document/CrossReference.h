#pragma once

#include "pdf/BaseTypes/Object.h"

#include <cstdint>

namespace PDF {

class IndirectObject;

// One entry of a cross-reference table.
class CrossReference : public Object {
public:
    static constexpr ObjectType Type = ObjectType::CrossReference;
    // A new object: in use, not compressed, offset 0.
    static std::shared_ptr<CrossReference> Create(int32_t number, int32_t generation,
                                                  const std::shared_ptr<IndirectObject>& object);
    // An entry of a classic table: offset (for a free entry, the number read
    // there), generation, in use; not compressed, object number 0.
    static std::shared_ptr<CrossReference> Create(int64_t offset, int32_t generation, bool inUse);

    int64_t GetOffset() const { return m_offset; }
    int32_t GetGeneration() const { return m_generation; }
    int32_t GetObjectNumber() const { return m_number; }
    bool IsInUse() const { return m_inUse; }
    bool IsCompressed() const { return m_compressed; }
    const std::shared_ptr<IndirectObject>& GetIndirectObject() const { return m_object; }
    void SetIndirectObject(const std::shared_ptr<IndirectObject>& object) { m_object = object; }

    bool IsKindOf(ObjectType type) const override;

protected:
    CrossReference();

private:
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
