/*
 * Exercises TextResolver, which turns a text tree whose ranges hold tags in braces into a tree of
 * plain styled ranges, service spans and lines. The fixture builds a one-range source, resolves it
 * against a FakeResolveContext that supplies variables and colours and records requests, and reads
 * the result back in two ways: describe() flattens it to a string for tables of cases, and
 * ranges() hands out the ranges so that single style fields can be checked. The context is shared
 * state, so a test sets its variables and switches before resolving and reads the recorded
 * requests afterwards. The last test builds its own context and uses DejaVu font files instead of
 * the fixture's fonts.
 */
#include "../../FontManagement/FontTestSupport.h"
#include "FakeResolveContext.h"
#include "TestSupport.h"
#include "TextTestFont.h"

#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/Text/SymbolSpan.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextResolver.h"
#include "imaging/Objects/Text/TextServiceSpan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

using namespace ZRN;
using VytTest::FakeResolveContext;

namespace {

std::string utf8(const icu::UnicodeString& s) { return CommonUtils::String::UTF16ToUTF8(s); }

// The test font under a family, style and identifier of its own.
class NamedTestFont : public VytTest::TextTestFont {
public:
    NamedTestFont(const std::string& family, bool bold, bool italic) {
        SetFamilyName(family);
        SetBold(bold);
        SetItalic(italic);
        // The three fixture fonts share the family "Test", so the suffix is what keeps their
        // identifiers apart: "Test", "Test-B" and "Test-I".
        m_id = family + (bold ? "-B" : "") + (italic ? "-I" : "");
    }

protected:
    // Relies on m_id, which the constructor assigns last, so the identifier is right only once
    // construction has finished.
    void CalcGlobalResourceID() override { m_globalResourceID = m_id; }

private:
    std::string m_id;
};

// GoogleTest builds a new fixture for each test, so variables, switches and recorded requests in
// the context do not leak from one test into the next.
class TextResolverFixture : public ::testing::Test {
protected:
    void SetUp() override {
        VytTest::EnsureLog();
        context.fontManager = FontManager::Create();
        // All three styles of the family must be registered before a tag such as {B} or {I} can be
        // matched to a font. A failed assertion here ends SetUp, and GoogleTest then skips the
        // test body.
        for (const auto& font : {regular, bold, italic})
            ASSERT_TRUE(context.fontManager->AddFont(font));
        context.colorManager = ColorManager::Create();
        context.colorManager->AddColorSpace(cmyk);
        context.colorManager->AddColorSpace(gray);
    }

