#pragma once

#include <iosfwd>
#include <memory>

namespace PDF {

class Stream;

// Writes the stream's dictionary, "\rstream\r\n", the data, then
// "\r\nendstream\r". Data whose filters are all applied (or that has no
// filters) is copied as stored; otherwise the filters still to be applied
// are applied on the way out. The number of data bytes written goes into the
// integer that "Length" holds or refers to; since the dictionary is written
// first, a stream to be written carries its Length as an indirect integer
// written after it.
class StreamGenerator {
public:
    explicit StreamGenerator(std::ostream& output) : m_output(output) {}
    void Generate(const std::shared_ptr<Stream>& value);

private:
    std::ostream& m_output;
};

} // namespace PDF
