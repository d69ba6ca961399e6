#pragma once

#include "common/Exception.h"
#include "imaging/Objects/Text/TextTagsParserNode.h"

#include <unicode/unistr.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace ZRN {

class ITextResolveContext;

namespace TextTagsParser {

// Turns tagged text ('Total: {B}{D amount}{/B}') into a node tree. Tags get
// no meaning here beyond their syntax; unknown or malformed tags stay text,
// joined with the text around them into one node. Work is linear in the
// text: closers are found through tables built once per scanned string,
// nested parts are windows of it, and a rejected tag is never parsed before
// rejection.
class Parser {
public:
    // Raised through ParseTag's own catch, so that the whole parse fails:
    // too deep, too much variable text, or a variable reaching itself.
    class LimitError : public CommonUtils::Exception {
    public:
        using CommonUtils::Exception::Exception;
    };

    static constexpr int MaxDepth = 64;
    static constexpr size_t MaxVariableChars = 1000000;

    explicit Parser(ITextResolveContext* context);

    // The stretches [start, end) of `literal`, ascending, become literal text
    // nodes; tags are read only in the text between them.
    std::shared_ptr<Node> Parse(const icu::UnicodeString& text,
                                const std::vector<std::pair<int, int>>& literal = {});
    std::shared_ptr<Node> ParseSubString(const icu::UnicodeString& text, bool track);
    // The text between two delimiters; true when it is a tag and was added
    // to the current node.
    bool ParseTag(const icu::UnicodeString& tagText, bool track);

    // The 44 tag names, filled once.
    static const std::vector<icu::UnicodeString>& TagNames();

private:
    struct Scan;

    // The characters [from, to) of the scanned text; positions are the
    // base offset plus indices into that text.
    std::shared_ptr<Node> parseWindow(const Scan& scan, int from, int to, bool track);
    bool parseTagIn(const Scan& scan, int from, int to, bool track);
    bool parseTagBody(const Scan& scan, int from, int to, bool track);
    void addText(const icu::UnicodeString& text, int from, int to, bool track);
    void addTextNode(const icu::UnicodeString& text, int from, int to, bool track);
    void addChild(const std::shared_ptr<Node>& node);
    std::shared_ptr<Node> parsePart(const Scan& scan, int from, int to, bool track);

    ITextResolveContext* context;
    std::shared_ptr<Node> currentNode;
    int baseOffset = 0;
    bool noScript = false;

    int m_depth = 0;
    size_t m_variableChars = 0;
    std::vector<icu::UnicodeString> m_expanding;
};

} // namespace TextTagsParser
} // namespace ZRN