    // Builds the smallest complete tree: one div, one paragraph, one line, one range. The default
    // size of 10 is the base for the relative values expected below, for example {C 80} giving 8
    // and {L 50} giving -5.
    std::shared_ptr<TextDiv> source(const icu::UnicodeString& text, float size = 10) {
        auto div = TextDiv::Create();
        auto paragraph = TextParagraph::Create();
        auto line = TextLine::Create();
        auto range = TextRange::Create();
        range->SetText(text);
        range->GetStyleParameters().font = regular;
        range->GetStyleParameters().fontSize = size;
        // The 0.5 grey is the mark of an untouched fill: the colour cases look for it to show that
        // a closing tag restored the source colour or that a tag changed nothing.
        range->GetStyleParameters().pathStyle.fillColor = grey(0.5f);
        line->AddChild(range);
        paragraph->AddChild(line);
        div->AddChild(paragraph);
        return div;
    }
    // Passing false leaves justification out, so the line breaks in the result come from tags and
    // newlines and not from wrapping. Each call makes its own resolver, so nothing a resolver
    // remembers carries over to the next call.
    std::shared_ptr<TextDiv> resolve(const icu::UnicodeString& text) {
        TextResolver resolver(&context);
        return resolver.Resolve(*source(text), false);
    }
    // Ranges as text@size, lines apart by '/', service spans as #kind:value.
    static std::string describe(const TextDiv& div) {
        std::string out;
        for (const auto& paragraph : div.GetChildren())
            for (const auto& line : paragraph->GetChildren()) {
                // The separator depends on earlier output, so empty lines at the very start leave
                // no trace in the string.
                if (!out.empty())
                    out += " / ";
                std::string l;
                for (const auto& unit : line->GetChildren()) {
                    if (!l.empty())
                        l += " ";
                    // A unit that is neither a service span nor a range adds no text of its own. A
                    // SymbolSpan is also a TextRange and is therefore printed like one.
                    if (auto service = std::dynamic_pointer_cast<TextServiceSpan>(unit)) {
                        char buf[64];
                        std::snprintf(buf, sizeof buf, "#%d:%g", service->GetKind(), service->GetValue());
                        l += buf;
                    } else if (auto range = std::dynamic_pointer_cast<TextRange>(unit)) {
                        char buf[32];
                        // %g drops trailing zeros, which is why the tables can say @10 and @7
                        // rather than @10.000000.
                        std::snprintf(buf, sizeof buf, "@%g", range->GetStyleParameters().fontSize);
                        l += "'" + utf8(range->GetUnicodeText()) + "'" + buf;
                    }
                }
                out += l;
            }
        return out;
    }
    // Flattens the tree in document order and leaves out service spans, so an index into the
    // result counts ranges and not units. The shared pointers keep the ranges alive even when the
    // div was a temporary.
    static std::vector<std::shared_ptr<TextRange>> ranges(const TextDiv& div) {
        std::vector<std::shared_ptr<TextRange>> out;
        for (const auto& paragraph : div.GetChildren())
            for (const auto& line : paragraph->GetChildren())
                for (const auto& unit : line->GetChildren())
                    if (auto range = std::dynamic_pointer_cast<TextRange>(unit))
                        out.push_back(range);
        return out;
    }
    ColorInstance grey(float value) {
        ColorInstance c(gray);
        c.SetComponents(std::vector<float>{value});
        return c;
    }
    // Gives the message of the exception that resolving throws, or the marker "no failure".
    // Exceptions of other types are not caught and fail the test through GoogleTest.
    std::string failure(const icu::UnicodeString& text) {
        try {
            resolve(text);
        } catch (const CommonUtils::Exception& e) {
            return e.getMessageUtf8();
        }
        return "no failure";
    }

