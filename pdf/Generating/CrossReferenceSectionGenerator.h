#pragma once

#include <iosfwd>
#include <memory>

namespace PDF {

class CrossReferenceSection;

// Writes "xref\r" and the section's subsections.
class CrossReferenceSectionGenerator {
public:
    explicit CrossReferenceSectionGenerator(std::ostream& output) : m_output(output) {}
    void Generate(const std::shared_ptr<CrossReferenceSection>& value);

private:
    std::ostream& m_output;
};

} // namespace PDF
