/*
 * Serialises a dictionary, sending each value back through ObjectsGenerator, so nested
 * dictionaries and arrays are written by recursion.
 */
#include "pdf/Generating/DictionaryGenerator.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/Generating/ObjectsGenerator.h"

#include <ostream>

namespace PDF {

void DictionaryGenerator::Generate(const std::shared_ptr<Dictionary>& value) {
    VYT_TRY {
        if (!value)
            VYT_THROW("Null dictionary");
        m_output << "<<";
        ObjectsGenerator values(m_output);
        for (const auto& entry : value->GetEntries()) {
            // Nothing is written between entries: the slash that starts the next key also ends the
            // value before it.
            m_output << Name::Escape(entry.first) << ' ';
            values.Generate(entry.second);
        }
        m_output << ">>";
    }
    VYT_CATCH
}

} // namespace PDF