    FakeResolveContext context;
    std::shared_ptr<DeviceColorSpace> cmyk = DeviceColorSpace::Create(DeviceColorSpace::Kind::CMYK);
    std::shared_ptr<DeviceColorSpace> gray = DeviceColorSpace::Create(DeviceColorSpace::Kind::Gray);
    std::shared_ptr<NamedTestFont> regular = std::make_shared<NamedTestFont>("Test", false, false);
    std::shared_ptr<NamedTestFont> bold = std::make_shared<NamedTestFont>("Test", true, false);
    std::shared_ptr<NamedTestFont> italic = std::make_shared<NamedTestFont>("Test", false, true);
};

TEST_F(TextResolverFixture, TextAndSpansOfEveryTag) {
    // One variable with a value and one that is set but empty, since {IF} and {B} with parts
    // choose by whether the value is empty.
    context.Set(u"v", u"set");
    context.Set(u"empty", u"");
    // In {B -|x|a{D empty}|y} the first part is the separator, and a part containing an empty
    // variable drops out whole, its literal "a" included, which leaves x - y. {C} makes lower-case
    // letters into capitals at 70 percent unless told otherwise, so Hello becomes H at 10 and ELLO
    // at 7, while {C 0} leaves the text as it is.
    struct Case {
        const char16_t* text;
        // Written in the format of describe(). {L 50} is a negative share of the current size: -5
        // at size 10, and -10 once {S 20} has applied. {LC .} and {TM1} also put an empty range
        // into the line, shown as ''@10.
        const char* expected;
    } cases[] = {
        {u"{S 12}a{/S}b", "'a'@12 'b'@10"},
        {u"{C}Hello", "'H'@10 'ELLO'@7"},
        {u"{C 80}ab", "'AB'@8"},
        {u"{C 0}ab", "'ab'@10"},
        {u"{A}ab{/A}c", "'AB'@10 'c'@10"},
        {u"{B -|x|a{D empty}|y}", "'x'@10 '-'@10 'y'@10"},
        {u"{IF v|yes|no}", "'yes'@10"},
        {u"{IF empty|yes|no}", "'no'@10"},
        {u"{IF empty,yes}.", "'.'@10"},
        {u"a{BR}b\nc", "'a'@10 / 'b'@10 / 'c'@10"},
        {u"a{X 5}b{L 50}c", "'a'@10 #1:5 'b'@10 #2:-5 'c'@10"},
        {u"{S 20}{L 50}", "#2:-10"},
        {u"a{J}b{LC .}c{LC}", "'a'@10 #3:0 'b'@10 ''@10 #3:0 'c'@10 #3:0"},
        {u"{TM1}a{TM2l}b", "''@10 'a'@10 'b'@10"},
        {u"x{Q}", "'x{Q}'@10"},
        {u"a{b{Q}<", "'a{b{Q}<'@10"},
        {u"{D v}", "'set'@10"},
    };
    // Tags that are not recognised, such as {Q}, and braces that never close have to come back as
    // literal text, with no character lost.
    for (const Case& c : cases)
        EXPECT_EQ(describe(*resolve(c.text)), c.expected) << utf8(c.text);
}

// Delimiters that open no tag are text of their style: a long run of them
// stays one range, and a second source style still starts a range of its own.
TEST_F(TextResolverFixture, LiteralDelimitersStayOneRangePerStyle) {
    for (const std::u16string unit : {u"{", u"<", u"a{b", u"{Q}", u"x}{y>"}) {
        std::u16string text;
        // Stops at the first whole number of units that reaches 100000 characters, so "a{b" ends
        // at 100002. The text therefore never ends in the middle of a unit.
        while (text.size() < 100000)
            text += unit;
        const icu::UnicodeString u(text.data(), int(text.size()));
        auto div = resolve(u);
        auto all = ranges(*div);
        ASSERT_EQ(all.size(), 1u) << utf8(icu::UnicodeString(unit.data(), int(unit.size())));
        EXPECT_EQ(all[0]->GetUnicodeText(), u);
    }

    auto div = source(u"a{b");
    auto second = TextRange::Create();
    second->SetText(icu::UnicodeString(u"{c{"));
    // Copies the whole style and then changes the size alone, so the split into two ranges can
    // come only from the size. The open brace in the first range also finds no partner in the
    // second.
    second->GetStyleParameters() = std::static_pointer_cast<TextRange>(
        div->GetChildren()[0]->GetChildren()[0]->GetChildren()[0])->GetStyleParameters();
    second->GetStyleParameters().fontSize = 12;
    div->GetChildren()[0]->GetChildren()[0]->AddChild(second);
    TextResolver resolver(&context);
    EXPECT_EQ(describe(*resolver.Resolve(*div, false)), "'a{b'@10 '{c{'@12");
}

// Covers what describe() does not show. Bold carries on over a newline, while letter spacing falls
// back to 0 on the next line. At the source size of 10 the spacing tags store 1/200 per unit: {T
// 50} gives 0.25, {K 20} and {WS 20} give 0.1.
TEST_F(TextResolverFixture, StyleFieldsOfTags) {
    // Colours are found by index for {3} and by name for {C:Red:x}. The colon separates the latter
    // from the small capitals tag, which starts with the same letter.
    context.byIndex[3] = grey(0.3f);
    context.byName["Red"] = grey(0.9f);
    struct Case {
        const char16_t* text;
        std::function<void(const std::vector<std::shared_ptr<TextRange>>&)> check;
    } cases[] = {
        {u"{B}x\ny", [&](auto& r) { EXPECT_EQ(r[0]->GetStyleParameters().font, bold); EXPECT_TRUE(r[1]->GetStyleParameters().bold); EXPECT_EQ(r[1]->GetStyleParameters().font, bold); }},
        {u"{I}x{/I}y", [&](auto& r) { EXPECT_EQ(r[0]->GetStyleParameters().font, italic); EXPECT_EQ(r[1]->GetStyleParameters().font, regular); }},
        {u"{T 50}x\ny", [](auto& r) { EXPECT_FLOAT_EQ(r[0]->GetStyleParameters().letterSpacing, 0.25f); EXPECT_EQ(r[1]->GetStyleParameters().letterSpacing, 0); }},
        {u"{K 20}ab{B}c", [](auto& r) { EXPECT_FLOAT_EQ(r[0]->GetStyleParameters().kerning, 0.1f); EXPECT_EQ(r[1]->GetStyleParameters().kerning, 0); }},
        {u"{TB 1p3}a{TB 3p6}b{TB 3}c{TB p6}d", [](auto& r) {
             // Tab positions are given in picas and points, with 12 points to a pica: 1p3 is 12 +
             // 3 = 15, 3p6 is 36 + 6 = 42, a bare 3 is 36 and p6 is 6.
             float expected[] = {15, 42, 36, 6};
             for (int i = 0; i < 4; ++i) { EXPECT_TRUE(r[i]->GetStyleParameters().hasTab); EXPECT_FLOAT_EQ(r[i]->GetStyleParameters().tabPosition, expected[i]); }
         }},
        {u"{3}a{/3}b{C:Red:x}c", [&](auto& r) {
             // The three ranges show the colour by index, the return to the source grey after
             // {/3}, and the colour by name.
             EXPECT_FLOAT_EQ(r[0]->GetStyleParameters().pathStyle.fillColor.GetValue().components.at(0), 0.3f);
             EXPECT_FLOAT_EQ(r[1]->GetStyleParameters().pathStyle.fillColor.GetValue().components.at(0), 0.5f);
             EXPECT_FLOAT_EQ(r[2]->GetStyleParameters().pathStyle.fillColor.GetValue().components.at(0), 0.9f);
         }},
        {u"{99999999999}x", [&](auto& r) { EXPECT_TRUE(context.indexRequests.empty()); EXPECT_FLOAT_EQ(r[0]->GetStyleParameters().pathStyle.fillColor.GetValue().components.at(0), 0.5f); }},
        {u"{CMYK(0,0.5,1,0)}x", [&](auto& r) {
             const auto& fill = r[0]->GetStyleParameters().pathStyle.fillColor;
             EXPECT_EQ(fill.GetColorSpace(), cmyk);
             EXPECT_EQ(fill.GetValue().components, (std::vector<float>{0, 0.5f, 1, 0}));
         }},
        {u"{U:2:3}a{U:z:4}b{U}c{/U}d", [](auto& r) {
             // {U:2:3} sets position 2 and thickness 3. In {U:z:4} the z is no number, so the
             // position stays at 2 while the thickness becomes 4. A bare {U} drops the position
             // but keeps the underline on.
             const auto& a = r[0]->GetStyleParameters();
             EXPECT_TRUE(a.underline && a.hasUnderlinePosition && a.hasUnderlineThickness);
             EXPECT_FLOAT_EQ(a.underlinePosition, 2); EXPECT_FLOAT_EQ(a.underlineThickness, 3);
             const auto& b = r[1]->GetStyleParameters();
             EXPECT_TRUE(b.hasUnderlinePosition); EXPECT_FLOAT_EQ(b.underlinePosition, 2); EXPECT_FLOAT_EQ(b.underlineThickness, 4);
             EXPECT_FALSE(r[2]->GetStyleParameters().hasUnderlinePosition);
             EXPECT_TRUE(r[2]->GetStyleParameters().underline);
             EXPECT_FALSE(r[3]->GetStyleParameters().underline);
         }},
        {u"{N}a{/N}b{W 50}c{/W}d{WS 20}e", [](auto& r) {
             EXPECT_TRUE(r[0]->GetStyleParameters().hidden); EXPECT_FALSE(r[1]->GetStyleParameters().hidden);
             EXPECT_FLOAT_EQ(r[2]->GetStyleParameters().horizontalScale, 0.5f); EXPECT_FLOAT_EQ(r[3]->GetStyleParameters().horizontalScale, 1);
             EXPECT_FLOAT_EQ(r[4]->GetStyleParameters().wordSpacing, 0.1f);
         }},
        {u"{TM1}{TM2l}a{TM3R}b", [](auto& r) {
             // {TM1} marks a spot and yields an empty range of its own, so it takes index 0 and
             // the text starts at index 1. The side letter works in either case, as l and R show.
             EXPECT_EQ(r[0]->GetStyleParameters().markId, 1);
             EXPECT_EQ(r[1]->GetStyleParameters().alignLeftToMark, 2);
             EXPECT_EQ(r[2]->GetStyleParameters().alignRightToMark, 3);
         }},
        {u"{C}Hello", [](auto& r) { EXPECT_TRUE(r[0]->GetStyleParameters().smallCaps); }},
        {u"{F Test}{B}x", [&](auto& r) { EXPECT_EQ(r[0]->GetStyleParameters().font, bold); EXPECT_EQ(r[0]->GetStyleParameters().initialFamily, "Test"); }},
    };
    for (const Case& c : cases) {
        // The index requests are cleared for each case because {3} records one, while the case
        // with 99999999999, too big for a 32-bit index, must find the list empty and the fill
        // still at 0.5.
        context.indexRequests.clear();
        auto div = resolve(c.text);
        auto r = ranges(*div);
        SCOPED_TRACE(utf8(c.text));
        c.check(r);
    }
    // The name requests are not cleared, so this covers the whole table: Red is asked for once and
    // no other tag is mistaken for a colour name.
    EXPECT_EQ(context.nameRequests, std::vector<std::string>{"Red"});
}

TEST_F(TextResolverFixture, LineAndFrameSwitches) {
    // Line switches belong to the line their tag stands in, as SpreadAbove shows by being false on
    // the first line and true on the second. SpreadAllButFirst and WrapAll are kept on the div
    // instead.
    auto div = resolve(u"{LJ}{WJ}a\n{HJ}{WL}{LW}{RJ}{WB}b");
    auto lines = div->GetChildren()[0]->GetChildren();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0]->GetJustifyByLetters() && lines[0]->GetJustifyByScale());
    EXPECT_FALSE(lines[0]->GetSpreadAbove());
    EXPECT_TRUE(lines[1]->GetSpreadAbove() && lines[1]->GetWrapToWidth() && lines[1]->GetJustifyByWords());
    EXPECT_TRUE(div->GetSpreadAllButFirst() && div->GetWrapAll());
}

