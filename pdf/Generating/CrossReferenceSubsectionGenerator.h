#pragma once

#include <iosfwd>
#include <memory>

namespace PDF {

class CrossReferenceSubsection;

// Writes "first count\r" and the 20-byte line of every entry, free ones
// included; the count written is the number of entries written.
class CrossReferenceSubsectionGenerator {
public:
    explicit CrossReferenceSubsectionGenerator(std::ostream& output) : m_output(output) {}
    void Generate(const std::shared_ptr<CrossReferenceSubsection>& value);

private:
    std::ostream& m_output;
};

} // namespace PDF
