/*
 * Writes an array through one element generator on the same stream. A null array throws before any
 * output.
 */
#include "pdf/Generating/ArrayGenerator.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/Generating/ObjectsGenerator.h"

#include <ostream>

namespace PDF {

void ArrayGenerator::Generate(const std::shared_ptr<Array>& value) {
    VYT_TRY {
        if (!value)
            VYT_THROW("Null array");
        m_output << '[';
        ObjectsGenerator items(m_output);
        for (int i = 0; i < value->GetSize(); ++i) {
            // The blank goes before every element but the first, so an empty array gives "[]".
            if (i > 0)
                m_output << ' ';
            items.Generate(value->Get(i, false));
        }
        m_output << ']';
    }
    VYT_CATCH
}

} // namespace PDF
