/*
 * Dispatches a value to the generator for its kind. Containers send their members back here, which
 * is how nested values get written.
 */
#include "pdf/Generating/ObjectsGenerator.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Generating/ArrayGenerator.h"
#include "pdf/Generating/DictionaryGenerator.h"
#include "pdf/Generating/GenericObjectGenerator.h"
#include "pdf/Generating/StreamGenerator.h"

namespace PDF {

// Streams are tested before dictionaries because a Stream is also a Dictionary and would otherwise
// lose its data. A reference takes the last branch and is written as text, so what it points to is
// not followed.
void ObjectsGenerator::Generate(const std::shared_ptr<Object>& value) {
    VYT_TRY {
        if (!value)
            VYT_THROW("Null object");
        if (auto stream = ObjectCast<Stream>(value))
            StreamGenerator(m_output).Generate(stream);
        else if (auto dictionary = ObjectCast<Dictionary>(value))
            DictionaryGenerator(m_output).Generate(dictionary);
        else if (auto array = ObjectCast<Array>(value))
            ArrayGenerator(m_output).Generate(array);
        else
            GenericObjectGenerator(m_output).Generate(value);
    }
    VYT_CATCH
}

} // namespace PDF
