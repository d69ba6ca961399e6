/*
 * Looks for an equal form among those recorded and has a new one made only when there is none. A
 * stream is reduced to its generated dictionary text and its content bytes; a hash of both picks a
 * bucket, and a full comparison inside the bucket decides. On a miss the caller's callback
 * supplies the reference, which is kept with the stream for later calls.
 */
#include "imaging/Converter/Pdf/ToNew/WrittenForms.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Filters/DataSourceEncoder.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Generating/DictionaryGenerator.h"

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace ZRN {
namespace ConverterToPDFNew {

namespace {

struct FormText {
    std::string dictionary;
    // Borrowed from the stream's data source, not copied, so it is valid only as long as that
    // source lives.
    const std::vector<uint8_t>* content = nullptr;
};

FormText textOf(const std::shared_ptr<PDF::Stream>& stream) {
    auto data = PDF::ObjectCast<PDF::MemoryDataSource>(stream->GetDataSource());
    if (!data)
        VYT_THROW("Form content is not in memory");
    std::ostringstream output;
    PDF::DictionaryGenerator(output).Generate(stream);
    return FormText{output.str(), &data->GetData()};
}

// The text a recorded form's stream holds, through its filters.
std::vector<uint8_t> plainTextOf(const PDF::Stream& stream) {
    auto data = PDF::ObjectCast<PDF::MemoryDataSource>(stream.GetDataSource());
    if (!data)
        VYT_THROW("Form content is not in memory");
    // Forms recorded without `flate` may have no filter, and their bytes can be compared directly.
    if (data->GetFilters().empty())
        return data->GetData();
    auto plain = PDF::MemoryDataSource::Create();
    PDF::DataSourceDecoder().Decode(data, plain);
    return plain->GetData();
}

size_t hashOf(const FormText& text) {
    const std::vector<uint8_t>& content = *text.content;
    const size_t dictionary = std::hash<std::string>()(text.dictionary);
    // The view avoids a copy and carries the length, so NUL bytes in the content are hashed too.
    const size_t bytes = std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
    // The shifts make the two parts count differently; a plain XOR would give 0 whenever both
    // hashes are equal.
    return dictionary ^ (bytes + 0x9e3779b97f4a7c15ULL + (dictionary << 6) + (dictionary >> 2));
}

} // namespace

// `flate` takes no part in the lookup: an equal form is returned however it was stored. If `add`
// throws or returns null, nothing is recorded.
std::shared_ptr<PDF::Reference> WrittenForms::FindOrAdd(
    const std::shared_ptr<PDF::Stream>& stream, const std::function<std::shared_ptr<PDF::Reference>()>& add,
    bool flate) {
    VYT_TRY {
        if (!stream)
            VYT_THROW("Null form stream");
        FormText text = textOf(stream);
        std::vector<Written>& candidates = m_forms[hashOf(text)];
        // Equal hashes are only a hint: the bytes decide. A recorded form
        // holds its text compressed; it is read back only when its
        // dictionary matches too.
        for (const Written& written : candidates) {
            if (written.dictionary == text.dictionary && plainTextOf(*written.stream) == *text.content)
                return written.reference;
        }
        // Compressed before the document takes the stream: its length
        // object is made there.
        if (flate) {
            // Replacing the data source can free the bytes text.content points to, so from here on
            // only text.dictionary may be used.
            std::shared_ptr<PDF::DataSource> plain = stream->GetDataSource();
            plain->AddFilter(PDF::Filter::Create(PDF::FilterType::FlateDecode, false));
            stream->SetDataSource(PDF::DataSourceEncoder().Encoded(plain));
        }
        std::shared_ptr<PDF::Reference> reference = add();
        if (!reference)
            VYT_THROW("Null written form");
        candidates.push_back(Written{std::move(text.dictionary), stream, reference});
        return reference;
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
