#pragma once

#include <iosfwd>
#include <memory>

namespace PDF {

class Object;

// Writes a scalar value or a reference as its text form (12 0 R).
class GenericObjectGenerator {
public:
    explicit GenericObjectGenerator(std::ostream& output) : m_output(output) {}
    void Generate(const std::shared_ptr<Object>& value);

private:
    std::ostream& m_output;
};

} // namespace PDF
