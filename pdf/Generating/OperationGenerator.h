#pragma once

#include <iosfwd>
#include <memory>

namespace PDF {

class Operation;

// Writes one content-stream operation: every operand in PDF syntax followed
// by one blank, then the operator and a carriage return. A failure throws;
// what was written of the operation stays.
class OperationGenerator {
public:
    explicit OperationGenerator(std::ostream& output) : m_output(output) {}
    void Generate(const std::shared_ptr<Operation>& operation);

private:
    std::ostream& m_output;
};

} // namespace PDF