TEST_F(TextResolverFixture, PrintableContextKeepsSmallCapitalsWhole) {
    // With this switch on, {C}Hello stays one range at size 10 with its letters unchanged, where
    // it would otherwise split into H at 10 and ELLO at 7.
    context.printable = true;
    EXPECT_EQ(describe(*resolve(u"{C}Hello")), "'Hello'@10");
}

TEST_F(TextResolverFixture, VariablesAndImages) {
    // The value holds a tag itself, which tells the two modes apart: normally it is parsed again
    // and gives a bold x, but with resolveVariables off it stays as literal text.
    context.Set(u"name", u"{B}x");
    context.Set(u"pic", u"images/a.png");
    auto r = ranges(*resolve(u"{D name}"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]->GetUnicodeText(), icu::UnicodeString(u"x"));
    EXPECT_EQ(r[0]->GetStyleParameters().font, bold);

    auto image = ranges(*resolve(u"a{IM pic}"));
    ASSERT_EQ(image.size(), 2u);
    // The value of the variable, not the variable's name, becomes the name of the symbol.
    auto symbol = std::dynamic_pointer_cast<SymbolSpan>(image[1]);
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->GetName(), u"images/a.png");

    // In this mode the range keeps the variable's name in pendingText next to the unparsed value,
    // so the link to the variable is not lost. An image tag leaves its name there too.
    context.resolveVariables = false;
    r = ranges(*resolve(u"{D name}{CIM pic}"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0]->GetUnicodeText(), icu::UnicodeString(u"{B}x"));
    EXPECT_EQ(r[0]->GetStyleParameters().pendingText, icu::UnicodeString(u"name"));
    EXPECT_FALSE(r[0]->GetStyleParameters().bold);
    EXPECT_EQ(r[1]->GetStyleParameters().pendingText, icu::UnicodeString(u"pic"));
}

