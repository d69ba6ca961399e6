#pragma once

#include <iosfwd>
#include <memory>

namespace PDF {

class Dictionary;

// Writes "<<", then "/key value" for each entry in key order, then ">>":
// <</Length 42/Type /XObject>>. Keys are written in name syntax.
class DictionaryGenerator {
public:
    explicit DictionaryGenerator(std::ostream& output) : m_output(output) {}
    void Generate(const std::shared_ptr<Dictionary>& value);

private:
    std::ostream& m_output;
};

} // namespace PDF
