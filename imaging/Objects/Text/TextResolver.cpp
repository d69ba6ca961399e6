/*
 * Turns paragraphs whose text contains inline tags into paragraphs of styled ranges and spans. For
 * each paragraph the source text is collected with a map from text position to style, then parsed
 * into a node tree that resolveNode walks. Opening and closing tags mostly edit currentStyle and
 * the bits of mask, and applyParameters lays the masked values over the source style when text is
 * appended to currentLine. Other tags add spans to the line or set flags on the line or on
 * targetFrame. Tag state outlives a paragraph, so paragraphs must be resolved in order after one
 * reset().
 */
#include "imaging/Objects/Text/TextResolver.h"

#include "common/Log/Log.h"
#include "common/String/String.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/Text/ITextResolveContext.h"
#include "imaging/Objects/Text/JustificationProcessor.h"
#include "imaging/Objects/Text/SymbolSpan.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextServiceSpan.h"
#include "imaging/Objects/Text/TextTagsParser.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/lexical_cast.hpp>

#include <unicode/uchar.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cerrno>

namespace ZRN {

namespace {

using US = icu::UnicodeString;
using M = TextStyleParametersMask;

std::string utf8(const US& text) { return CommonUtils::String::UTF16ToUTF8(text); }

US trimmed(US text) {
    text.trim();
    return text;
}

// A tag number: a decimal that converts, is finite and not too large.
enum class NumberResult { Ok, NoNumber, OutOfRange };

// Fills error only for NoNumber, and in that case leaves value untouched, because the conversion
// throws before the assignment. With OutOfRange the rejected number has already been written to
// value.
NumberResult toNumber(const US& text, float& value, std::string& error) {
    std::string s = utf8(text);
    try {
        value = boost::lexical_cast<float>(s);
    } catch (const boost::bad_lexical_cast& e) {
        error = e.what();
        return NumberResult::NoNumber;
    }
    // lexical_cast also accepts words such as "inf" and "nan", so a successful conversion does not
    // yet mean a usable number.
    if (!std::isfinite(value) || std::fabs(value) > TextResolver::MaxTagNumber)
        return NumberResult::OutOfRange;
    return NumberResult::Ok;
}

// Blank text counts as 0 rather than as an error, so a tag without a parameter reads as zero.
// Callers for which zero is invalid, such as the S tag, have to check for it themselves.
float numberOrThrow(const US& text) {
    US t = trimmed(text);
    if (t.isEmpty())
        return 0;
    float value = 0;
    std::string error;
    switch (toNumber(t, value, error)) {
    case NumberResult::Ok: return value;
    case NumberResult::NoNumber: VYT_THROW("%s", error.c_str());
    default: VYT_THROW("Number out of range in text tag [%s]", utf8(t).c_str());
    }
}

} // namespace

TextResolver::TextResolver(ITextResolveContext* context) : context(context) {
    TextTagsParser::Parser::TagNames();
}

// Runs once per Resolve or ResolveReplace, not per paragraph, so what ClearOnBreak leaves in mask
// passes from one paragraph to the next. The font name cache also lasts for just one such call.
void TextResolver::reset() {
    currentParagraph.reset();
    currentLine.reset();
    styleMap.clear();
    currentStyle.Reset();
    tagStyle.Reset();
    mask.Clear();
    m_fontNames.clear();
}

// Builds a new div and leaves the source as it is. targetFrame is set only while the paragraphs
// are resolved, because the RJ and WB tags write their flags through it. Justification comes last,
// as it needs the complete set of children.
std::shared_ptr<TextDiv> TextResolver::Resolve(const TextDiv& source, bool justify) {
    VYT_TRY {
        reset();
        std::shared_ptr<TextDiv> target = TextDiv::Create();
        target->SetHorizontalAlignment(source.GetHorizontalAlignment());
        target->SetVerticalAlign(source.GetVerticalAlign());
        target->SetJustifyWidth(source.GetJustifyWidth());
        target->SetJustifyHeight(source.GetJustifyHeight());
        target->SetUsesJustifyWidth(source.UsesJustifyWidth());
        targetFrame = target.get();
        for (const std::shared_ptr<TextParagraph>& paragraph : source.GetChildren())
            target->AddChild(resolveParagraph(*paragraph));
        targetFrame = nullptr;
        if (justify)
            JustificationProcessor().ProcessDiv(*target);
        return target;
    }
    VYT_CATCH
}

// The new paragraphs are gathered in a separate vector and swapped in after the loop, so the
// children being iterated stay in place until the last one is resolved. RJ and WB tags act on the
// frame itself while this runs.
void TextResolver::ResolveReplace(TextDiv& frame, bool justify) {
    VYT_TRY {
        reset();
        targetFrame = &frame;
        std::vector<std::shared_ptr<TextParagraph>> resolved;
        for (const std::shared_ptr<TextParagraph>& paragraph : frame.GetChildren())
            resolved.push_back(resolveParagraph(*paragraph));
        targetFrame = nullptr;
        frame.SetChildren(resolved);
        if (justify)
            JustificationProcessor().ProcessDiv(frame);
    }
    VYT_CATCH
}

// currentParagraph and currentLine must exist before the tree is walked, since tags and text
// append straight to them. The first line is made up front and later ones by newLine(); lines that
// count as empty are removed at the end.
std::shared_ptr<TextParagraph> TextResolver::resolveParagraph(const TextParagraph& source) {
    currentParagraph = TextParagraph::Create();
    currentParagraph->SetHorizontalAlignment(source.GetHorizontalAlignment());
    currentLine = TextLine::Create();
    currentParagraph->AddChild(currentLine);

    US text;
    std::vector<std::pair<int, int>> literal;
    source.CollectText(text, styleMap, &literal);
    TextTagsParser::Parser parser(context);
    std::shared_ptr<Node> root = parser.Parse(text, literal);

    // A paragraph start is treated like a line break, so styles still open from the previous
    // paragraph go through the same filter as those crossing a BR tag.
    carryStyleOverBreak();
    resolveNode(*root);
    std::shared_ptr<TextParagraph> result = currentParagraph;
    if (!result)
        VYT_THROW("Can't resolve paragraph");
    result->RemoveEmptyLines();
    currentLine.reset();
    currentParagraph.reset();
    return result;
}

// Rebuilds currentStyle from defaults plus the values whose bits survive ClearOnBreak, so
// leftovers without a bit are dropped. A missing font is allowed here because the fresh style may
// have neither a font nor a family to look one up by.
void TextResolver::carryStyleOverBreak() {
    mask.ClearOnBreak();
    TextStyleParameters fresh;
    applyParameters(fresh, currentStyle, mask, true);
    currentStyle = fresh;
}

void TextResolver::resolveNode(const Node& node) {
    switch (node.kind) {
    case Node::KindText: resolveText(node); break;
    case Node::KindLineBreak: newLine(); break;
    case Node::KindTag: resolveTag(node); break;
    default:
        for (const std::shared_ptr<Node>& child : node.children)
            resolveNode(*child);
    }
}

void TextResolver::newLine() {
    currentLine = TextLine::Create();
    currentParagraph->AddChild(currentLine);
    carryStyleOverBreak();
}

// Returns the style of the last map entry at or before position. With entries at 0, 5 and 12,
// position 7 finds 12 with upper_bound and steps back to 5. A default entry is added at 0 when
// none exists, so there is always an entry to step back to.
const TextStyleParameters& TextResolver::getParametersInPos(int position) {
    auto zero = styleMap.find(0);
    if (zero == styleMap.end())
        zero = styleMap.emplace(0, TextStyleParameters()).first;
    if (position <= 0)
        return zero->second;
    auto after = styleMap.upper_bound(position);
    return std::prev(after)->second;
}

// Works on a copy, so the style map keeps the source styles. The call is not free of side effects:
// applyParameters uses up a pending kerning.
TextStyleParameters TextResolver::styleAtTag(const Node& node) {
    TextStyleParameters style = getParametersInPos(node.position);
    applyParameters(style, currentStyle, mask, false);
    return style;
}

// Cuts the text wherever the source style changes and appends each piece with the open tags laid
// over its own style. Empty text at a known position adds nothing.
void TextResolver::resolveText(const Node& node) {
    if (node.position < 0) {
        // A negative position has no entry in styleMap, so the text takes tagStyle, which the
        // enclosing D or image tag left behind. The open tags are merged into tagStyle itself, not
        // into a copy.
        applyParameters(tagStyle, currentStyle, mask, false);
        appendRanges(node.text, tagStyle, false);
        return;
    }
    const int p = node.position;
    const int n = node.text.length();
    // Called for its side effect: it guarantees an entry at 0, without which std::prev below could
    // step before the start of the map.
    getParametersInPos(0);
    auto entry = std::prev(styleMap.upper_bound(p));
    // For text at 10 of length 8 and entries at 0, 12 and 20, the pieces are [0, 2) in the style
    // from 0 and [2, 8) in the style from 12; the entry at 20 lies past the end at 18 and stops
    // the loop.
    while (entry != styleMap.end() && entry->first < p + n) {
        auto next = std::next(entry);
        int start = std::max(0, entry->first - p);
        int end = (next != styleMap.end() && next->first < p + n) ? next->first - p : n;
        if (end > start) {
            TextStyleParameters style = entry->second;
            applyParameters(style, currentStyle, mask, false);
            appendRanges(US(node.text, start, end - start), style, node.literal);
        }
        entry = next;
    }
}

// Empty text still adds a range; the TM and LC tags use this to place a style on the line without
// showing anything. The range is not measured here.
void TextResolver::appendRange(const US& text, const TextStyleParameters& style, bool literal) {
    std::shared_ptr<TextRange> range = TextRange::Create();
    range->SetText(text);
    range->GetStyleParameters() = style;
    range->SetLiteral(literal);
    currentLine->AddChild(range);
}

// Outside a printable context small capitals are split here into separate ranges; "Ab c" gives
// "A", "B" reduced, " " and "C" reduced. In a printable context the range stays in one piece with
// smallCaps set, which TextRange measures through SplitSmallCapitals. The small capitals split
// takes precedence over allCaps.
void TextResolver::appendRanges(const US& text, const TextStyleParameters& style, bool literal) {
    if (style.smallCaps && !context->IsPrintable()) {
        int start = 0;
        while (start < text.length()) {
            // The test is made per UTF-16 unit, so spaces, digits and surrogates count as not
            // lower-case and stay at full size.
            bool lower = u_islower(text.charAt(start));
            int end = start + 1;
            while (end < text.length() && bool(u_islower(text.charAt(end))) == lower)
                ++end;
            US run(text, start, end - start);
            if (lower) {
                // The reduction goes into a copy, so the next run starts from the full size again:
                // size 10 with factor 0.7 gives 7 for this run alone.
                TextStyleParameters small = style;
                small.fontSize *= style.smallCapsFactor;
                appendRange(run.toUpper(), small, literal);
            } else {
                appendRange(run, style, literal);
            }
            start = end;
        }
    } else if (style.allCaps) {
        US upper(text);
        appendRange(upper.toUpper(), style, literal);
    } else {
        appendRange(text, style, literal);
    }
}

// The key holds all five arguments because each may change the answer. Empty answers are stored
// too, so a failed lookup is not repeated for later text.
std::string TextResolver::fontNameFor(const std::string& family, bool italic, bool bold, bool mayIgnoreItalic,
                                      bool mayIgnoreBold) {
    auto key = std::make_tuple(family, italic, bold, mayIgnoreItalic, mayIgnoreBold);
    auto found = m_fontNames.find(key);
    if (found != m_fontNames.end())
        return found->second;
    std::string answer = context->GetFontName(family, italic, bold, mayIgnoreItalic, mayIgnoreBold);
    m_fontNames.emplace(key, answer);
    return answer;
}

// Lays the masked values of current over target, then finds a font to match the resulting family,
// bold and italic. Both current and mask may be changed. Without a family name or a font it
// throws, unless noFontAllowed; errors raised during the lookup itself are absorbed.
void TextResolver::applyParameters(TextStyleParameters& target, TextStyleParameters& current,
                                   TextStyleParametersMask& mask, bool noFontAllowed) {
    target.ApplyMasked(current, mask);
    // Kerning works once: after the first style that receives it, the bit and the value are
    // cleared. Of several pieces of one text, just the first is kerned.
    if (mask[M::Kerning]) {
        mask.Set(M::Kerning, false);
        current.kerning = 0;
    }
    std::string wish;
    if (mask[M::Family])
        wish = !target.family.empty() ? target.family : target.familyHint;
    if (wish.empty())
        wish = target.initialFamily;
    // Reached when no tag family, hint or initial family gives a name; the font already in the
    // style is then the last source for one.
    if (wish.empty()) {
        if (!target.font) {
            if (noFontAllowed)
                return;
            VYT_THROW("Null font in paramaters");
        }
        wish = target.font->GetFamilyName();
    }
    if (wish.empty())
        return;
    try {
        // Keeps the present font when family, weight and slant already agree, which saves the
        // lookup. Family names are compared without regard to case.
        if (target.font && boost::iequals(target.font->GetFamilyName(), wish) &&
            target.font->IsBold() == target.bold && target.font->IsItalic() == target.italic)
            return;
        // A bold or italic setting that came from a tag must be honoured, while one merely
        // inherited from the source may be ignored by the lookup; hence the negated flags in the
        // call.
        const bool italicSet = mask[M::Italic];
        const bool boldSet = mask[M::Bold];
        std::string answer = fontNameFor(wish, target.italic, target.bold, !italicSet, !boldSet);
        if (answer.empty()) {
            LOG_TRACE("Can't resolve Font fam=[%s] i=%i(%i) b=%i(%i) try original fam [%s]", wish.c_str(),
                      int(target.italic), int(italicSet), int(target.bold), int(boldSet),
                      target.initialFamily.c_str());
            // The second attempt uses the initial family, so an unknown family in a tag falls back
            // to the text's earlier one. The answer may be empty again, and the font may then end
            // up null.
            answer = fontNameFor(target.initialFamily, target.italic, target.bold, !italicSet, !boldSet);
        }
        std::shared_ptr<FontManager> fonts = context->GetFontManager();
        target.font = fonts ? fonts->GetFontByID(answer) : std::shared_ptr<Font>();
        target.familyHint.clear();
        if (!target.font) {
            LOG_TRACE("Can't resolve Font fam=[%s] i=%i b=%i id=[%s]", wish.c_str(), int(target.italic),
                      int(target.bold), answer.c_str());
        } else if (target.initialFamily.empty()) {
            // The first font found fixes the initial family, bold and italic. Later calls leave
            // them alone, so a closed family tag has something to return to.
            target.initialFamily = wish;
            target.initialBold = target.bold;
            target.initialItalic = target.italic;
        }
    } catch (...) {
        // A failed lookup does not stop the resolution. The wanted family is kept as a hint, which
        // a later call with the family bit set uses when the family name is empty.
        target.familyHint = wish;
    }
}

// Tag parameters are the collected text of the first child, so a parameter that itself contains
// nodes is flattened; a tag without children gives empty text.
US TextResolver::parameterText(const Node& node) {
    return node.children.empty() ? US() : node.children.front()->CollectText();
}

float TextResolver::parseFloatTagParameter(const Node& node) {
    return numberOrThrow(parameterText(node));
}

// The parameter names a variable whose value becomes a symbol span. When variables are not being
// resolved, the name is also kept in the style's pendingText.
void TextResolver::resolveImage(const Node& node) {
    US name = trimmed(parameterText(node));
    // A node without a source position keeps the tagStyle set by an enclosing tag, since there is
    // no place in styleMap to look up.
    if (node.position >= 0)
        tagStyle = styleAtTag(node);
    if (!context->ResolveVariables())
        tagStyle.pendingText = name;
    US value = context->GetVariableValue(name);
    std::shared_ptr<SymbolSpan> span = SymbolSpan::Create(CommonUtils::String::ToWString(value), 0);
    span->GetStyleParameters() = tagStyle;
    currentLine->AddChild(span);
}

// Reads an optional ":position:thickness". For ":-1:0.5" the leading colon is removed, the next
// one is found at index 2, and the parts are "-1" and "0.5". Without a leading colon the underline
// keeps neither a position nor a thickness of its own.
void TextResolver::resolveUnderline(const Node& node) {
    currentStyle.underline = true;
    currentStyle.hasUnderlinePosition = false;
    currentStyle.hasUnderlineThickness = false;
    mask.Set(M::Underline);
    US parameter = parameterText(node);
    if (!parameter.startsWith(US(u":")))
        return;
    US rest(parameter, 1);
    int colon = rest.indexOf(u':');
    US position = colon < 0 ? rest : US(rest, 0, colon);
    float value = 0;
    std::string error;
    // A part that is present is marked as given even when it does not convert; the number stored
    // earlier then stands. Unlike numberOrThrow, this path raises no error for bad text.
    currentStyle.hasUnderlinePosition = true;
    if (toNumber(trimmed(position), value, error) == NumberResult::Ok)
        currentStyle.underlinePosition = value;
    if (colon >= 0) {
        currentStyle.hasUnderlineThickness = true;
        if (toNumber(trimmed(US(rest, colon + 1)), value, error) == NumberResult::Ok)
            currentStyle.underlineThickness = value;
    }
}

// One tag with three forms: empty turns on small capitals without setting the factor bit, ":name"
// sets the fill colour, and a number sets small capitals with a factor in percent. What follows a
// further colon is ignored, so ":Red:50" looks up "Red".
void TextResolver::resolveSmallCapsOrColor(const Node& node) {
    US parameter = trimmed(parameterText(node));
    if (parameter.isEmpty()) {
        currentStyle.smallCaps = true;
        mask.Set(M::SmallCaps);
        return;
    }
    if (parameter.charAt(0) == u':') {
        US name(parameter, 1);
        int colon = name.indexOf(u':');
        if (colon >= 0)
            name.truncate(colon);
        currentStyle.pathStyle.fillColor = context->GetColorByName(utf8(trimmed(name)));
        mask.Set(M::FillColor);
        return;
    }
    int colon = parameter.indexOf(u':');
    if (colon >= 0)
        parameter.truncate(colon);
    // 70 gives a factor of 0.7. Zero or a negative number leaves style and mask unchanged, while
    // text that is not a number throws.
    float n = numberOrThrow(parameter);
    if (n > 0) {
        currentStyle.smallCaps = true;
        currentStyle.smallCapsFactor = n / 100;
        mask.Set(M::SmallCaps);
        mask.Set(M::SmallCapsFactor);
    }
}

// Reads picas, a separator and points, and returns points at 12 to the pica: "3p6" gives 3 * 12 +
// 6 = 42, "2.5" gives 30 and "p6" gives 6.
float TextResolver::tabLength(const Node& node) {
    static const US numeric(u"1234567890.-");
    US parameter = trimmed(parameterText(node));
    int cut = 0;
    while (cut < parameter.length() && numeric.indexOf(parameter.charAt(cut)) >= 0)
        ++cut;
    float picas = numberOrThrow(US(parameter, 0, cut));
    // Skips the unit that ended the first number and then whatever else is not numeric. The second
    // number runs to the end of the text, so trailing letters after it make the conversion throw.
    int rest = cut + 1;
    while (rest < parameter.length() && numeric.indexOf(parameter.charAt(rest)) < 0)
        ++rest;
    float points = rest < parameter.length() ? numberOrThrow(US(parameter, rest)) : 0;
    return picas * 12 + points;
}

// Dispatches on the exact tag name. Closing tags differ: /B, /I and /N keep their bit set with a
// false value, which overrides the source style, while tags such as /S, /U and /W clear the bit so
// that the source style shows again.
void TextResolver::resolveTag(const Node& node) {
    const US& name = node.text;
    auto is = [&](const char16_t* n) { return name == US(n); };

    // The first child is the condition and holds when its text is not empty; the second is then
    // resolved, otherwise the third, if there is one.
    if (is(u"IF")) {
        if (node.children.size() < 2)
            return;
        if (!node.children[0]->CollectText().isEmpty())
            resolveNode(*node.children[1]);
        else if (node.children.size() > 2)
            resolveNode(*node.children[2]);
    } else if (is(u"B")) {
        if (node.children.empty()) {
            currentStyle.bold = true;
            mask.Set(M::Bold);
            return;
        }
        // With children, B joins items: the first child is the separator and the rest are the
        // items. Empty items, and items whose variables are all unfilled, are skipped without
        // leaving a separator, so ", " with "a", "" and "b" gives "a, b".
        bool first = true;
        for (size_t i = 1; i < node.children.size(); ++i) {
            const Node& item = *node.children[i];
            if (item.CollectText().isEmpty())
                continue;
            if (item.ContainsVariable() && !item.ContainsFilledVariable())
                continue;
            if (!first)
                resolveNode(*node.children[0]);
            resolveNode(item);
            first = false;
        }
    } else if (is(u"/B")) {
        currentStyle.bold = false;
        mask.Set(M::Bold);
    } else if (is(u"I") || is(u"/I")) {
        currentStyle.italic = is(u"I");
        mask.Set(M::Italic);
    } else if (is(u"D")) {
        // The style is taken at the tag because the children may hold text without a source
        // position, which resolveText sets in tagStyle. A nested tag without a position inherits
        // the outer one's style.
        if (node.position >= 0)
            tagStyle = styleAtTag(node);
        if (!context->ResolveVariables() && !node.variableName.isEmpty())
            tagStyle.pendingText = node.variableName;
        for (const std::shared_ptr<Node>& child : node.children)
            resolveNode(*child);
    } else if (is(u"IM") || is(u"CIM")) {
        resolveImage(node);
    } else if (is(u"CMYK")) {
        // Missing components stay 0 and children beyond the fourth are ignored.
        float values[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < node.children.size() && i < 4; ++i)
            values[i] = numberOrThrow(node.children[i]->CollectText());
        std::shared_ptr<ColorManager> colors = context->GetColorManager();
        if (!colors)
            VYT_THROW("Null color manager");
        currentStyle.pathStyle.fillColor = ColorInstance(colors->GetColorSpace("DeviceCMYK"), values);
        mask.Set(M::FillColor);
    } else if (is(u"BR") || is(u"BR/")) {
        newLine();
    } else if (is(u"S")) {
        float size = parseFloatTagParameter(node);
        // An empty parameter arrives here as 0, so a size tag without a number is rejected along
        // with negative sizes.
        if (!(size > 0))
            VYT_THROW("Invalid font size value %f", size);
        currentStyle.fontSize = size;
        mask.Set(M::FontSize);
    } else if (is(u"/S")) {
        mask.Set(M::FontSize, false);
    } else if (is(u"F")) {
        currentStyle.family = utf8(trimmed(parameterText(node)));
        mask.Set(M::Family);
    } else if (is(u"/F")) {
        // The family bit stays set with an empty name, which sends applyParameters on to the hint
        // and then to the initial family.
        currentStyle.family.clear();
        mask.Set(M::Family);
    } else if (is(u"U")) {
        resolveUnderline(node);
    } else if (is(u"/U")) {
        mask.Set(M::Underline, false);
    } else if (is(u"A")) {
        currentStyle.allCaps = true;
        mask.Set(M::AllCaps);
    } else if (is(u"/A")) {
        mask.Set(M::AllCaps, false);
    } else if (is(u"C")) {
        resolveSmallCapsOrColor(node);
    } else if (is(u"/C")) {
        mask.Set(M::SmallCaps, false);
        mask.Set(M::SmallCapsFactor, false);
    } else if (is(u"N") || is(u"/N")) {
        currentStyle.hidden = is(u"N");
        mask.Set(M::Hidden);
    } else if (is(u"T")) {
        currentStyle.letterSpacing = parseFloatTagParameter(node) / 200;
        mask.Set(M::LetterSpacing);
    } else if (is(u"WS")) {
        currentStyle.wordSpacing = parseFloatTagParameter(node) / 200;
        mask.Set(M::WordSpacing);
    } else if (is(u"K")) {
        currentStyle.kerning = parseFloatTagParameter(node) / 200;
        mask.Set(M::Kerning);
    } else if (is(u"W")) {
        currentStyle.horizontalScale = parseFloatTagParameter(node) / 100;
        mask.Set(M::HorizontalScale);
    } else if (is(u"/W")) {
        mask.Set(M::HorizontalScale, false);
    } else if (is(u"X")) {
        float value = parseFloatTagParameter(node);
        mask.Set(M::AscentShift);
        currentLine->AddChild(TextServiceSpan::Create(TextServiceSpan::KindShift, value));
    } else if (is(u"L")) {
        float value = parseFloatTagParameter(node);
        TextStyleParameters style = styleAtTag(node);
        mask.Set(M::AscentShift);
        mask.Set(M::ReservedShift);
        // The shift is a percentage of the font size in force at the tag, with the sign reversed:
        // 50 at size 10 gives -5.
        currentLine->AddChild(
            TextServiceSpan::Create(TextServiceSpan::KindSizeShift, -(style.fontSize * value / 100)));
    } else if (is(u"J")) {
        currentLine->AddChild(TextServiceSpan::Create(TextServiceSpan::KindFill, 0));
    } else if (is(u"LC")) {
        US parameter = parameterText(node);
        std::shared_ptr<TextServiceSpan> fill = TextServiceSpan::Create(TextServiceSpan::KindFill, 0);
        // The fill character is the second unit of a two-unit parameter. An empty range goes in
        // front of the fill to put the style at the tag on the line; other parameters give a fill
        // without a character.
        if (parameter.length() == 2 && parameter.charAt(1) != u' ') {
            appendRange(US(), styleAtTag(node), false);
            fill->SetFillChar(parameter.charAt(1));
        }
        currentLine->AddChild(fill);
    } else if (is(u"TB")) {
        currentStyle.tabPosition = tabLength(node);
        currentStyle.hasTab = true;
        mask.Set(M::Tab);
    } else if (is(u"TM")) {
        US parameter = parameterText(node);
        if (parameter.isEmpty() || !(parameter.charAt(0) >= u'0' && parameter.charAt(0) <= u'9'))
            return;
        int digit = parameter.charAt(0) - u'0';
        // A lone digit sets a mark. The bit is set before styleAtTag runs, so the empty range
        // added here carries the mark in its style.
        if (parameter.length() == 1) {
            currentStyle.markId = digit;
            mask.Set(M::MarkId);
            appendRange(US(), styleAtTag(node), false);
            return;
        }
        // A digit followed by l or r, in either case, aligns to that mark: "3R" aligns right to
        // mark 3. Another second character changes nothing.
        char16_t side = u_tolower(parameter.charAt(1));
        if (side == u'l') {
            currentStyle.alignLeftToMark = digit;
            mask.Set(M::AlignLeftToMark);
        } else if (side == u'r') {
            currentStyle.alignRightToMark = digit;
            mask.Set(M::AlignRightToMark);
        }
    } else if (is(u"LJ")) {
        // This flag and those up to LW belong to the line open at the tag, so a line break before
        // or after the tag decides which line they affect.
        currentLine->SetJustifyByLetters(true);
    } else if (is(u"WJ")) {
        currentLine->SetJustifyByScale(true);
    } else if (is(u"HJ")) {
        currentLine->SetSpreadAbove(true);
    } else if (is(u"WL")) {
        currentLine->SetWrapToWidth(true);
    } else if (is(u"LW")) {
        currentLine->SetJustifyByWords(true);
    } else if (is(u"RJ")) {
        // Set on the whole div, whichever paragraph holds the tag.
        targetFrame->SetSpreadAllButFirst(true);
    } else if (is(u"WB")) {
        targetFrame->SetWrapAll(true);
    } else if (is(u"R")) {
        // The style is discarded, but the call still consumes a pending kerning and throws when
        // there is no family or font to work from.
        styleAtTag(node);
    } else {
        // Names not matched above are read as colour numbers, cut at a colon: "12:5" selects
        // colour 12. Names containing anything but digits are ignored without an error.
        bool closing = name.startsWith(US(u"/"));
        US digits(name, closing ? 1 : 0);
        int colon = digits.indexOf(u':');
        if (colon >= 0)
            digits.truncate(colon);
        if (digits.isEmpty())
            return;
        for (int i = 0; i < digits.length(); ++i)
            if (digits.charAt(i) < u'0' || digits.charAt(i) > u'9')
                return;
        if (closing) {
            // The number of a closing tag is not compared with the one that was opened; "/7" ends
            // whatever fill colour is set.
            mask.Set(M::FillColor, false);
            return;
        }
        // strtol reports overflow through errno but does not clear it on success, so an old value
        // would be mistaken for a failure.
        errno = 0;
        std::string text = utf8(digits);
        long index = std::strtol(text.c_str(), nullptr, 10);
        // Both tests are needed: where long is wider than int, a number can fit long and still not
        // fit the int passed on; where they are equally wide, only ERANGE reveals the overflow.
        if (errno == ERANGE || index > INT_MAX)
            return;
        currentStyle.pathStyle.fillColor = context->GetColorByIndex(static_cast<int>(index));
        mask.Set(M::FillColor);
    }
}

} // namespace ZRN