TEST_F(TextResolverFixture, Failures) {
    // The variable's value asks for the variable itself; resolving must end in an exception
    // instead of recursing without end.
    context.Set(u"a", u"{D a}");
    struct Case {
        const char16_t* text;
        // A missing size counts as 0 and is refused like {S 0}. -3 passes as a number and is
        // refused by the size check, whereas inf, nan and 100001 already fail the number check and
        // so give the other message.
        const char* message;
    } cases[] = {
        {u"{S 0}", "Invalid font size value 0.000000"},
        {u"{S}", "Invalid font size value 0.000000"},
        {u"{S -3}", "Invalid font size value -3.000000"},
        {u"{S inf}", "Number out of range in text tag [inf]"},
        {u"{T nan}", "Number out of range in text tag [nan]"},
        {u"{K 100001}", "Number out of range in text tag [100001]"},
        {u"{D a}", "Variable [a] refers to itself"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failure(c.text), c.message) << utf8(c.text);
    // For malformed arguments it matters only that resolving throws; the wording is left open. {S
    // 1x} and {TB 1p6x} show that characters left over after a valid number are an error.
    for (const char16_t* text : {u"{C x}", u"{S 1x}", u"{TB 1p6x}", u"{CMYK(a,0,0,0)}"})
        EXPECT_NE(failure(text), "no failure") << utf8(text);
}

TEST_F(TextResolverFixture, FontsAreAskedOncePerWishAndLoggedWhenMissing) {
    std::u16string text;
    // One hundred switches to bold and back make 200 pieces of text but a single request, because
    // the answer is remembered for the wish and the return to the source style asks for nothing.
    for (int i = 0; i < 100; ++i)
        text += u"{B}a{/B}b";
    resolve(icu::UnicodeString(text.data(), int(text.size())));
    ASSERT_EQ(context.fontRequests.size(), 1u);
    EXPECT_EQ(context.fontRequests[0].family, "Test");
    EXPECT_TRUE(context.fontRequests[0].bold);
    // The attribute that was asked for must be honoured, while italic, which was not asked for,
    // may be ignored in the match.
    EXPECT_FALSE(context.fontRequests[0].mayIgnoreBold);
    EXPECT_TRUE(context.fontRequests[0].mayIgnoreItalic);

    // Takes effect although bold was found before, because resolve() makes a new resolver that has
    // to ask again. The unstyled "a" keeps its source font, and the bold range ends up with no
    // font instead of a wrong one.
    context.noFonts = true;
    auto r = ranges(*resolve(u"a{B}b"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0]->GetStyleParameters().font, regular);
    EXPECT_FALSE(r[1]->GetStyleParameters().font);
    std::string log = VytTest::LogText();
    EXPECT_NE(log.find("Can't resolve Font fam=[Test] i=0(0) b=1(1) try original fam []"), std::string::npos);
    EXPECT_NE(log.find("Can't resolve Font fam=[Test] i=0 b=1 id=[]"), std::string::npos);
}

TEST_F(TextResolverFixture, ResolveLeavesTheSourceAndJustifiesItsResult) {
    auto src = source(u"{B}{WB}aaaa bbbb cccc");
    src->SetJustifyWidth(50);
    src->SetJustifyHeight(100);
    src->SetUsesJustifyWidth(true);
    const std::string before = describe(*src);
    auto sourceRange = ranges(*src)[0];
    // A copy by value, so that a change made to the source range during resolving would show up in
    // the comparisons below.
    TextStyleParameters sourceStyle = sourceRange->GetStyleParameters();

    TextResolver resolver(&context);
    auto result = resolver.Resolve(*src, true);
    EXPECT_EQ(describe(*src), before);
    EXPECT_EQ(src->GetChildren()[0]->GetLineCount(), 1);
    EXPECT_EQ(ranges(*src)[0], sourceRange);
    EXPECT_FALSE(sourceRange->GetStyleParameters().bold);
    EXPECT_EQ(sourceRange->GetStyleParameters().font, sourceStyle.font);
    // Wrapped into the 50-point box: one word per line.
    EXPECT_GE(result->GetChildren()[0]->GetLineCount(), 3);
    EXPECT_FLOAT_EQ(result->GetJustifyWidth(), 50);

    // Has to come last, since it writes the result back into src. The same resolver serves a
    // second run, and with justification off the text stays on one line even though the width of
    // 50 is still set.
    resolver.ResolveReplace(*src, false);
    EXPECT_EQ(describe(*src), "'aaaa bbbb cccc'@10");
    EXPECT_TRUE(ranges(*src)[0]->GetStyleParameters().bold);
}

TEST_F(TextResolverFixture, StylesFollowSourceRangesAcrossLines) {
    // The size tag begins in this range and ends in the next, so it is recognised only if the text
    // is read across range borders.
    auto div = source(u"ab{S ");
    auto line = div->GetChildren()[0]->GetChildren()[0];
    auto second = TextRange::Create();
    second->SetText(u"20}cd");
    second->GetStyleParameters().font = italic;
    second->GetStyleParameters().fontSize = 14;
    second->GetStyleParameters().italic = true;
    line->AddChild(second);
    auto nextLine = TextLine::Create();
    auto third = TextRange::Create();
    third->SetText(u"e");
    third->GetStyleParameters().font = regular;
    third->GetStyleParameters().fontSize = 8;
    nextLine->AddChild(third);
    div->GetChildren()[0]->AddChild(nextLine);
    TextResolver resolver(&context);
    auto result = resolver.Resolve(*div, false);
    // The size from the tag wins over the source sizes 14 and 8, and holds on the next line as
    // well. The font is not touched by the tag and still follows the source range, so cd is
    // italic.
    EXPECT_EQ(describe(*result), "'ab'@10 'cd'@20 / 'e'@20");
    auto r = ranges(*result);
    EXPECT_EQ(r[1]->GetStyleParameters().font, italic);
}

TEST(TextResolverRealFonts, DejaVuStylesResolve) {
    // Runs without the fixture, so the log and the system service are set up here. A provider that
    // is already installed in the process is kept.
    VytTest::EnsureLog();
    if (!CommonUtils::SystemService::GetProvider())
        VytTest::FakeSystemService::Install();
    const char* files[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"};
    // The test depends on fonts installed on the machine, so a file that cannot be read skips it
    // instead of failing it.
    for (const char* file : files)
        if (access(file, R_OK) != 0)
            GTEST_SKIP() << "fonts-dejavu-core/-extra not installed: " << file;
    FakeResolveContext context;
    context.fontManager = FontManager::Create();
    std::vector<std::shared_ptr<Font>> fonts;
    for (const char* file : files) {
        fonts.push_back(context.fontManager->LoadFont({file}, "", true));
        ASSERT_TRUE(fonts.back());
        context.fontManager->AddFont(fonts.back());
    }
    auto div = TextDiv::Create();
    auto paragraph = TextParagraph::Create();
    auto line = TextLine::Create();
    auto range = TextRange::Create();
    range->SetText(u"{B}bold{/B}{I}oblique{/I}plain");
    range->GetStyleParameters().font = fonts[0];
    range->GetStyleParameters().fontSize = 12;
    line->AddChild(range);
    paragraph->AddChild(line);
    div->AddChild(paragraph);
    TextResolver resolver(&context);
    auto result = resolver.Resolve(*div, true);
    const auto& units = result->GetChildren()[0]->GetChildren()[0]->GetChildren();
    ASSERT_EQ(units.size(), 3u);
    // Bold, oblique, then the regular face again.
    const size_t expected[] = {1, 2, 0};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::static_pointer_cast<TextRange>(units[i])->GetStyleParameters().font, fonts[expected[i]]) << i;
}

} // namespace
