#pragma once

#include "pdf/BaseTypes/Object.h"

#include <vector>

namespace PDF {

class CrossReferenceSubsection;

// One cross-reference section of a file (one per incremental update).
class CrossReferenceSection : public Object {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::CrossReferenceSection;
    static std::shared_ptr<CrossReferenceSection> Create();

    void AddSubsection(const std::shared_ptr<CrossReferenceSubsection>& subsection);
    const std::vector<std::shared_ptr<CrossReferenceSubsection>>& GetSubsections() const { return m_subsections; }
    // Throws "There are no subsections" when there is none.
    const std::shared_ptr<CrossReferenceSubsection>& GetLastSubsection() const;

    bool IsKindOf(ObjectType type) const override;

protected:
    CrossReferenceSection();

private:
    std::vector<std::shared_ptr<CrossReferenceSubsection>> m_subsections;
};

} // namespace PDF
