#pragma once

#include <iosfwd>
#include <memory>

namespace PDF {

class IndirectObject;

// Writes "num gen obj\r", the held value, then "\rendobj\r".
class IndirectObjectGenerator {
public:
    explicit IndirectObjectGenerator(std::ostream& output) : m_output(output) {}
    void Generate(const std::shared_ptr<IndirectObject>& value);

private:
    std::ostream& m_output;
};

} // namespace PDF
