#pragma once

#include "pdf/Document/DocumentObject.h"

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

    std::string GetName() const { return m_name; }
    std::vector<std::shared_ptr<Object>>& GetOperands() { return m_operands; }
    const std::vector<std::shared_ptr<Object>>& GetOperands() const { return m_operands; }
    const std::vector<std::shared_ptr<Object>>& GetResolvedResources() const { return m_resolvedResources; }
    void AddOperands(const std::vector<std::shared_ptr<Object>>& operands);
    void AddResolvedResources(const std::vector<std::shared_ptr<Object>>& resources);

    bool IsKindOf(ObjectType type) const override;
    void View() const override;

protected:
    Operation(Document* document, const std::string& name);

private:
    std::string m_name;
    std::vector<std::shared_ptr<Object>> m_operands;
    std::vector<std::shared_ptr<Object>> m_resolvedResources;
};

} // namespace PDF
