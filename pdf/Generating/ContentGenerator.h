#pragma once

#include <iosfwd>
#include <memory>

namespace PDF {

class Content;

// Writes a content's operations in order as content-stream text; an empty
// content gives no bytes. A failure throws, so that a stream missing part of
// its content is never taken for complete.
class ContentGenerator {
public:
    explicit ContentGenerator(std::ostream& output) : m_output(output) {}
    void Generate(const std::shared_ptr<Content>& content);

private:
    std::ostream& m_output;
};

} // namespace PDF
