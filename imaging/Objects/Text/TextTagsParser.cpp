/*
 * Turns tagged text into a tree of nodes by recursive descent over windows of a scanned string.
 * parseWindow sends plain stretches to addText and closed openers to parseTagIn; parseTagBody
 * reads the name, adds the tag node and calls parsePart, which comes back to parseWindow for
 * nested parts. The current node is the shared state: new nodes land in it, and guards put it back
 * on leaving a window or a tag. When a tag method returns false, nothing stays behind and the
 * opener becomes text. Variable values are scanned separately but count towards the same limits.
 */
#include "imaging/Objects/Text/TextTagsParser.h"

#include "common/Log/Log.h"
#include "common/String/String.h"
#include "imaging/Objects/Text/ITextResolveContext.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <set>

namespace ZRN {
namespace TextTagsParser {

namespace {

using US = icu::UnicodeString;

// Tags that become a node without children; what follows the name is dropped, so {BR x} parses
// like {BR}. B is listed too, but parseTagBody takes it earlier because it may carry parts.
const std::set<US>& noParameterTags() {
    static const std::set<US> names{u"B", u"/B", u"I", u"/I", u"/C", u"/U", u"A", u"/A", u"N", u"/N", u"/S",
                                    u"/F", u"/W", u"LJ", u"WJ", u"HJ", u"RJ", u"WL", u"WB", u"BR", u"BR/", u"LW"};
    return names;
}

const std::set<US>& parameterTags() {
    static const std::set<US> names{u"F", u"S", u"T", u"K", u"L", u"W", u"J", u"C", u"X",
                                    u"TB", u"U", u"IM", u"CIM", u"WS", u"LC", u"TM", u"R"};
    return names;
}

bool isOpener(char16_t c) { return c == u'{' || c == u'<'; }
char16_t closerOf(char16_t c) { return c == u'{' ? u'}' : u'>'; }
bool isSpace(char16_t c) { return u_isUWhiteSpace(c); }

// A name longer than any known one is either a colour index or rejected.
constexpr int LongestName = 9;

// Accepts 12 and /12 but not a lone slash or -5. The comparison with 9 shuts out digits of other
// scripts, which u_isdigit takes too.
bool allDigits(const US& name) {
    int start = name.startsWith(US(u"/")) ? 1 : 0;
    if (name.length() <= start)
        return false;
    for (int i = start; i < name.length(); ++i)
        if (!u_isdigit(name.charAt(i)) || name.charAt(i) > u'9')
            return false;
    return true;
}

// Keeps a member at its value for the life of a scope.
template <class T>
struct Restore {
    T& slot;
    T saved;
    explicit Restore(T& slot) : slot(slot), saved(slot) {}
    ~Restore() { slot = saved; }
};

} // namespace

// Per scanned string: where the closer of the opener at each index is, and
// where the next '(' and component separators are; built right to left.
struct Parser::Scan {
    explicit Scan(const US& text) : text(text) {
        int n = text.length();
        toBrace.assign(n + 1, -1);
        toAngle.assign(n + 1, -1);
        nextParen.assign(n + 1, -1);
        nextSep.assign(n + 1, -1);
        nextEnd.assign(n + 1, -1);
        // Right to left, because an entry is made from entries further right in both tables. The
        // extra entry at n stays -1, so s + 1 and inner + 1 are valid indices.
        for (int s = n - 1; s >= 0; --s) {
            char16_t c = text.charAt(s);
            nextParen[s] = c == u'(' ? s : nextParen[s + 1];
            nextSep[s] = (c == u',' || c == u' ') ? s : nextSep[s + 1];
            nextEnd[s] = (c == u')' || c == u' ') ? s : nextEnd[s + 1];
            for (int which = 0; which < 2; ++which) {
                std::vector<int>& table = which == 0 ? toBrace : toAngle;
                char16_t wanted = which == 0 ? u'}' : u'>';
                if (c == wanted) {
                    table[s] = s;
                } else if (isOpener(c)) {
                    int inner = closerFrom(s + 1, closerOf(c));
                    // The pair opened here is stepped over as a whole: in {a}b} the opener at 0
                    // closes at 2, so toBrace[0] is toBrace[3], which is 4. An opener without a
                    // closer gives -1, which spreads left, so the brace in {a<b} has no closer
                    // either.
                    table[s] = inner < 0 ? -1 : table[inner + 1];
                } else {
                    table[s] = table[s + 1];
                }
            }
        }
    }
    // The closer at nesting level 0 at or after `from`, -1 when none.
    int closerFrom(int from, char16_t closer) const {
        return closer == u'}' ? toBrace[from] : toAngle[from];
    }
    // The first of `wanted` at nesting level 0 within [from, to).
    int separator(int from, int to, const char16_t* wanted) const {
        int s = from;
        while (s < to) {
            char16_t c = text.charAt(s);
            for (const char16_t* w = wanted; *w; ++w)
                if (c == *w)
                    return s;
            // Nested groups are jumped over, so in {IF a|{B x|y}|z} the separator inside B is not
            // seen. A group that does not close before `to` ends the search.
            if (isOpener(c)) {
                int closer = closerFrom(s + 1, closerOf(c));
                if (closer < 0 || closer >= to)
                    return -1;
                s = closer + 1;
            } else {
                ++s;
            }
        }
        return -1;
    }

