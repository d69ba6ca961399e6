/*
 * Writes a cross-reference table section by section, in the order the table holds them, and adds
 * no text of its own between or around them.
 */
#include "pdf/Generating/CrossReferenceTableGenerator.h"

#include "common/Exception.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Generating/CrossReferenceSectionGenerator.h"

namespace PDF {

void CrossReferenceTableGenerator::Generate(const std::shared_ptr<CrossReferenceTable>& value) {
    VYT_TRY {
        if (!value)
            VYT_THROW("Null table");
        CrossReferenceSectionGenerator sections(m_output);
        for (const auto& section : value->GetSections())
            sections.Generate(section);
    }
    VYT_CATCH
}

} // namespace PDF
