#pragma once

#include "pdf/Document/DocumentObject.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace PDF {

class ContentWriter;
class MemoryDataSource;
class Operation;
class Stream;

// A content stream as the list of its operations, in stream order; or,
// while it is being exported, as its text written as each operation is
// added.
class Content : public DocumentObject {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Content;
    static std::shared_ptr<Content> Create(Document* document);
    ~Content() override;

    // Each appends at the end: a new operation without operands, with one
    // operand, with a copy of the operand vector, or the operation itself.
    void AddOperation(const std::string& name);
    void AddOperation(const std::string& name, const std::shared_ptr<Object>& operand);
    void AddOperation(const std::string& name, const std::vector<std::shared_ptr<Object>>& operands);
    void AddOperation(const std::shared_ptr<Operation>& operation);
    // An operation whose operands are reals (points, matrices, colour
    // components): written as reals are, without an object per operand when
    // the content is written as added.
    void AddOperation(const std::string& name, const float* values, size_t count);
    std::vector<std::shared_ptr<Operation>>& GetOperations() { return m_operations; }
    const std::vector<std::shared_ptr<Operation>>& GetOperations() const { return m_operations; }

    // A new stream holding the content's text, Flate-compressed at once if
    // `flate` is set.
    std::shared_ptr<Stream> GenerateStream(bool flate);
    // Replaces the stream's data by the content's text. A failure throws and
    // leaves the stream as it was.
    void GenerateStreamTo(const std::shared_ptr<Stream>& stream, bool flate);
    // GenerateStreamTo, then lets the operations go: content that is complete
    // once written (a page, form or pattern being exported) is not held twice.
    void WriteOut(const std::shared_ptr<Stream>& stream, bool flate);

    // From here on every operation added is written at once as content text
    // (Flate-compressed if `flate`) instead of being kept: content being
    // exported, which is read only as its written stream. Operations held
    // until now are written first; the operation list stays empty. The
    // generating calls then take the written data, with the same `flate`;
    // WriteOut hands it over and the content holds operations again.
    void WriteAsAdded(bool flate);
    bool IsWrittenAsAdded() const { return m_writer != nullptr; }

    bool IsKindOf(ObjectType type) const override;
    void View() const override;

protected:
    explicit Content(Document* document);

private:
    // The written data, finished once asked for; written-as-added content
    // only.
    std::shared_ptr<MemoryDataSource> writtenData(bool flate);

    std::vector<std::shared_ptr<Operation>> m_operations;
    std::unique_ptr<ContentWriter> m_writer;
    std::shared_ptr<MemoryDataSource> m_written;
};

} // namespace PDF