    const US& text;
    std::vector<int> toBrace;
    std::vector<int> toAngle;
    std::vector<int> nextParen;
    std::vector<int> nextSep;
    std::vector<int> nextEnd;
};

// parseTagBody does not read this list but goes by its own branches and the two sets above, so a
// name added here alone is still rejected.
const std::vector<US>& Parser::TagNames() {
    static const std::vector<US> names{
        u"A",  u"/A", u"B",  u"/B",  u"C",        u"/C",        u"CMYK", u"D",  u"F",  u"/F", u"I",
        u"/I", u"IF", u"J",  u"K",   u"L",        u"LJ",        u"N",    u"/N", u"NOSCRIPT", u"/NOSCRIPT", u"S",
        u"/S", u"T",  u"TB", u"U",   u"/U",       u"W",         u"/W",   u"WJ", u"X",  u"HJ", u"RJ",
        u"WL", u"WB", u"IM", u"CIM", u"BR",       u"BR/",       u"LW",   u"WS", u"LC", u"TM", u"R"};
    return names;
}

Parser::Parser(ITextResolveContext* context) : context(context) {
    TagNames();
}

std::shared_ptr<Node> Parser::Parse(const US& text, const std::vector<std::pair<int, int>>& literal) {
    VYT_TRY {
        baseOffset = 0;
        m_depth = 0;
        m_variableChars = 0;
        m_expanding.clear();
        // One scan serves the whole text: nested parts are windows of it, so
        // deep nesting costs no copies of the text.
        Scan scan(text);
        const int n = text.length();
        if (literal.empty())
            return parseWindow(scan, 0, n, true);

        auto root = std::make_shared<Node>(Node::KindContainer, US(), 0);
        auto parsePlain = [&](int from, int to) {
            if (to <= from)
                return;
            std::shared_ptr<Node> part = parseWindow(scan, from, to, true);
            root->children.insert(root->children.end(), part->children.begin(), part->children.end());
        };
        int at = 0;
        for (const std::pair<int, int>& stretch : literal) {
            // Stretches are clamped to what is still unread and to the text length: with at = 4, a
            // stretch from 2 to 6 becomes 4 to 6, and one that ends before 4 becomes empty.
            const int from = std::min(std::max(stretch.first, at), n);
            const int to = std::min(std::max(stretch.second, from), n);
            parsePlain(at, from);
            if (to > from) {
                auto node = std::make_shared<Node>(Node::KindText, US(text, from, to - from), from);
                node->literal = true;
                root->children.push_back(node);
            }
            at = to;
        }
        parsePlain(at, n);
        return root;
    }
    VYT_CATCH
}

// Depth, variable total and open variables are not reset here, so a value parsed in the middle of
// a text counts towards the limits of that parse.
std::shared_ptr<Node> Parser::ParseSubString(const US& text, bool track) {
    Scan scan(text);
    return parseWindow(scan, 0, text.length(), track);
}

std::shared_ptr<Node> Parser::parseWindow(const Scan& scan, int from, int to, bool track) {
    // The guards also run when an exception leaves the window. They stand above the check because
    // it throws with the depth already raised.
    Restore<std::shared_ptr<Node>> keepNode(currentNode);
    Restore<int> keepDepth(m_depth);
    if (++m_depth > MaxDepth)
        throw LimitError("Text tags nested deeper than 64");

    auto container = std::make_shared<Node>(Node::KindContainer, US(), track ? baseOffset + from : -1);
    currentNode = container;
    const US& text = scan.text;
    const char16_t* chars = text.getBuffer();
    int c = from;
    while (c <= to) {
        int opener = c;
        while (opener < to && !isOpener(chars[opener]))
            ++opener;
        addText(text, c, opener, track);
        if (opener >= to)
            break;
        // A closer beyond the window belongs to an enclosing tag.
        int closer = scan.closerFrom(opener + 1, closerOf(chars[opener]));
        bool accepted = closer >= 0 && closer < to && parseTagIn(scan, opener + 1, closer, track);
        if (accepted) {
            c = closer + 1;
        } else {
            // Just the opener is taken as text and reading goes on right behind it, so tags inside
            // a rejected one still count: {foo {B}} gives the text "{foo ", the tag B and the text
            // "}".
            addText(text, opener, opener + 1, track);
            c = opener + 1;
        }
    }
    return container;
}

bool Parser::ParseTag(const US& tagText, bool track) {
    Scan scan(tagText);
    return parseTagIn(scan, 0, tagText.length(), track);
}

// Turns a failure of parseTagBody into a rejected tag by cutting the receiver back to its former
// number of children. The body leaves currentNode at the tag it opened, and the guard puts it
// back.
bool Parser::parseTagIn(const Scan& scan, int from, int to, bool track) {
    Restore<std::shared_ptr<Node>> keepNode(currentNode);
    std::shared_ptr<Node> receiver = currentNode;
    const size_t before = receiver->children.size();
    try {
        return parseTagBody(scan, from, to, track);
    } catch (const LimitError&) {
        // Limits pass through; otherwise a tag nested too deep would merely turn into text and
        // parsing would go on.
        throw;
    } catch (const std::exception& e) {
        LOG_ERROR("Exception: %s", e.what());
    } catch (...) {
        LOG_ERROR("Unknown exception");
    }
    // A rejected tag leaves no node behind.
    receiver->children.resize(before);
    return false;
}

void Parser::addChild(const std::shared_ptr<Node>& node) {
    currentNode->children.push_back(node);
}

void Parser::addText(const US& text, int from, int to, bool track) {
    int start = from;
    for (int i = from; i <= to; ++i) {
        bool end = i == to;
        char16_t c = end ? 0 : text.charAt(i);
        if (!end && c != 0x0A && c != 0x0D)
            continue;
        if (i > start)
            addTextNode(text, start, i, track);
        if (!end)
            addChild(std::make_shared<Node>(Node::KindLineBreak, US(), track ? baseOffset + i : -1));
        start = i + 1;
    }
}

// Text that follows text directly, such as a literal opener and the
// characters after it, joins the node before: one run of characters stays
// one node, however many delimiters it holds.
void Parser::addTextNode(const US& text, int from, int to, bool track) {
    const int position = track ? baseOffset + from : -1;
    if (!currentNode->children.empty()) {
        Node& last = *currentNode->children.back();
        // With tracking, new text must start where the last node ends: a node at 3 holding two
        // characters takes text at 5 but not at 7. Without tracking, neighbours join if the last
        // one has no position either.
        if (last.kind == Node::KindText && !last.literal &&
            (track ? last.position >= 0 && last.position + last.text.length() == position : last.position < 0)) {
            last.text.append(text, from, to - from);
            return;
        }
    }
    addChild(std::make_shared<Node>(Node::KindText, US(text, from, to - from), position));
}

// A part of the tag text at [from, to), parsed as a child of the current node.
std::shared_ptr<Node> Parser::parsePart(const Scan& scan, int from, int to, bool track) {
    if (to < from)
        to = from;
    std::shared_ptr<Node> part = parseWindow(scan, from, to, track);
    addChild(part);
    return part;
}

bool Parser::parseTagBody(const Scan& scan, int from, int to, bool track) {
    const US& text = scan.text;
    // The name; a long one that is no colour index is rejected unread.
    int nameStart = from;
    int nameEnd = from;
    char16_t first = from < to ? text.charAt(from) : 0;
    // Closing tags and colour indices start at the first character and may hold digits. Other
    // names skip leading characters that cannot belong to a name and end before a digit: F12 is
    // the name F, with 12 left as its parameter.
    if (first == u'/' || u_isdigit(first) || first == u'-') {
        nameEnd = from;
        while (nameEnd < to) {
            char16_t c = text.charAt(nameEnd);
            if (isSpace(c) || c == u':' || c == u'|' || c == u'(')
                break;
            if (nameEnd - from >= LongestName && !(u_isdigit(c) && c <= u'9'))
                return false;
            ++nameEnd;
        }
    } else {
        auto nameChar = [](char16_t c) {
            return !isSpace(c) && !u_isdigit(c) && c != u':' && c != u'|' && c != u'(' && c != u'-' && c != u'.';
        };
        while (nameStart < to && !nameChar(text.charAt(nameStart)))
            ++nameStart;
        nameEnd = nameStart;
        while (nameEnd < to && nameChar(text.charAt(nameEnd))) {
            if (nameEnd - nameStart >= LongestName)
                return false;
            ++nameEnd;
        }
    }
    if (nameEnd == nameStart)
        return false;
    US name(text, nameStart, nameEnd - nameStart);
    name.toUpper();

    // Between NOSCRIPT and /NOSCRIPT other tags are rejected and so stay text, while the two
    // themselves leave no node: {NOSCRIPT}{B}{/NOSCRIPT} gives the text {B}.
    if (noScript) {
        if (name == US(u"/NOSCRIPT")) {
            noScript = false;
            return true;
        }
        return false;
    }

    const int position = track ? baseOffset + nameStart : -1;
    auto tag = std::make_shared<Node>(Node::KindTag, name, position);

    if (name == US(u"IF")) {
        // The tag gets three children: the condition, wrapped as a D tag and parsed, and two
        // parts. {IF a|x|y} has the parts x and y. After a comma no second separator is sought, so
        // {IF a,x|y} has the part x|y and an empty one.
        int separator = scan.separator(nameEnd, to, u"|,");
        if (separator < 0)
            return false;
        addChild(tag);
        currentNode = tag;
        US condition(u"<D");
        condition.append(US(text, nameEnd, separator - nameEnd)).append(u'>');
        addChild(ParseSubString(condition, false));
        int second = text.charAt(separator) == u'|' ? scan.separator(separator + 1, to, u"|,") : -1;
        parsePart(scan, separator + 1, second < 0 ? to : second, track);
        parsePart(scan, second < 0 ? to : second + 1, to, track);
        return true;
    }
    if (name == US(u"B")) {
        // Without a separator the tag stays childless. Otherwise each part becomes a child, the
        // first without the character after the name: {B x|y} gives x and y, {B|x} gives an empty
        // part and x.
        int separator = scan.separator(nameEnd, to, u"|");
        addChild(tag);
        if (separator < 0)
            return true;
        currentNode = tag;
        parsePart(scan, std::min(nameEnd + 1, separator), separator, track);
        while (separator >= 0) {
            int next = scan.separator(separator + 1, to, u"|");
            parsePart(scan, separator + 1, next < 0 ? to : next, track);
            separator = next;
        }
        return true;
    }
    if (name == US(u"D")) {
        US variable(text, nameEnd, to - nameEnd);
        variable.trim();
        US value = context->GetVariableValue(variable);
        addChild(tag);
        currentNode = tag;
        if (context->ResolveVariables()) {
            // m_expanding holds the variables whose values are being parsed right now, so a
            // variable that leads back to itself through others is caught, while using the same
            // one twice side by side is fine.
            for (const US& open : m_expanding)
                if (open == variable)
                    throw LimitError(CommonUtils::String::Format(
                        "Variable [%s] refers to itself", CommonUtils::String::UTF16ToUTF8(variable).c_str()));
            // Adds up over the whole parse, because the check for cycles does not stop values that
            // fan out: a chain of twenty variables that each name the next one twice asks for the
            // final value 1048576 times.
            m_variableChars += static_cast<size_t>(value.length());
            if (m_variableChars > MaxVariableChars)
                throw LimitError("Variable values too large");
            m_expanding.push_back(variable);
            std::shared_ptr<Node> parsed;
            try {
                parsed = ParseSubString(value, false);
            } catch (...) {
                // An exception other than a limit is caught further out and parsing goes on; a
                // name left here would make the next use of the variable look like a cycle.
                m_expanding.pop_back();
                throw;
            }
            m_expanding.pop_back();
            addChild(parsed);
        } else {
            tag->variableName = variable;
            Restore<int> keepBase(baseOffset);
            addText(value, 0, value.length(), false);
        }
        return true;
    }
    if (name == US(u"CMYK")) {
        // For CMYK(10,20,30,40) the bounds are 4, 7, 10, 13 and 16: the parenthesis, three
        // separators and the end. Fewer than three separators reject the tag before a node is
        // added, while a missing end falls back to the closer.
        int paren = scan.nextParen[nameEnd];
        if (paren < 0 || paren >= to)
            return false;
        int bounds[5];
        bounds[0] = paren;
        for (int k = 1; k <= 3; ++k) {
            bounds[k] = scan.nextSep[bounds[k - 1] + 1];
            if (bounds[k] < 0 || bounds[k] >= to)
                return false;
        }
        bounds[4] = scan.nextEnd[bounds[3] + 1];
        if (bounds[4] < 0 || bounds[4] >= to)
            bounds[4] = to;
        addChild(tag);
        currentNode = tag;
        for (int k = 0; k < 4; ++k)
            parsePart(scan, bounds[k] + 1, bounds[k + 1], false);
        return true;
    }
    if (name == US(u"NOSCRIPT")) {
        noScript = true;
        return true;
    }
    if (noParameterTags().count(name)) {
        addChild(tag);
        return true;
    }
    if (parameterTags().count(name)) {
        addChild(tag);
        currentNode = tag;
        // The parameter keeps the character after the name, so {F x} has a child with the text "
        // x". It may hold nested tags.
        parsePart(scan, nameEnd, to, false);
        return true;
    }
    if (allDigits(name)) {
        addChild(tag);
        return true;
    }
    return false;
}

} // namespace TextTagsParser
} // namespace ZRN
