#pragma once

#include "pdf/Document/DocumentObject.h"

#include <string>
#include <vector>

namespace PDF {

class Operation;
class Stream;

// A content stream as the list of its operations, in stream order.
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

    bool IsKindOf(ObjectType type) const override;
    void View() const override;

protected:
    explicit Content(Document* document);

private:
    std::vector<std::shared_ptr<Operation>> m_operations;
};

} // namespace PDF
