#pragma once

#include "imaging/Objects/Text/TextStyleParameters.h"
#include "imaging/Objects/Text/TextStyleParametersMask.h"

#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace ZRN {

class ITextResolveContext;
class TextDiv;
class TextLine;
class TextParagraph;

namespace TextTagsParser {
class Node;
}

// Turns frames whose text carries inline tags into frames of styled ranges:
// fonts, sizes, colours, variables, small capitals, service spans and line
// switches. One resolver serves a series of frames; each call starts afresh.
class TextResolver {
public:
    // Numbers in tags beyond this magnitude are refused.
    static constexpr float MaxTagNumber = 100000.0f;

    explicit TextResolver(ITextResolveContext* context);

    // A new frame; `source` stays as it is. With `justify` the new frame is
    // justified.
    std::shared_ptr<TextDiv> Resolve(const TextDiv& source, bool justify);
    // Replaces the frame's paragraphs by their resolved forms.
    void ResolveReplace(TextDiv& frame, bool justify);

private:
    using Node = TextTagsParser::Node;

    void reset();
    std::shared_ptr<TextParagraph> resolveParagraph(const TextParagraph& source);
    void resolveNode(const Node& node);
    void newLine();
    void carryStyleOverBreak();
    const TextStyleParameters& getParametersInPos(int position);
    TextStyleParameters styleAtTag(const Node& node);
    void resolveText(const Node& node);
    void appendRanges(const icu::UnicodeString& text, const TextStyleParameters& style, bool literal);
    void appendRange(const icu::UnicodeString& text, const TextStyleParameters& style, bool literal);
    void applyParameters(TextStyleParameters& target, TextStyleParameters& current, TextStyleParametersMask& mask,
                         bool noFontAllowed);
    std::string fontNameFor(const std::string& family, bool italic, bool bold, bool mayIgnoreItalic,
                            bool mayIgnoreBold);
    static icu::UnicodeString parameterText(const Node& node);
    float parseFloatTagParameter(const Node& node);
    void resolveTag(const Node& node);
    void resolveImage(const Node& node);
    void resolveUnderline(const Node& node);
    void resolveSmallCapsOrColor(const Node& node);
    float tabLength(const Node& node);

    ITextResolveContext* context;
    TextDiv* targetFrame = nullptr;
    std::shared_ptr<TextParagraph> currentParagraph;
    std::shared_ptr<TextLine> currentLine;
    std::map<int, TextStyleParameters> styleMap;
    TextStyleParameters currentStyle;
    TextStyleParameters tagStyle;
    TextStyleParametersMask mask;
    // Answers of the context per request within one call: the context is
    // asked once per distinct wish.
    std::map<std::tuple<std::string, bool, bool, bool, bool>, std::string> m_fontNames;
};

} // namespace ZRN
