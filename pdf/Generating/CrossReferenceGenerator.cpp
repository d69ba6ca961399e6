/*
 * Formats one cross-reference entry as a fixed-width line, so a reader can find an entry by
 * multiplying its index by 20.
 */
#include "pdf/Generating/CrossReferenceGenerator.h"

#include "common/Exception.h"
#include "pdf/Document/CrossReference.h"

#include <cstdio>
#include <ostream>

namespace PDF {

// Offset 1234, generation 0, in use, gives "0000001234 00000 n \r", 20 bytes. An eleven-digit
// offset would give 21 and throws before anything is written.
void CrossReferenceGenerator::Generate(const std::shared_ptr<CrossReference>& value) {
    VYT_TRY {
        if (!value)
            VYT_THROW("Null entry");
        char line[32];
        int length = std::snprintf(line, sizeof line, "%010lld %05i %s \r", static_cast<long long>(value->GetOffset()),
                                   value->GetGeneration(), value->IsInUse() ? "n" : "f");
        if (length != 20)
            VYT_THROW("Bad cross-reference entry %lld %i", static_cast<long long>(value->GetOffset()),
                      value->GetGeneration());
        m_output.write(line, length);
    }
    VYT_CATCH
}

} // namespace PDF
