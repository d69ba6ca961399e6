#pragma once

#include <iosfwd>
#include <memory>

namespace PDF {

class CrossReference;

// Writes one 20-byte entry line: ten offset digits, five generation digits,
// "n" or "f", a blank and "\r".
class CrossReferenceGenerator {
public:
    explicit CrossReferenceGenerator(std::ostream& output) : m_output(output) {}
    void Generate(const std::shared_ptr<CrossReference>& value);

private:
    std::ostream& m_output;
};

} // namespace PDF
