/*
 * Checks the text tag parser by parsing short strings and comparing the node tree, printed as one
 * line, with an expected picture. A string goes through parse() to a tree and through describe()
 * to the picture; the fake context supplies the values that {D ...} tags expand to. Some tests
 * read nodes directly for what the picture leaves out, such as the literal mark. The last two feed
 * cycles, deep nesting, fast growth and long malformed text, which must end in a given exception
 * or come back as text.
 */
#include "FakeResolveContext.h"
#include "TestSupport.h"

#include "imaging/Objects/Text/TextTagsParser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace ZRN::TextTagsParser;
using VytTest::FakeResolveContext;

namespace {

std::string utf8(const icu::UnicodeString& s) { return CommonUtils::String::UTF16ToUTF8(s); }

// A compact picture of a tree: text 'x'@pos, break |@pos, tag NAME@pos[children],
// container (children).
std::string describe(const Node& node) {
    std::string out;
    // Nodes from a variable's value, or from the parameter of a tag such as {F 12}, have no
    // position and print without @: {F {D face}} gives F@1 but a bare D and 'Sans'.
    auto pos = [&] { return node.position >= 0 ? "@" + std::to_string(node.position) : std::string(); };
    auto kids = [&] {
        std::string k;
        for (const auto& child : node.children)
            k += (k.empty() ? "" : " ") + describe(*child);
        return k;
    };
    switch (node.kind) {
    case Node::KindText: return "'" + utf8(node.text) + "'" + pos();
    case Node::KindLineBreak: return "|" + pos();
    case Node::KindTag: return utf8(node.text) + pos() + (node.children.empty() ? "" : "[" + kids() + "]");
    // Parentheses stay even around nothing, so an absent branch remains visible: {IF v,yes} prints
    // its third part as ().
    default: return "(" + kids() + ")";
    }
}

class TextTagsParserFixture : public ::testing::Test {
protected:
    void SetUp() override { VytTest::EnsureLog(); }
    std::shared_ptr<Node> parse(const icu::UnicodeString& text) {
        Parser parser(&context);
        return parser.Parse(text);
    }
    // The root's children only.
    std::string tree(const icu::UnicodeString& text) {
        auto root = parse(text);
        std::string d = describe(*root);
        return d.substr(1, d.size() - 2);
    }
    FakeResolveContext context;
};

TEST_F(TextTagsParserFixture, TagKindsNamesParametersAndPositions) {
    context.Set(u"face", u"Sans");
    context.Set(u"v", u"1");
    // A tag's position is that of its name, not of its brace: in {IF v|yes|no} IF stands at 1, yes
    // at 6 and no at 10. Names come out in upper case. A tag that is unknown or lacks a needed
    // part stays text together with its braces, as {Q} and {IF v} do.
    struct Case {
        const char16_t* text;
        const char* expected;
    } cases[] = {
        {u"a{b", "'a{b'@0"},
        {u"x{Q}y", "'x{Q}y'@0"},
        {u"{f 12}{s 10}", "F@1[(' 12')] S@7[(' 10')]"},
        {u"{F {D face}}", "F@1[(' ' D[('Sans')])]"},
        {u"{K-5}", "K@1[('-5')]"},
        {u"{-5}", "'{-5}'@0"},
        {u"{3}a{/3}", "3@1 'a'@3 /3@5"},
        {u"<b>x</B>", "B@1 'x'@3 /B@5"},
        {u"{ b}", "B@2"},
        {u"{IF v|yes|no}", "IF@1[(D[('1')]) ('yes'@6) ('no'@10)]"},
        {u"{IF v,yes}", "IF@1[(D[('1')]) ('yes'@6) ()]"},
        {u"{IF v}", "'{IF v}'@0"},
        {u"{B -|a|b}", "B@1[('-'@3) ('a'@5) ('b'@7)]"},
        {u"{B |a|b}", "B@1[() ('a'@4) ('b'@6)]"},
        {u"{B,|a}", "'{B,|a}'@0"},
        {u"{B x}", "B@1"},
        {u"{CMYK(0,0.5,1,0)}", "CMYK@1[('0') ('0.5') ('1') ('0')]"},
        {u"{CMYK(0 1 2 3 junk)}", "CMYK@1[('0') ('1') ('2') ('3')]"},
        {u"{CMYK 0,1,2,3}", "'{CMYK 0,1,2,3}'@0"},
        {u"{CMYK(0,1)}", "'{CMYK(0,1)}'@0"},
        {u"{NOSCRIPT}{B}x{/NOSCRIPT}y", "'{B}x'@10 'y'@25"},
        {u"line1\r\nline2", "'line1'@0 |@5 |@6 'line2'@7"},
        {u"{IF v|{B}|no}", "IF@1[(D[('1')]) (B@7) ('no'@10)]"},
        {u"a}b>", "'a}b>'@0"},
        {u"{a<}>", "'{a<}>'@0"},
        {u"{BR/}{Zebra}", "BR/@1 '{Zebra}'@5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tree(c.text), c.expected) << utf8(c.text);
}

TEST_F(TextTagsParserFixture, NulIsText) {
    icu::UnicodeString text(u"a");
    // Appended as a single unit, since a NUL inside the literal would end the string there. The
    // first text node is then a and NUL, 2 units, and b makes 3 in all.
    text.append(char16_t(0)).append(u"{B}b");
    auto root = parse(text);
    ASSERT_EQ(root->children.size(), 3u);
    EXPECT_EQ(root->children[0]->text.length(), 2);
    EXPECT_EQ(root->CollectText().length(), 3);
}

TEST_F(TextTagsParserFixture, LiteralStretchesAreNeverTags) {
    // Tags read only between the stretches; a tag may not reach into one.
    struct Case {
        const char16_t* text;
        // Half-open ranges of offsets: {3, 7} in {B}a<b>{I} covers a<b> and leaves the brace at 7
        // to the parser. Adjacent ranges are not joined, so {0, 1} and {1, 2} give two text nodes.
        std::vector<std::pair<int, int>> literal;
        std::string expected;
    };
    const Case cases[] = {
        {u"{B}a<b>{I}", {{3, 7}}, "B@1 'a<b>'@3 I@8"},
        {u"{D v}", {{0, 5}}, "'{D v}'@0"},
        {u"x{/NOSCRIPT}{B}\ny", {{1, 15}}, "'x'@0 '{/NOSCRIPT}{B}'@1 |@15 'y'@16"},
        {u"{B a}b}", {{4, 7}}, "'{B a'@0 '}b}'@4"},
        {u"ab{B}", {{0, 1}, {1, 2}}, "'a'@0 'b'@1 B@3"},
    };
    for (const Case& c : cases) {
        Parser parser(&context);
        auto root = parser.Parse(icu::UnicodeString(c.text).unescape(), c.literal);
        std::string d = describe(*root);
        EXPECT_EQ(d.substr(1, d.size() - 2), c.expected) << utf8(c.text);
        for (const auto& child : root->children) {
            bool inside = false;
            for (const auto& stretch : c.literal)
                inside = inside || (child->position >= stretch.first && child->position < stretch.second);
            EXPECT_EQ(child->literal, inside) << utf8(c.text) << " " << child->position;
        }
    }
}

TEST_F(TextTagsParserFixture, VariablesParsedOrKeptAsText) {
    // The value is parsed in turn, giving a tag and a text, and the blanks around the name are
    // dropped before the request.
    context.Set(u"name", u"{B}x");
    EXPECT_EQ(tree(u"{D  name }"), "D@1[(B 'x')]");
    ASSERT_FALSE(context.variableRequests.empty());
    EXPECT_EQ(context.variableRequests.back(), icu::UnicodeString(u"name"));

    context.resolveVariables = false;
    auto root = parse(u"{D name}");
    EXPECT_EQ(describe(*root), "(D@1['{B}x'])");
    EXPECT_EQ(root->children[0]->variableName, icu::UnicodeString(u"name"));
}

TEST_F(TextTagsParserFixture, NodeQueries) {
    context.Set(u"full", u"x\ny");
    auto root = parse(u"a{B -|{D empty}|b{D full}}\rc");
    // The marker - counts as text, the unset variable adds nothing, and the break written as \r
    // reads back as \n.
    EXPECT_EQ(root->CollectText(), icu::UnicodeString(u"a-b" u"x\ny\nc"));
    EXPECT_TRUE(root->ContainsVariable());
    EXPECT_TRUE(root->ContainsFilledVariable());
    // The root's children are a, the list tag, the break and c. The list's second part holds just
    // {D empty}: a variable is there, but no value.
    auto list = root->children[1];
    EXPECT_TRUE(list->children[1]->ContainsVariable());
    EXPECT_FALSE(list->children[1]->ContainsFilledVariable());
    EXPECT_FALSE(parse(u"plain{B}")->ContainsVariable());
}

TEST_F(TextTagsParserFixture, LimitsFailTheParse) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        const char16_t* text;
        const char* message;
    } cases[] = {
        {u"a", u"{D a}", u"{D a}", "Variable [a] refers to itself"},
        {u"a", u"x{D b}", u"{D a}", "Variable [a] refers to itself"},
    };
    // Closes the loop of the second case, a to b to a. The first case refers to itself directly
    // and never reaches b.
    context.Set(u"b", u"{D a}");
    for (const Case& c : cases) {
        context.Set(c.a, c.b);
        try {
            parse(c.text);
            ADD_FAILURE() << c.message;
        } catch (const CommonUtils::Exception& e) {
            EXPECT_EQ(e.getMessageUtf8(), c.message);
        }
    }

    std::u16string deep;
    for (int i = 0; i < 70; ++i)
        deep += u"{F ";
    deep += std::u16string(70, u'}');
    try {
        parse(icu::UnicodeString(deep.data(), int(deep.size())));
        ADD_FAILURE();
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Text tags nested deeper than 64");
    }

    // A value expanding ten-fold at each step: 8 levels would be 10^8 characters.
    for (int i = 0; i < 8; ++i) {
        // v0 to v6 each hold ten tags naming the next variable, and v7 holds 100 units. There is
        // no cycle and the chain is 8 long, so neither of the limits above applies.
        icu::UnicodeString value;
        for (int k = 0; k < 10; ++k)
            value.append(i == 7 ? icu::UnicodeString(u"xxxxxxxxxx") : icu::UnicodeString(u"{D v") + char16_t(u'1' + i) + u"}");
        context.variables[icu::UnicodeString(u"v") + char16_t(u'0' + i)] = value;
    }
    try {
        parse(u"{D v0}");
        ADD_FAILURE();
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Variable values too large");
    }
}

TEST_F(TextTagsParserFixture, HostileTextStaysLiteral) {
    const std::u16string units[] = {u"{", u"<", u"a{b", u"{Q}", u"{IF x", u"{CMYK(", u"{F {F "};
    for (const std::u16string& unit : units) {
        std::u16string text;
        // A search to the end of the text from each opener would take about 2 x 10^10 steps for
        // 200000 braces.
        while (text.size() < 200000)
            text += unit;
        icu::UnicodeString u(text.data(), int(text.size()));
        auto root = parse(u);
        EXPECT_EQ(root->CollectText(), u) << CommonUtils::String::UTF16ToUTF8(unit);
    }
    // Closed but rejected, nested ever deeper.
    for (const std::u16string unit : {u"{IF x", u"{CMYK(", u"{Zebra"}) {
        // 30000 levels raise no exception, unlike the 70 of {F above: tags turned down for a
        // missing part or an unknown name become text and do not count towards the depth.
        std::u16string text;
        for (int i = 0; i < 30000; ++i)
            text += unit;
        text += std::u16string(30000, u'}');
        icu::UnicodeString u(text.data(), int(text.size()));
        EXPECT_EQ(parse(u)->CollectText(), u) << CommonUtils::String::UTF16ToUTF8(unit);
    }
}

} // namespace
