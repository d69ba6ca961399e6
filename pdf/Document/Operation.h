#pragma once

#include "pdf/Document/DocumentObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PDF {

// One operation of a content stream: the operator as written ("cm", "Tj",
// "'") and its operands in stream order. Operations read from a file also
// list the resource objects their name operands were resolved to.
class Operation : public DocumentObject {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Operation;
    static std::shared_ptr<Operation> Create(Document* document, const std::string& name);
    static std::shared_ptr<Operation> Create(Document* document, const std::string& name,
                                             const std::shared_ptr<Object>& operand);
    // The operation takes a copy of the vector.
    static std::shared_ptr<Operation> Create(Document* document, const std::string& name,
                                             const std::vector<std::shared_ptr<Object>>& operands);
    ~Operation() override;

    std::string GetName() const;
    std::vector<std::shared_ptr<Object>>& GetOperands() { return m_operands; }
    const std::vector<std::shared_ptr<Object>>& GetOperands() const { return m_operands; }
    const std::vector<std::shared_ptr<Object>>& GetResolvedResources() const;
    void AddOperands(const std::vector<std::shared_ptr<Object>>& operands);
    void AddResolvedResources(const std::vector<std::shared_ptr<Object>>& resources);
    // Makes this an operation of that operator without operands or resolved
    // resources, keeping the room of its operand list: a reader whose sink
    // kept nothing of the last operation builds the next in it.
    void Recycle(const std::string& name);

    bool IsKindOf(ObjectType type) const override;
    void View() const override;

protected:
    Operation(Document* document, const std::string& name);

private:
    void setName(const std::string& name);

private:
    // A page holds hundreds of thousands of operations, so each is kept
    // small: operator names of up to seven bytes (all that PDF defines) are
    // stored in place, and the resolved resources, which most operations
    // lack, only exist once there are some.
    static constexpr size_t InlineNameSize = 7;
    static constexpr uint8_t LongName = 0xFF;
    char m_inlineName[InlineNameSize];
    uint8_t m_inlineNameLength = 0;
    std::unique_ptr<std::string> m_longName;
    std::vector<std::shared_ptr<Object>> m_operands;
    std::unique_ptr<std::vector<std::shared_ptr<Object>>> m_resolvedResources;
};

} // namespace PDF
