/*
 * Collects the operations of a content stream and turns them into stream data, in one of two modes
 * told apart by m_writer. Without a writer, operations go into m_operations and are generated as
 * text on request. After WriteAsAdded, each one goes straight to the writer, and the finished data
 * is kept in m_written. WriteOut ends either mode by giving the data to a stream and returning to
 * an empty operation list.
 */
#include "pdf/Document/Content.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Operation.h"
#include "pdf/Generating/ContentGenerator.h"
#include "pdf/Generating/ContentWriter.h"

#include <ostream>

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
        if (m_writer)
            m_writer->Write(name, nullptr, 0);
        else
            m_operations.push_back(Operation::Create(GetDocument(), name));
    }
    VYT_CATCH
}

void Content::AddOperation(const std::string& name, const std::shared_ptr<Object>& operand) {
    VYT_TRY {
        if (m_writer)
            m_writer->Write(name, &operand, 1);
        else
            m_operations.push_back(Operation::Create(GetDocument(), name, operand));
    }
    VYT_CATCH
}

void Content::AddOperation(const std::string& name, const std::vector<std::shared_ptr<Object>>& operands) {
    VYT_TRY {
        if (m_writer)
            m_writer->Write(name, operands.data(), operands.size());
        else
            m_operations.push_back(Operation::Create(GetDocument(), name, operands));
    }
    VYT_CATCH
}

// Without a writer the list shares the operation with the caller, so later changes to it show up
// in the generated text. With a writer its name and operands are passed on now, and the operation
// itself is not kept.
void Content::AddOperation(const std::shared_ptr<Operation>& operation) {
    VYT_TRY {
        if (!operation)
            VYT_THROW("Null operation");
        if (m_writer) {
            const std::vector<std::shared_ptr<Object>>& operands = operation->GetOperands();
            m_writer->Write(operation->GetName(), operands.data(), operands.size());
        } else {
            m_operations.push_back(operation);
        }
    }
    VYT_CATCH
}

// The list mode needs objects, so each value becomes a Real: a matrix of six values gives one
// operation with six operands. The writer takes the floats directly, which avoids those
// allocations.
void Content::AddOperation(const std::string& name, const float* values, size_t count) {
    VYT_TRY {
        if (m_writer) {
            m_writer->WriteReals(name, values, count);
            return;
        }
        std::vector<std::shared_ptr<Object>> operands;
        operands.reserve(count);
        for (size_t i = 0; i < count; ++i)
            operands.push_back(Real::Create(values[i]));
        m_operations.push_back(Operation::Create(GetDocument(), name, operands));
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

// With a writer the stream gets a copy of the data, because m_written stays here for later calls
// and for WriteOut. Otherwise the text is generated into a local writer and attached last, after
// the output has been checked. shared_from_this requires that a shared_ptr owns this content.
void Content::GenerateStreamTo(const std::shared_ptr<Stream>& stream, bool flate) {
    VYT_TRY {
        if (!stream)
            VYT_THROW("Null stream");
        if (m_writer) {
            // The written data stays the content's until WriteOut.
            stream->SetDataSource(ObjectCast<DataSource>(writtenData(flate)->Copy()));
            return;
        }
        // Compressed as it is generated rather than when the document is
        // written: the document holds every page's and form's content until
        // then, and the text is several times the size of its compressed
        // bytes.
        ContentWriter writer(flate);
        std::ostream& output = writer.GetStream();
        ContentGenerator(output).Generate(std::static_pointer_cast<Content>(Object::shared_from_this()));
        if (!output)
            VYT_THROW("Can't write content stream data");
        stream->SetDataSource(writer.Finish());
    }
    VYT_CATCH
}

// The content lets go of its data only after the stream has taken it, so a throw on the way loses
// nothing. Written data is handed over without a copy, since both m_written and m_writer are then
// reset; with m_writer null, further operations go to the list again.
void Content::WriteOut(const std::shared_ptr<Stream>& stream, bool flate) {
    VYT_TRY {
        if (!m_writer) {
            GenerateStreamTo(stream, flate);
            // Swapping with a temporary frees the vector's memory, whereas clear() would keep its
            // capacity.
            std::vector<std::shared_ptr<Operation>>().swap(m_operations);
            return;
        }
        if (!stream)
            VYT_THROW("Null stream");
        stream->SetDataSource(writtenData(flate));
        m_written.reset();
        m_writer.reset();
    }
    VYT_CATCH
}

// The held operations go to a local writer, which is installed only when they have all been
// written. If the third of three is null, this throws with the three still in the list and the
// mode unchanged.
void Content::WriteAsAdded(bool flate) {
    VYT_TRY {
        if (m_writer)
            VYT_THROW("Content is already written as added");
        auto writer = std::make_unique<ContentWriter>(flate);
        for (const std::shared_ptr<Operation>& operation : m_operations) {
            // GetOperations gives out the list for changing, so a null can get in without passing
            // AddOperation's check.
            if (!operation)
                VYT_THROW("Null operation");
            const std::vector<std::shared_ptr<Object>>& operands = operation->GetOperands();
            writer->Write(operation->GetName(), operands.data(), operands.size());
        }
        m_writer = std::move(writer);
        std::vector<std::shared_ptr<Operation>>().swap(m_operations);
    }
    VYT_CATCH
}

// The choice of compression was made when the writer was created and can't be changed for text
// already written, so a differing `flate` throws. Callers make sure that m_writer is set.
std::shared_ptr<MemoryDataSource> Content::writtenData(bool flate) {
    if (flate != m_writer->IsFlate())
        VYT_THROW("Content is written %s Flate", m_writer->IsFlate() ? "with" : "without");
    // The writer is finished once and later calls reuse the result, so operations have to be added
    // before the first call that generates a stream.
    if (!m_written)
        m_written = m_writer->Finish();
    return m_written;
}

void Content::View() const {
    VYT_TRY {
        LOG_MESSAGE("Content {");
        if (m_writer)
            LOG_MESSAGE("written as added");
        for (const auto& operation : m_operations)
            operation->View();
        LOG_MESSAGE("}");
    }
    VYT_CATCH
}

} // namespace PDF
