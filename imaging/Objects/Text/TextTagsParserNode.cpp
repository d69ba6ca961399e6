/*
 * Walks a parsed tree depth first to gather its text and to look for D tags.
 */
#include "imaging/Objects/Text/TextTagsParserNode.h"

namespace ZRN {
namespace TextTagsParser {

icu::UnicodeString Node::CollectText() const {
    icu::UnicodeString out;
    CollectText(out);
    return out;
}

void Node::CollectText(icu::UnicodeString& out) const {
    if (kind == KindText)
        out.append(text);
    else if (kind == KindLineBreak)
        out.append(char16_t(0x0A));
    for (const std::shared_ptr<Node>& child : children)
        child->CollectText(out);
}

bool Node::ContainsVariable() const {
    if (IsTag(u"D"))
        return true;
    for (const std::shared_ptr<Node>& child : children)
        if (child->ContainsVariable())
            return true;
    return false;
}

bool Node::ContainsFilledVariable() const {
    // The text of the whole subtree counts, including that of nested D tags and line breaks, so a
    // D tag with an empty value is not filled.
    if (IsTag(u"D"))
        return !CollectText().isEmpty();
    for (const std::shared_ptr<Node>& child : children)
        if (child->ContainsFilledVariable())
            return true;
    return false;
}

} // namespace TextTagsParser
} // namespace ZRN
