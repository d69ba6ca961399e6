/*
 * Writes a subsection's heading line and then its entries, whose object numbers are implied by
 * their place after the first.
 */
#include "pdf/Generating/CrossReferenceSubsectionGenerator.h"

#include "common/Exception.h"
#include "pdf/Document/CrossReferenceSubsection.h"
#include "pdf/Generating/CrossReferenceGenerator.h"

#include <ostream>

namespace PDF {

// With first number 5 and three entries the heading is "5 3\r", and the lines describe objects 5,
// 6 and 7.
void CrossReferenceSubsectionGenerator::Generate(const std::shared_ptr<CrossReferenceSubsection>& value) {
    VYT_TRY {
        if (!value)
            VYT_THROW("Null subsection");
        const auto& entries = value->GetEntries();
        m_output << value->GetFirstObjectNumber() << ' ' << entries.size() << '\r';
        CrossReferenceGenerator lines(m_output);
        for (const auto& entry : entries)
            lines.Generate(entry);
    }
    VYT_CATCH
}

} // namespace PDF
