/*
 * Writes the keyword that opens a cross-reference section, then passes the subsections, in the
 * order the section holds them, to one generator on the same stream.
 */
#include "pdf/Generating/CrossReferenceSectionGenerator.h"

#include "common/Exception.h"
#include "pdf/Document/CrossReferenceSection.h"
#include "pdf/Generating/CrossReferenceSubsectionGenerator.h"

#include <ostream>

namespace PDF {

// The keyword goes out before any subsection is looked at, so a section without subsections still
// writes it.
void CrossReferenceSectionGenerator::Generate(const std::shared_ptr<CrossReferenceSection>& value) {
    VYT_TRY {
        if (!value)
            VYT_THROW("Null section");
        m_output << "xref\r";
        CrossReferenceSubsectionGenerator subsections(m_output);
        for (const auto& subsection : value->GetSubsections())
            subsections.Generate(subsection);
    }
    VYT_CATCH
}

} // namespace PDF
