#pragma once

#include "pdf/BaseTypes/Object.h"

#include <cstdint>
#include <vector>

namespace PDF {

class CrossReference;

// A run of entries starting at one object number. The count is kept apart
// from the entries: it is what the table header of the file says.
class CrossReferenceSubsection : public Object {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::CrossReferenceSubsection;
    static std::shared_ptr<CrossReferenceSubsection> Create(int32_t firstNumber, int32_t count);

    // Appends the entry; with `countIt` the count grows by one.
    void AddEntry(const std::shared_ptr<CrossReference>& entry, bool countIt);
    const std::vector<std::shared_ptr<CrossReference>>& GetEntries() const { return m_entries; }
    int32_t GetFirstObjectNumber() const { return m_firstNumber; }
    int32_t GetCount() const { return m_count; }

    bool IsKindOf(ObjectType type) const override;

protected:
    CrossReferenceSubsection(int32_t firstNumber, int32_t count);

private:
    std::vector<std::shared_ptr<CrossReference>> m_entries;
    int32_t m_firstNumber;
    int32_t m_count;
};

} // namespace PDF
