/*
 * Reads objects packed together inside a decoded stream. ParseObject is the way in: on first use
 * it has LoadIndex fill m_decoded, m_first and m_index, and later calls work from these three. It
 * then positions a parser at the object's bytes and wraps the parsed value in an indirect object.
 * Errors travel as exceptions inside and end in ParseObject as a log line and an empty result.
 */
#include "pdf/Document/ObjectStream.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Document.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Parsing/IntegerParser.h"
#include "pdf/Parsing/ObjectsParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include <exception>

namespace PDF {

ObjectStream::ObjectStream(Document* document, const std::shared_ptr<Stream>& stream)
    : DocumentObject(document), m_stream(stream) {}

ObjectStream::~ObjectStream() = default;

std::shared_ptr<ObjectStream> ObjectStream::Create(Document* document, const std::shared_ptr<Stream>& stream) {
    VYT_TRY {
        return MakeObject<ObjectStream>(document, stream);
    }
    VYT_CATCH
}

bool ObjectStream::IsKindOf(ObjectType type) const {
    return type == Type || DocumentObject::IsKindOf(type);
}

// m_index is left with the pairs read before a failure. With First or N missing it stays empty, so
// each later look-up fails the range check in ParseObject.
void ObjectStream::LoadIndex() {
    // Stored before the checks, so that a failed load is not repeated.
    auto decoded = MemoryDataSource::Create();
    m_decoded = decoded;
    if (m_stream->GetDataSource())
        DataSourceDecoder().Decode(m_stream->GetDataSource(), decoded);

    auto first = ObjectCast<Integer>(DocumentObject::Resolve(m_stream->Get("First", true, false)));
    if (!first)
        VYT_THROW("Invalid object stream dictionary (First is absent)");
    m_first = first->GetValue();
    auto count = ObjectCast<Integer>(DocumentObject::Resolve(m_stream->Get("N", true, false)));
    if (!count)
        VYT_THROW("Invalid object stream dictionary (N is absent)");

    ParsingContext context(decoded->GetInputStream());
    context.SetQuiet(true);
    // Nothing is reserved from N: a count larger than the data ends at the first missing integer,
    // and zero or less gives an empty index.
    for (int32_t i = 0; i < count->GetValue(); ++i) {
        int32_t number = 0;
        int32_t offset = 0;
        if (!IntegerParser::ReadInt(context, number) || !IntegerParser::ReadInt(context, offset))
            VYT_THROW("Invalid object");
        m_index.emplace_back(number, offset);
    }
}

std::shared_ptr<IndirectObject> ObjectStream::ParseObject(int index) {
    try {
        if (!m_stream)
            VYT_THROW("Null object stream");
        if (!m_decoded)
            LoadIndex();
        if (index < 0 || index >= static_cast<int>(m_index.size()))
            VYT_THROW("Invalid compressed object index %i", index);
        const std::pair<int32_t, int32_t>& entry = m_index[static_cast<size_t>(index)];

        ParsingContext context(m_decoded->GetInputStream());
        if (GetDocument())
            context.SetDocument(GetDocument()->shared_from_this());
        context.SetBindingReferences(false);
        context.SetQuiet(true);
        // Offsets count from First: with First 10 and the index "11 0 12 5", index 1 is object 12
        // at 10 + 5 = 15. The sum is made in 64 bits, since two large 32-bit values would
        // overflow.
        context.SetOffset(int64_t(m_first) + entry.second);
        std::shared_ptr<Object> value = ObjectsParser().ParseObject(context);
        if (!value) {
            LOG_ERROR("Can't parse compressed object %i off=%i+%i", index, m_first, entry.second);
            VYT_THROW("Can't parse compressed object");
        }
        std::shared_ptr<IndirectObject> object = IndirectObject::Create(entry.first, 0);
        object->SetObject(value);
        return object;
    } catch (const std::exception& e) {
        LOG_ERROR("Exception: %s", e.what());
    } catch (...) {
        LOG_ERROR("Unknown Exception.");
    }
    return std::shared_ptr<IndirectObject>();
}

} // namespace PDF
