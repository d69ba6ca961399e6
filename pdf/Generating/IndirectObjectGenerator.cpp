/*
 * Wraps a value in the lines that make it an indirect object.
 */
#include "pdf/Generating/IndirectObjectGenerator.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/Generating/ObjectsGenerator.h"

#include <ostream>

namespace PDF {

// The heading is written before the held value is examined, so an empty value throws with the
// heading already in the output.
void IndirectObjectGenerator::Generate(const std::shared_ptr<IndirectObject>& value) {
    VYT_TRY {
        if (!value)
            VYT_THROW("Null indirect object");
        m_output << value->GetNumber() << ' ' << value->GetGeneration() << " obj\r";
        ObjectsGenerator(m_output).Generate(value->GetObject());
        m_output << "\rendobj\r";
    }
    VYT_CATCH
}

} // namespace PDF
