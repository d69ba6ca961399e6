#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZRN {

// A marked-content sequence of imported content that is written back around
// what it brackets: its tag (the BDC's name) and the properties that readers
// use on their own, without a structure tree: the replacement text
// "ActualText", the alternate description "Alt", the language "Lang" and the
// expansion "E". Each value is a PDF text string as its bytes.
//
// Items and text spans hold the marks they lie in, outermost first; the
// marks of one sequence are one object, shared by all it brackets, so a
// writer knows consecutive items lie in the same sequence.
class ContentMark {
public:
    using Properties = std::vector<std::pair<std::string, std::string>>;

    ContentMark(std::string tag, Properties properties)
        : m_tag(std::move(tag)), m_properties(std::move(properties)) {}

    const std::string& GetTag() const { return m_tag; }
    const Properties& GetProperties() const { return m_properties; }

private:
    std::string m_tag;
    Properties m_properties;
};

// Outermost first.
using ContentMarks = std::vector<std::shared_ptr<const ContentMark>>;

} // namespace ZRN
