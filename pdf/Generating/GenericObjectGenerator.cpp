/*
 * Writes the text an object gives for itself, adding no blank or line end; the caller supplies
 * separators.
 */
#include "pdf/Generating/GenericObjectGenerator.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Object.h"

#include <ostream>

namespace PDF {

void GenericObjectGenerator::Generate(const std::shared_ptr<Object>& value) {
    VYT_TRY {
        if (!value)
            VYT_THROW("Null object");
        m_output << value->ToString();
    }
    VYT_CATCH
}

} // namespace PDF
