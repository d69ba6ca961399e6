/*
 * Keeps the subsections of a section in the order they were added, so that the last one added can
 * be fetched again.
 */
#include "pdf/Document/CrossReferenceSection.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/Document/CrossReferenceSubsection.h"

namespace PDF {

CrossReferenceSection::CrossReferenceSection() : Object(ObjectType::CrossReferenceSection) {}

std::shared_ptr<CrossReferenceSection> CrossReferenceSection::Create() {
    VYT_TRY {
        return MakeObject<CrossReferenceSection>();
    }
    VYT_CATCH
}

void CrossReferenceSection::AddSubsection(const std::shared_ptr<CrossReferenceSubsection>& subsection) {
    VYT_TRY {
        m_subsections.push_back(subsection);
    }
    VYT_CATCH
}

// The check is needed because back() on an empty vector is undefined. The result refers into the
// vector: copy the pointer if AddSubsection may run while it is in use.
const std::shared_ptr<CrossReferenceSubsection>& CrossReferenceSection::GetLastSubsection() const {
    VYT_TRY {
        if (m_subsections.empty())
            VYT_THROW("There are no subsections");
        return m_subsections.back();
    }
    VYT_CATCH
}

bool CrossReferenceSection::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

} // namespace PDF
