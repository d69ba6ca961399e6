/*
 * Writes a stream object as its dictionary followed by its data, encoding the data on the way when
 * filters are still to be applied. The byte count is measured from the output positions around the
 * data and stored in the Length integer afterwards.
 */
#include "pdf/Generating/StreamGenerator.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Filters/DataSourceEncoder.h"
#include "pdf/Generating/DictionaryGenerator.h"

#include <ostream>

namespace PDF {

void StreamGenerator::Generate(const std::shared_ptr<Stream>& value) {
    VYT_TRY {
        if (!value)
            VYT_THROW("Null stream");
        DictionaryGenerator(m_output).Generate(value);
        m_output << "\rstream\r\n";
        if (const std::shared_ptr<DataSource>& source = value->GetDataSource()) {
            // The source may have been read before, so it goes back to its beginning first.
            source->RewindInput();
            // Taken after the line end that follows the keyword, so that line end is not counted
            // in the length.
            std::streamoff start = m_output.tellp();
            if (start < 0)
                VYT_THROW("Can't get output position");
            // Data whose filters are all applied is copied as stored, whatever
            // the kinds: the dictionary written above names them all.
            if (source->GetFilters().empty() || source->IsFullyEncoded())
                source->CopyDataTo(m_output);
            else
                DataSourceEncoder().Encode(source, m_output);
            source->ReleaseInput();
            std::streamoff end = m_output.tellp();
            if (end < 0 || m_output.fail())
                VYT_THROW("Can't write stream data");
            // Data from position 1000 to 1042 sets Length to 42. A Length that is no integer is
            // left as it is.
            if (auto length = ObjectCast<Integer>(value->Get("Length", true, false)))
                length->SetValue(static_cast<int32_t>(end - start));
        }
        m_output << "\r\nendstream\r";
    }
    VYT_CATCH
}

} // namespace PDF
