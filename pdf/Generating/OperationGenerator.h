#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

namespace PDF {

class Object;
class Operation;

// Writes one content-stream operation: every operand in PDF syntax followed
// by one blank, then the operator and a carriage return. A failure throws;
// what was written of the operation stays.
class OperationGenerator {
public:
    explicit OperationGenerator(std::ostream& output) : m_output(output) {}
    void Generate(const std::shared_ptr<Operation>& operation);
    // The same text for an operator and operands that are no operation
    // object: content written as it is produced.
    void Generate(const std::string& name, const std::shared_ptr<Object>* operands, size_t count);

private:
    std::ostream& m_output;
};

} // namespace PDF
