#pragma once

#include <iosfwd>
#include <memory>

namespace PDF {

class Object;

// Writes any value in PDF syntax, choosing the generator by kind: streams,
// dictionaries, arrays, and the text form of everything else. Like every
// generator it throws when the value cannot be written ("Null object" for an
// empty one); the output then stops where the failure arose.
class ObjectsGenerator {
public:
    explicit ObjectsGenerator(std::ostream& output) : m_output(output) {}
    void Generate(const std::shared_ptr<Object>& value);

private:
    std::ostream& m_output;
};

} // namespace PDF
