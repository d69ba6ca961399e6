#pragma once

#include <iosfwd>
#include <memory>

namespace PDF {

class Array;

// Writes "[", the elements as stored separated by one blank, then "]".
class ArrayGenerator {
public:
    explicit ArrayGenerator(std::ostream& output) : m_output(output) {}
    void Generate(const std::shared_ptr<Array>& value);

private:
    std::ostream& m_output;
};

} // namespace PDF
