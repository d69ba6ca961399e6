#include "pdf/Document/Content.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Operation.h"
#include "pdf/Filters/DataSourceEncoder.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Generating/ContentGenerator.h"

namespace PDF {

Content::Content(Document* document) : DocumentObject(document) {}

Content::~Content() = default;

std::shared_ptr<Content> Content::Create(Document* document) {
    VYT_TRY {
        return MakeObject<Content>(document);
    }
    VYT_CATCH
}

bool Content::IsKindOf(ObjectType type) const {
    return type == Type || DocumentObject::IsKindOf(type);
}

void Content::AddOperation(const std::string& name) {
    VYT_TRY {
        m_operations.push_back(Operation::Create(GetDocument(), name));
    }
    VYT_CATCH
}

void Content::AddOperation(const std::string& name, const std::shared_ptr<Object>& operand) {
    VYT_TRY {
        m_operations.push_back(Operation::Create(GetDocument(), name, operand));
    }
    VYT_CATCH
}

void Content::AddOperation(const std::string& name, const std::vector<std::shared_ptr<Object>>& operands) {
    VYT_TRY {
        m_operations.push_back(Operation::Create(GetDocument(), name, operands));
    }
    VYT_CATCH
}

void Content::AddOperation(const std::shared_ptr<Operation>& operation) {
    VYT_TRY {
        if (!operation)
            VYT_THROW("Null operation");
        m_operations.push_back(operation);
    }
    VYT_CATCH
}

std::shared_ptr<Stream> Content::GenerateStream(bool flate) {
    VYT_TRY {
        std::shared_ptr<Stream> stream = Stream::Create();
        GenerateStreamTo(stream, flate);
        return stream;
    }
    VYT_CATCH
}

void Content::GenerateStreamTo(const std::shared_ptr<Stream>& stream, bool flate) {
    VYT_TRY {
        if (!stream)
            VYT_THROW("Null stream");
        auto source = MemoryDataSource::Create();
        if (flate)
            source->AddFilter(Filter::Create(FilterType::FlateDecode, false));
        std::ostream& output = source->GetOutputStream();
        ContentGenerator(output).Generate(std::static_pointer_cast<Content>(Object::shared_from_this()));
        if (!output)
            VYT_THROW("Can't write content stream data");
        // Compressed at once rather than when the document is written: the
        // document holds every page's and form's content until then, and the
        // text is several times the size of its compressed bytes.
        if (flate)
            stream->SetDataSource(DataSourceEncoder().Encoded(source));
        else
            stream->SetDataSource(source);
    }
    VYT_CATCH
}

void Content::WriteOut(const std::shared_ptr<Stream>& stream, bool flate) {
    VYT_TRY {
        GenerateStreamTo(stream, flate);
        std::vector<std::shared_ptr<Operation>>().swap(m_operations);
    }
    VYT_CATCH
}

void Content::View() const {
    VYT_TRY {
        LOG_MESSAGE("Content {");
        for (const auto& operation : m_operations)
            operation->View();
        LOG_MESSAGE("}");
    }
    VYT_CATCH
}

} // namespace PDF
