#include "imaging/Converter/Pdf/ToNew/WrittenForms.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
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

size_t hashOf(const FormText& text) {
    const std::vector<uint8_t>& content = *text.content;
    const size_t dictionary = std::hash<std::string>()(text.dictionary);
    const size_t bytes = std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
    return dictionary ^ (bytes + 0x9e3779b97f4a7c15ULL + (dictionary << 6) + (dictionary >> 2));
}

} // namespace

std::shared_ptr<PDF::Reference> WrittenForms::FindOrAdd(
    const std::shared_ptr<PDF::Stream>& stream, const std::function<std::shared_ptr<PDF::Reference>()>& add) {
    VYT_TRY {
        if (!stream)
            VYT_THROW("Null form stream");
        FormText text = textOf(stream);
        std::vector<Written>& candidates = m_forms[hashOf(text)];
        // Equal hashes are only a hint: the bytes decide.
        for (const Written& written : candidates) {
            auto data = PDF::ObjectCast<PDF::MemoryDataSource>(written.stream->GetDataSource());
            if (data && data->GetData() == *text.content && written.dictionary == text.dictionary)
                return written.reference;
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
