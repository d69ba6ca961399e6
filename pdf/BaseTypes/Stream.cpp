/*
 * Adds a data source to a dictionary and keeps the entries that describe the data in step with it.
 * SetDataSource derives Length, Filter and DecodeParms from the source, whereas Create with a
 * dictionary takes the entries as they are. Both Copy methods share one helper that duplicates
 * entries and source; the one for a document then adds the new stream to that document's
 * cross-reference table and returns what the table gives back.
 */
#include "pdf/BaseTypes/Stream.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/CopyGuard.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Null.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Filters/CCITTFaxParameters.h"
#include "pdf/Filters/DCTDecodeParameters.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Filters/FlateParameters.h"
#include "pdf/Filters/JPXDecodeParameters.h"
#include "pdf/Filters/LZWParameters.h"

#include <limits>

namespace PDF {

namespace {

// Shared by the Flate and LZW branches below. All four values are written whatever they are, so
// such parameters always lead to a DecodeParms entry.
void setPredictorEntries(Dictionary& dictionary, const PredictorParameters& parameters) {
    dictionary.Set("Predictor", Integer::Create(parameters.GetPredictor()));
    dictionary.Set("Colors", Integer::Create(parameters.GetColors()));
    dictionary.Set("BitsPerComponent", Integer::Create(parameters.GetBitsPerComponent()));
    dictionary.Set("Columns", Integer::Create(parameters.GetColumns()));
}

// The DecodeParms entries of one filter entry; empty when it has none.
std::shared_ptr<Dictionary> decodeParmsOf(const Filter& filter) {
    // A filter may have no parameters: every cast of an empty pointer is empty, no branch runs,
    // and the result is null.
    const std::shared_ptr<FilterParameters>& parameters = filter.GetParameters();
    auto dictionary = Dictionary::Create();
    if (auto flate = ObjectCast<FlateParameters>(parameters)) {
        setPredictorEntries(*dictionary, *flate);
    } else if (auto lzw = ObjectCast<LZWParameters>(parameters)) {
        setPredictorEntries(*dictionary, *lzw);
        dictionary->Set("EarlyChange", Integer::Create(lzw->GetEarlyChange()));
    } else if (auto ccitt = ObjectCast<CCITTFaxParameters>(parameters)) {
        dictionary->Set("K", Integer::Create(ccitt->GetK()));
        dictionary->Set("Columns", Integer::Create(ccitt->GetColumns()));
        dictionary->Set("Rows", Integer::Create(ccitt->GetRows()));
        dictionary->Set("DamagedRowsBeforeError", Integer::Create(ccitt->GetDamagedRowsBeforeError()));
        dictionary->Set("EndOfLine", Boolean::Create(ccitt->GetEndOfLine()));
        dictionary->Set("EndOfBlock", Boolean::Create(ccitt->GetEndOfBlock()));
        dictionary->Set("EncodedByteAlign", Boolean::Create(ccitt->GetEncodedByteAlign()));
        dictionary->Set("BlackIs1", Boolean::Create(ccitt->GetBlackIs1()));
    } else if (auto dct = ObjectCast<DCTDecodeParameters>(parameters)) {
        // A negative value leaves the entry out. It is the only entry of this branch, so the
        // function then returns null as if there were no parameters.
        if (dct->GetColorTransform() >= 0)
            dictionary->Set("ColorTransform", Integer::Create(dct->GetColorTransform()));
    } else if (auto jpx = ObjectCast<JPXDecodeParameters>(parameters)) {
        dictionary->Set("Width", Integer::Create(jpx->GetWidth()));
        dictionary->Set("Height", Integer::Create(jpx->GetHeight()));
        dictionary->Set("SMaskInData", Boolean::Create(jpx->GetSMaskInData()));
    }
    return dictionary->IsEmpty() ? nullptr : dictionary;
}

} // namespace

Stream::Stream() : Dictionary(ObjectType::Stream) {}

Stream::~Stream() {
    m_source.reset();
}

std::shared_ptr<Stream> Stream::Create() {
    VYT_TRY {
        return MakeObject<Stream>();
    }
    VYT_CATCH
}

// Stores the source directly instead of calling SetDataSource, so Length and the filter entries
// stay as the dictionary has them and must already match the data. Either argument may be empty.
std::shared_ptr<Stream> Stream::Create(const std::shared_ptr<Dictionary>& dictionary,
                                       const std::shared_ptr<DataSource>& source) {
    VYT_TRY {
        std::shared_ptr<Stream> stream = Create();
        if (dictionary)
            stream->Assign(*dictionary);
        stream->m_source = source;
        return stream;
    }
    VYT_CATCH
}

// A stream also answers to the kinds of its Dictionary base, so code that treats the two
// differently must test for Stream first.
bool Stream::IsKindOf(ObjectType type) const {
    return type == Type || Dictionary::IsKindOf(type);
}

// Length is a 32-bit Integer, so 2147483647 bytes is the largest size accepted. The old Filter and
// DecodeParms are removed before the check for an empty filter list; otherwise unfiltered data
// would keep the filters of the previous source.
void Stream::SetDataSource(const std::shared_ptr<DataSource>& source) {
    VYT_TRY {
        if (!source)
            VYT_THROW("Null data source");
        m_source = source;

        int64_t size = source->GetSize();
        if (size > std::numeric_limits<int32_t>::max())
            VYT_THROW("Stream data of %lld bytes is too large", static_cast<long long>(size));
        Remove("Length");
        Set("Length", Integer::Create(static_cast<int32_t>(size)));

        Remove("Filter");
        Remove("DecodeParms");
        const auto& filters = source->GetFilters();
        if (filters.empty())
            return;
        auto names = Array::Create();
        auto parameters = Array::Create();
        bool anyParameters = false;
        for (const auto& filter : filters) {
            // Both arrays grow by one per filter, in the source's order, so the same index in each
            // describes the same filter.
            names->Add(Name::Create(Filter::NameFromType(filter->GetType())));
            std::shared_ptr<Dictionary> decodeParms = decodeParmsOf(*filter);
            anyParameters = anyParameters || decodeParms;
            // Null holds the place of a filter without parameters. With two filters of which only
            // the second has some, DecodeParms becomes an array of null and one dictionary.
            parameters->Add(decodeParms ? std::shared_ptr<Object>(decodeParms) : Null::Create());
        }
        if (filters.size() == 1) {
            // A single filter is stored as a bare name and a bare dictionary, without the arrays.
            Set("Filter", names->Get(0, false));
            if (anyParameters)
                Set("DecodeParms", parameters->Get(0, false));
        } else {
            // Several filters need the arrays. When none of them has parameters, the array holds
            // only nulls and DecodeParms is left out.
            Set("Filter", names);
            if (anyParameters)
                Set("DecodeParms", parameters);
        }
    }
    VYT_CATCH
}

// Swaps the object that holds the length but keeps the number. The old value must be read before
// the entry is removed. With an old Length of 512, the Integer then found under Length is set to
// 512, whatever it held before; without an old Integer it is set to 0.
void Stream::ReplaceLength(const std::shared_ptr<Object>& length) {
    VYT_TRY {
        auto old = ObjectCast<Integer>(Get("Length", true, false));
        int32_t value = old ? old->GetValue() : 0;
        Remove("Length");
        Set("Length", length);
        if (auto replaced = ObjectCast<Integer>(Get("Length", true, false)))
            replaced->SetValue(value);
    }
    VYT_CATCH
}

// A fixed word with neither entries nor data; View logs the entries.
std::string Stream::ToString() const {
    return "Stream";
}

void Stream::View() const {
    VYT_TRY {
        LOG_MESSAGE("Stream <<");
        viewEntries();
        LOG_MESSAGE(">>");
    }
    VYT_CATCH
}

// The document comes as a pointer so that null can mean a plain copy. The entries go into a
// temporary dictionary and on to Create, which keeps the copied Length and filter entries
// unchanged. A stream without a source gives a copy without one.
std::shared_ptr<Stream> Stream::copy(const std::shared_ptr<Document>* document) const {
    CopyGuard guard(this);
    // The null result is passed on by both Copy methods, so callers must expect an empty copy.
    if (!guard.IsEntered())
        return nullptr;
    auto dictionary = Dictionary::Create();
    copyEntriesTo(*dictionary, document);
    std::shared_ptr<DataSource> source;
    if (m_source)
        source = ObjectCast<DataSource>(m_source->Copy());
    return Create(dictionary, source);
}

std::shared_ptr<Object> Stream::Copy() const {
    VYT_TRY {
        return copy(nullptr);
    }
    VYT_CATCH
}

// The document is required here, unlike in the helper. A null copy returns before AddObject, so
// the table gains no entry for it.
std::shared_ptr<Object> Stream::Copy(const std::shared_ptr<Document>& document) const {
    VYT_TRY {
        if (!document)
            VYT_THROW("Null document");
        std::shared_ptr<Stream> stream = copy(&document);
        if (!stream)
            return nullptr;
        return document->GetCrossReferenceTable()->AddObject(stream);
    }
    VYT_CATCH
}

} // namespace PDF
