#pragma once

#include <unicode/unistr.h>

#include <memory>
#include <vector>

namespace ZRN {
namespace TextTagsParser {

// One node of parsed tagged text.
class Node {
public:
    enum Kind : int { KindContainer = 0, KindText = 1, KindLineBreak = 2, KindTag = 3 };

    Node() = default;
    Node(int kind, const icu::UnicodeString& text, int position) : kind(kind), text(text), position(position) {}

    // Text of text nodes, a line feed per line break, through tags and
    // containers.
    icu::UnicodeString CollectText() const;
    void CollectText(icu::UnicodeString& out) const;
    // Some D tag lies in the subtree.
    bool ContainsVariable() const;
    // Some D tag of the subtree has a non-empty text (not looking inside D
    // tags for further ones).
    bool ContainsFilledVariable() const;
    bool IsTag(const char16_t* name) const { return kind == KindTag && text == icu::UnicodeString(name); }

    int kind = KindContainer;
    // A text node's text; a tag node's upper-case name.
    icu::UnicodeString text;
    // Set on D tags whose value is kept as plain text.
    icu::UnicodeString variableName;
    // Index in the text given to Parse; -1 for text from elsewhere.
    int position = -1;
    // A text node of literal text, which was never read as tags.
    bool literal = false;
    std::vector<std::shared_ptr<Node>> children;
};

} // namespace TextTagsParser
} // namespace ZRN
