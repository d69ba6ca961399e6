/*
 * Rethrows the exception being handled so that its type selects the message, and lets nothing
 * escape.
 */
#include "pdf/Filters/CodecFailure.h"

#include "common/Log/Log.h"

#include <exception>

namespace PDF {

void LogCodecFailure() {
    try {
        // With no exception in flight this would call std::terminate.
        throw;
    } catch (const std::exception& e) {
        LOG_ERROR("Exception: %s", e.what());
    } catch (...) {
        LOG_ERROR("Unknown Exception.");
    }
}

} // namespace PDF
