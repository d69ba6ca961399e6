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
        ObjectsGenerator operands(m_output);
        for (const auto& operand : operation->GetOperands()) {
            operands.Generate(operand);
            m_output.put(' ');
        }
        m_output << operation->GetName();
        m_output.put('\r');
        if (!m_output)
            VYT_THROW("Can't write operation %s", operation->GetName().c_str());
    }
    VYT_CATCH
}

} // namespace PDF
