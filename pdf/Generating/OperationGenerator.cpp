/*
 * Writes content-stream operations with operands first and the operator last. The overload taking
 * an operation object only unpacks it and calls the other, so both give the same text.
 */
#include "pdf/Generating/OperationGenerator.h"

#include "common/Exception.h"
#include "pdf/Document/Operation.h"
#include "pdf/Generating/ObjectsGenerator.h"

#include <ostream>

namespace PDF {

void OperationGenerator::Generate(const std::shared_ptr<Operation>& operation) {
    VYT_TRY {
        if (!operation)
            VYT_THROW("Null operation");
        const std::vector<std::shared_ptr<Object>>& operands = operation->GetOperands();
        Generate(operation->GetName(), operands.data(), operands.size());
    }
    VYT_CATCH
}

// Operands 10 and 20 with the name Td give "10 20 Td\r". With a count of zero the operand pointer
// is never read. The stream is checked once at the end, since a failed stream stays failed and
// drops later writes.
void OperationGenerator::Generate(const std::string& name, const std::shared_ptr<Object>* operands, size_t count) {
    VYT_TRY {
        ObjectsGenerator generator(m_output);
        for (size_t i = 0; i < count; ++i) {
            generator.Generate(operands[i]);
            m_output.put(' ');
        }
        m_output << name;
        m_output.put('\r');
        if (!m_output)
            VYT_THROW("Can't write operation %s", name.c_str());
    }
    VYT_CATCH
}

} // namespace PDF
