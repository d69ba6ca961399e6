/*
 * Stores an operator name and its operands compactly, and tells ParsedContents when an operation
 * is made or destroyed. The Create overloads build the named operation first and then fill in
 * operands, which may be null pointers. m_inlineNameLength decides where the name lives, so
 * GetName reads it before touching either store. Recycle reuses the object without passing through
 * the constructor, so ParsedContents is not told.
 */
#include "pdf/Document/Operation.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/Document/ParsedContents.h"

namespace PDF {

// OperationMade comes last because the destructor, which makes the matching call, does not run
// when setName throws.
Operation::Operation(Document* document, const std::string& name) : DocumentObject(document) {
    setName(name);
    ParsedContents::OperationMade();
}

// "Tj" is copied in place with length 2; an eight-byte name goes to the heap and the length
// becomes LongName. Lengths in place are 0 to 7, so the marker 0xFF cannot be mistaken for one.
void Operation::setName(const std::string& name) {
    if (name.size() <= InlineNameSize) {
        name.copy(m_inlineName, name.size());
        m_inlineNameLength = static_cast<uint8_t>(name.size());
        m_longName.reset();
    } else {
        m_longName = std::make_unique<std::string>(name);
        m_inlineNameLength = LongName;
    }
}

void Operation::Recycle(const std::string& name) {
    VYT_TRY {
        setName(name);
        m_operands.clear();
        m_resolvedResources.reset();
    }
    VYT_CATCH
}

Operation::~Operation() {
    ParsedContents::OperationGone();
}

std::shared_ptr<Operation> Operation::Create(Document* document, const std::string& name) {
    VYT_TRY {
        return MakeObject<Operation>(document, name);
    }
    VYT_CATCH
}

std::shared_ptr<Operation> Operation::Create(Document* document, const std::string& name,
                                             const std::shared_ptr<Object>& operand) {
    VYT_TRY {
        std::shared_ptr<Operation> operation = Create(document, name);
        operation->m_operands.push_back(operand);
        return operation;
    }
    VYT_CATCH
}

std::shared_ptr<Operation> Operation::Create(Document* document, const std::string& name,
                                             const std::vector<std::shared_ptr<Object>>& operands) {
    VYT_TRY {
        std::shared_ptr<Operation> operation = Create(document, name);
        operation->m_operands = operands;
        return operation;
    }
    VYT_CATCH
}

std::string Operation::GetName() const {
    if (m_inlineNameLength == LongName)
        return *m_longName;
    // The bytes carry no terminator, so the length has to be passed.
    return std::string(m_inlineName, m_inlineNameLength);
}

// The static empty vector gives callers a reference that stays valid, without making a list for
// this operation.
const std::vector<std::shared_ptr<Object>>& Operation::GetResolvedResources() const {
    static const std::vector<std::shared_ptr<Object>> none;
    return m_resolvedResources ? *m_resolvedResources : none;
}

bool Operation::IsKindOf(ObjectType type) const {
    return type == Type || DocumentObject::IsKindOf(type);
}

void Operation::AddOperands(const std::vector<std::shared_ptr<Object>>& operands) {
    VYT_TRY {
        m_operands.insert(m_operands.end(), operands.begin(), operands.end());
    }
    VYT_CATCH
}

// An empty input returns before the list is made, so operations without resources hold just a null
// pointer.
void Operation::AddResolvedResources(const std::vector<std::shared_ptr<Object>>& resources) {
    VYT_TRY {
        if (resources.empty())
            return;
        if (!m_resolvedResources)
            m_resolvedResources = std::make_unique<std::vector<std::shared_ptr<Object>>>();
        m_resolvedResources->insert(m_resolvedResources->end(), resources.begin(), resources.end());
    }
    VYT_CATCH
}

void Operation::View() const {
    VYT_TRY {
        LOG_MESSAGE("Operation [%s] %i arguments: (", GetName().c_str(), static_cast<int>(m_operands.size()));
        for (const auto& operand : m_operands)
            if (operand)
                operand->View();
        LOG_MESSAGE(")");
    }
    VYT_CATCH
}

} // namespace PDF
