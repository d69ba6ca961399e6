/*
 * Raises one shared depth count on construction and lowers it on destruction, while a refused
 * guard raises only the overflow count.
 */
#include "pdf/Parsing/NestingGuard.h"

#include "common/Exception.h"

namespace PDF {

int NestingGuard::s_depth = 0;
unsigned NestingGuard::s_overflows = 0;

NestingGuard::NestingGuard() {
    VYT_TRY {
        if (s_depth >= MaxDepth) {
            ++s_overflows;
            VYT_THROW("Arrays and dictionaries nested too deeply");
        }
        ++s_depth;
    }
    VYT_CATCH
}

// Not run for a guard whose constructor threw, so the count stays balanced.
NestingGuard::~NestingGuard() {
    --s_depth;
}

} // namespace PDF
