#pragma once

#include <iosfwd>
#include <memory>

namespace PDF {

class CrossReferenceTable;

// Writes every section of the table ("Null table" for an empty pointer).
class CrossReferenceTableGenerator {
public:
    explicit CrossReferenceTableGenerator(std::ostream& output) : m_output(output) {}
    void Generate(const std::shared_ptr<CrossReferenceTable>& value);

private:
    std::ostream& m_output;
};

} // namespace PDF
