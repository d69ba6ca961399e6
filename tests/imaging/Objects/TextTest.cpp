/*
 * Drives Text and TextSpan through their public calls and checks how appended text, character
 * codes, offsets and styles are kept. Text appends to its last span, and a style change opens a
 * new span only once that span holds text, so the order of style calls and appends decides the
 * span count. The tests therefore build a Text in a set order, assert the number of spans, then
 * read single spans by index. TextSpan is also used alone for buffer growth, copies and splitting
 * by font. Fonts are compared by pointer and fill colours by value; where sharing of a style
 * matters, addresses are compared.
 */
#include "TestSupport.h"
#include "Text/TextTestFont.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/Objects/Text.h"
#include "imaging/Objects/TextSpan.h"
#include "imaging/Objects/TextStyle.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace ZRN;
using VytTest::TextTestFont;

namespace {

// Answers another font for digits, as a font made of several fonts would.
class TwoFontFont : public TextTestFont {
public:
    // The range includes both ends, so '0' and '9' go to the second font. SharedFromThis needs an
    // object already owned by a shared_ptr, which is why the tests make this font with
    // std::make_shared and never on the stack.
    std::shared_ptr<Font> GetFontForCharacter(char16_t ch) override {
        if (ch >= u'0' && ch <= u'9')
            return digits;
        return SharedFromThis();
    }
    // One object for the life of the font, so a test can compare a run's font with it by pointer.
    std::shared_ptr<Font> digits = TextTestFont::Create();
};

// GoogleTest builds a new fixture for each test, so fonts, colour space and strings are not
// carried over from one test to the next.
class TextFixture : public ::testing::Test {
protected:
    void SetUp() override { VytTest::EnsureLog(); }

    // Each call builds a new style, yet paint(0.5f) made twice must give equal fill colours: the
    // tests compare a stored colour with a newly made one.
    PathStyle paint(float gray) {
        PathStyle style;
        style.fillColor = ColorInstance(m_gray);
        style.fillColor.SetComponents(std::vector<float>{gray});
        return style;
    }
    // Leaves continuesPrevious at its default of false, so a true flag found on a span later comes
    // from Text or was set by the test itself. The matrix is a pure shift by (10, 20), which tells
    // it apart from the identity of a default style.
    TextStyle style(float size) {
        TextStyle s;
        s.font = m_font;
        s.fontSize = size;
        s.matrix = Matrix(1, 0, 0, 1, 10, 20);
        return s;
    }
    // There is no range check: index must be below the span count, otherwise the iterator is
    // dereferenced past the end. That is why tests assert the count with ASSERT_EQ before they
    // read later spans. The returned shared_ptr keeps the span alive on its own.
    static std::shared_ptr<TextSpan> span(Text& text, size_t index) {
        return *std::next(text.GetSpans().begin(), static_cast<long>(index));
    }
    // toUTF8String appends to its argument, so the string has to start empty.
    static std::string utf8(const TextSpan& s) {
        std::string out;
        s.GetUnicodeText().toUTF8String(out);
        return out;
    }
    // An empty result means that nothing was thrown, so comparing with a message also fails when
    // the exception is absent. Exceptions of other types pass through and fail the test by
    // themselves.
    static std::string thrownBy(const std::function<void()>& action) {
        try {
            action();
        } catch (const CommonUtils::Exception& e) {
            return e.getMessageUtf8();
        }
        return std::string();
    }

    // Shared by all colours that paint() makes, so within a test two of them differ only in their
    // component.
    std::shared_ptr<DeviceColorSpace> m_gray = DeviceColorSpace::Create(DeviceColorSpace::Kind::Gray);
    std::shared_ptr<TextTestFont> m_font = TextTestFont::Create();
    // AppendText takes a pointer, so the pieces are members that live as long as the test body.
    icu::UnicodeString m_ab{u"ab"};
    icu::UnicodeString m_cd{u"cd"};
    icu::UnicodeString m_empty;
};

// Span-level behaviour, in the same setting.
using TextSpanFixture = TextFixture;

} // namespace

TEST(TextStyle, DefaultsAndResetMatrix) {
    TextStyle style;
    EXPECT_FALSE(style.font);
    EXPECT_TRUE(style.matrix.IsIdentity());
    EXPECT_EQ(style.fontSize, 0.0f);
    EXPECT_EQ(style.horizontalScaling, 100.0f);
    EXPECT_EQ(style.renderMode, 0);
    EXPECT_FALSE(style.continuesPrevious);

    // Three fields are moved away from their defaults, but only two may come back: ResetMatrix
    // restores the matrix and the continuing flag and leaves the font size at 9.
    style.matrix = Matrix(2, 0, 0, 2, 5, 6);
    style.continuesPrevious = true;
    style.fontSize = 9;
    style.ResetMatrix();
    EXPECT_TRUE(style.matrix.IsIdentity());
    EXPECT_FALSE(style.continuesPrevious);
    EXPECT_EQ(style.fontSize, 9.0f);
}

// As long as the open span has no text, a change overwrites its state instead of adding a span:
// size 12 is replaced by 14, and the painting set in between survives the second text style.
TEST_F(TextFixture, StateChangesBeforeTextShareTheFirstSpan) {
    auto text = Text::Create();
    text->SetTextStyle(style(12), true);
    text->SetPathStyle(paint(0.5f));
    text->SetTextStyle(style(14), false);
    ASSERT_EQ(text->GetSpans().size(), 1u);
    // Asking for the current span must hand back the one that exists; the count is read again to
    // show that the call added nothing.
    EXPECT_EQ(text->GetCurrentSpan(true), span(*text, 0));
    EXPECT_EQ(text->GetSpans().size(), 1u);

    const TextSpan& first = *span(*text, 0);
    EXPECT_EQ(first.GetStyle().fontSize, 14.0f);
    EXPECT_EQ(first.GetStyle().font, m_font);
    // The first style was set as a continuing one, but with no span before it there is nothing to
    // continue, so the flag stays false.
    EXPECT_FALSE(first.GetStyle().continuesPrevious);
    EXPECT_EQ(first.GetPathStyle().fillColor, paint(0.5f).fillColor);
}

// The text state is copied into the new span and marked as continuing, so "cd" follows "ab" with
// the same font, size and matrix. Only the painting differs: 0.7 opens the span, and 0.9 replaces
// it because no text has arrived yet.
TEST_F(TextFixture, PaintingChangeAfterTextContinuesTheRun) {
    auto text = Text::Create();
    text->SetTextStyle(style(12), false);
    text->SetPathStyle(paint(0.2f));
    text->AppendText(&m_ab, 0);
    text->SetPathStyle(paint(0.7f));
    // A second change before more text stays in the new span.
    text->SetPathStyle(paint(0.9f));
    text->AppendText(&m_cd, 0);

    ASSERT_EQ(text->GetSpans().size(), 2u);
    const TextSpan& first = *span(*text, 0);
    const TextSpan& second = *span(*text, 1);
    EXPECT_EQ(utf8(first), "ab");
    EXPECT_EQ(utf8(second), "cd");
    EXPECT_EQ(first.GetPathStyle().fillColor, paint(0.2f).fillColor);
    EXPECT_EQ(second.GetPathStyle().fillColor, paint(0.9f).fillColor);
    EXPECT_FALSE(first.GetStyle().continuesPrevious);
    EXPECT_TRUE(second.GetStyle().continuesPrevious);
    EXPECT_EQ(second.GetStyle().font, m_font);
    EXPECT_EQ(second.GetStyle().fontSize, 12.0f);
    EXPECT_EQ(second.GetStyle().matrix, first.GetStyle().matrix);
}

TEST_F(TextFixture, TextStateChangeAfterText) {
    // continues is the second argument of SetTextStyle and ownContinues the flag inside the style
    // passed to it. In the rows below the new span is flagged as soon as one of the two is true.
    struct Case {
        const char* name;
        bool continues;
        bool ownContinues;
        bool expected;
    };
    for (const Case& c : std::vector<Case>{
             {"a parameter changed: continues", true, false, true},
             {"positioned: the style's own flag", false, false, false},
             {"positioned, flag set by the caller", false, true, true},
         }) {
        SCOPED_TRACE(c.name);
        auto text = Text::Create();
        text->SetTextStyle(style(12), false);
        text->SetPathStyle(paint(0.3f));
        text->AppendText(&m_ab, 0);
        TextStyle next = style(20);
        next.continuesPrevious = c.ownContinues;
        text->SetTextStyle(next, c.continues);

        ASSERT_EQ(text->GetSpans().size(), 2u);
        const TextSpan& second = *span(*text, 1);
        EXPECT_EQ(second.GetStyle().fontSize, 20.0f);
        EXPECT_EQ(second.GetStyle().continuesPrevious, c.expected);
        // The painting carries over to the new span.
        EXPECT_EQ(second.GetPathStyle().fillColor, paint(0.3f).fillColor);
    }
}

// With a continuing change on a span that is still empty, the flag already on the span wins over
// the one in the style. The first half keeps true although style(8) carries false; the second half
// keeps false although the style carries true.
TEST_F(TextFixture, ContinuingChangeOnAnOpenSpanKeepsItsFlag) {
    auto text = Text::Create();
    text->AppendText(&m_ab, 0);
    text->SetPathStyle(paint(0.1f)); // opens a continuing span
    text->SetTextStyle(style(8), true);
    ASSERT_EQ(text->GetSpans().size(), 2u);
    EXPECT_TRUE(span(*text, 1)->GetStyle().continuesPrevious);
    EXPECT_EQ(span(*text, 1)->GetStyle().fontSize, 8.0f);

    // A fresh first span keeps its own false.
    auto fresh = Text::Create();
    TextStyle flagged = style(8);
    flagged.continuesPrevious = true;
    fresh->SetTextStyle(flagged, true);
    EXPECT_FALSE(span(*fresh, 0)->GetStyle().continuesPrevious);
}

// An offset belongs to the first unit of its piece and the other units get 0. An empty piece has
// no unit to carry it, so 0.5 and -0.5 leave no trace, though the first call does create the span.
TEST_F(TextFixture, OffsetsFollowEveryAppend) {
    auto text = Text::Create();
    text->AppendText(&m_empty, 0.5f);
    ASSERT_EQ(text->GetSpans().size(), 1u);
    EXPECT_TRUE(span(*text, 0)->GetCharOffsets().empty());

    text->AppendText(&m_ab, 0.25f);
    text->AppendText(&m_cd, 0);
    text->AppendText(&m_empty, -0.5f);
    const TextSpan& s = *span(*text, 0);
    EXPECT_EQ(utf8(s), "abcd");
    // "ab" with 0.25 gives {0.25, 0} and "cd" with 0 gives {0, 0}, so one entry stands for each
    // unit of "abcd".
    EXPECT_EQ(s.GetCharOffsets(), (std::vector<float>{0.25f, 0, 0, 0}));
    EXPECT_TRUE(s.GetCodes().empty());
    EXPECT_TRUE(s.GetCodeOffsets().empty());
    EXPECT_EQ(std::u16string(span(*text, 0)->GetText()), u"abcd");
}

// Codes and characters have separate offset lists, and an append writes its adjustment to the
// first new entry of whichever list grows. The 0.3 lands only in the code list, as its text is
// empty; the 0.4 lands only in the character list, as it brings no codes.
TEST_F(TextSpanFixture, CodesKeepTheirOwnOffsets) {
    auto text = Text::Create();
    // Two-byte codes of a composite font.
    text->AppendText(&m_ab, {0, 1, 0, 2}, -0.12f);
    // Codes that decode to nothing still take their adjustment.
    text->AppendText(&m_empty, {0, 3}, 0.3f);
    text->AppendText(&m_cd, {}, 0.4f);
    const TextSpan& s = *span(*text, 0);
    EXPECT_EQ(s.GetCodes(), (std::vector<uint8_t>{0, 1, 0, 2, 0, 3}));
    // One entry per byte, not per two-byte code: four bytes with -0.12 on the first, then two
    // bytes with 0.3 on the first.
    EXPECT_EQ(s.GetCodeOffsets(), (std::vector<float>{-0.12f, 0, 0, 0, 0.3f, 0}));
    EXPECT_EQ(s.GetCharOffsets(), (std::vector<float>{-0.12f, 0, 0.4f, 0}));
    // The character list must stay as long as the text counted in UTF-16 units; code that walks
    // both by one index depends on this.
    EXPECT_EQ(s.GetCharOffsets().size(), static_cast<size_t>(s.GetUnicodeText().length()));
}

// Text and codes appended piece by piece, in turn and alone, in place and
// into a larger buffer: each reads back whole and in order, the text also
// after a piece of its own text was appended to it, after the span was
// completed by a new one, and in a copy.
TEST_F(TextSpanFixture, TextAndCodesAppendedInManyPiecesStayInOrder) {
    auto text = Text::Create();
    std::u16string units;
    std::vector<uint8_t> codes;
    // The three remainders vary independently: i % 3 picks the text, i % 4 the number of bytes and
    // i % 5 the overload. Empty text with codes, text without codes and appends of nothing at all
    // thus occur among the 40 rounds.
    for (int i = 0; i < 40; ++i) {
        const icu::UnicodeString piece = i % 3 == 0 ? m_ab : i % 3 == 1 ? m_cd : m_empty;
        std::vector<uint8_t> bytes;
        // At most three bytes per round, so i * 4 + b never repeats between rounds. The largest
        // value is 39 * 4 + 2 = 158, which fits a byte and stays below the 250 and 251 added
        // later.
        for (int b = 0; b < i % 4; ++b)
            bytes.push_back(static_cast<uint8_t>(i * 4 + b));
        if (i % 5 == 4)
            text->AppendText(&piece, 0);
        else
            text->AppendText(&piece, bytes, 0);
        // The length is passed explicitly because getBuffer does not promise a terminating zero.
        units += std::u16string(piece.getBuffer(), static_cast<size_t>(piece.length()));
        // Rounds with i % 5 == 4 used the overload without codes, so their bytes must not be
        // expected. Of the 60 bytes made in the loop 12 drop out this way, leaving 48.
        if (i % 5 != 4)
            codes.insert(codes.end(), bytes.begin(), bytes.end());
    }
    // No style changed during the loop, so all pieces are in this one span. Holding it here lets
    // it be checked again after another span follows it.
    std::shared_ptr<TextSpan> first = span(*text, 0);
    // A view of the span's own text, appended to it.
    const icu::UnicodeString own = first->GetUnicodeText();
    // The source of this append is the buffer being written to. The whole old text has to be taken
    // over even if the buffer moves, so the 54 units become 108 and the codes 50.
    first->AppendText(&own, {250, 251}, 0);
    units += units;
    codes.push_back(250);
    codes.push_back(251);

    // Captures by reference, so the calls below compare with units and codes as they stand after
    // the last append. Both offset lists are checked by length only, since all offsets here are 0.
    const auto check = [&](TextSpan& s) {
        EXPECT_EQ(std::u16string(s.GetText()), units);
        EXPECT_EQ(s.GetUnicodeText().length(), static_cast<int32_t>(units.size()));
        EXPECT_EQ(s.GetCodes(), codes);
        EXPECT_TRUE(s.HasCodes());
        EXPECT_EQ(s.GetCodeOffsets().size(), codes.size());
        EXPECT_EQ(s.GetCharOffsets().size(), units.size());
    };
    check(*first);
    // Completing the span gives back the room it had to spare.
    text->AddSpan();
    // The same content is expected after the buffer was trimmed; a trim that lost or moved units
    // would show here.
    check(*first);
    check(*BaseObject::CloneAs<TextSpan>(*first, false));

    // Codes alone, before any text.
    auto codesOnly = TextSpan::Create();
    // An empty text must not cause the codes to be dropped, and the later 9 has to follow 7 and 8
    // although "ab" is the first text to arrive.
    codesOnly->AppendText(&m_empty, {7, 8}, 0);
    codesOnly->AppendText(&m_ab, {9}, 0);
    EXPECT_EQ(std::u16string(codesOnly->GetText()), u"ab");
    EXPECT_EQ(codesOnly->GetCodes(), (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_FALSE(TextSpan::Create()->HasCodes());
}

// Both overloads are tried on both classes. The text already holds "ab", so a partial change would
// show in its content or in its offset count.
TEST_F(TextFixture, NullTextChangesNothing) {
    auto text = Text::Create();
    text->AppendText(&m_ab, 0);
    auto spanOnly = TextSpan::Create();
    for (const std::function<void()>& action : std::vector<std::function<void()>>{
             [&] { text->AppendText(nullptr, 0); },
             [&] { text->AppendText(nullptr, {1}, 0); },
             [&] { spanOnly->AppendText(nullptr, 0); },
             [&] { spanOnly->AppendText(nullptr, {1}, 0); },
         })
        EXPECT_EQ(thrownBy(action), "Null text");
    EXPECT_EQ(utf8(*span(*text, 0)), "ab");
    EXPECT_EQ(span(*text, 0)->GetCharOffsets().size(), 2u);
    // The call with {1} had a code to store; the lists being empty shows that the null check comes
    // before anything is written.
    EXPECT_TRUE(spanOnly->GetCodes().empty());
    EXPECT_TRUE(spanOnly->GetCodeOffsets().empty());
}

// SplitForEncoding answers with the very same span, not a copy, when there is nothing to split:
// codes are present, the text is empty, one font serves it all, or no font is set.
TEST_F(TextSpanFixture, SpansThatStayWhole) {
    auto withCodes = TextSpan::Create();
    withCodes->AppendText(&m_ab, {1, 2}, 0);
    auto empty = TextSpan::Create();
    auto oneFont = Text::Create();
    oneFont->SetTextStyle(style(10), false);
    oneFont->AppendText(&m_ab, 0);
    auto noFont = TextSpan::Create();
    noFont->AppendText(&m_ab, 0);
    // Codes take precedence over fonts: "a1" alone would need two runs in this font, but with
    // codes {1, 2} present it stays whole.
    auto twoFontsWithCodes = Text::Create();
    TextStyle mixed = style(10);
    mixed.font = std::make_shared<TwoFontFont>();
    twoFontsWithCodes->SetTextStyle(mixed, false);
    icu::UnicodeString a1(u"a1");
    twoFontsWithCodes->AppendText(&a1, {1, 2}, 0);

    for (const std::shared_ptr<TextSpan>& s :
         {withCodes, empty, oneFont->GetSpans().front(), noFont, twoFontsWithCodes->GetSpans().front()}) {
        std::vector<std::shared_ptr<TextSpan>> runs = s->SplitForEncoding();
        ASSERT_EQ(runs.size(), 1u);
        // A pointer comparison, so an equal copy would fail.
        EXPECT_EQ(runs.front(), s);
    }
}

// Runs are cut where the answering font changes, not where pieces were appended. In "ab12c" the
// fonts are mixed, mixed, digits, digits, mixed, which gives three runs; the last is not joined to
// the first although they share a font.
TEST_F(TextSpanFixture, SplitsRunsByTheFontOfEachUnit) {
    auto mixedFont = std::make_shared<TwoFontFont>();
    auto text = Text::Create();
    TextStyle mixed = style(10);
    mixed.font = mixedFont;
    mixed.renderMode = 2;
    text->SetTextStyle(mixed, false);
    text->SetPathStyle(paint(0.4f));
    icu::UnicodeString first(u"ab12");
    icu::UnicodeString second(u"c");
    text->AppendText(&first, 0.5f);
    text->AppendText(&second, -0.25f);

    std::shared_ptr<TextSpan> source = text->GetSpans().front();
    std::vector<std::shared_ptr<TextSpan>> runs = source->SplitForEncoding();
    ASSERT_EQ(runs.size(), 3u);
    const std::vector<std::string> texts{"ab", "12", "c"};
    const std::vector<std::shared_ptr<Font>> fonts{mixedFont, mixedFont->digits, mixedFont};
    // The source list {0.5, 0, 0, 0, -0.25} cut after the second and fourth entries, so each
    // offset stays with its own unit.
    const std::vector<std::vector<float>> offsets{{0.5f, 0}, {0, 0}, {-0.25f}};
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(runs[i], source);
        EXPECT_EQ(utf8(*runs[i]), texts[i]);
        // The font is the one part of the style that is replaced: the run takes the font that
        // answered for its units, while size, render mode and matrix are copied.
        EXPECT_EQ(runs[i]->GetStyle().font, fonts[i]);
        EXPECT_EQ(runs[i]->GetStyle().fontSize, 10.0f);
        EXPECT_EQ(runs[i]->GetStyle().renderMode, 2);
        EXPECT_EQ(runs[i]->GetStyle().matrix, source->GetStyle().matrix);
        EXPECT_EQ(runs[i]->GetPathStyle().fillColor, paint(0.4f).fillColor);
        EXPECT_EQ(runs[i]->GetCharOffsets(), offsets[i]);
        EXPECT_TRUE(runs[i]->GetCodes().empty());
        EXPECT_TRUE(runs[i]->GetCodeOffsets().empty());
    }
    // The source span is left as it was.
    EXPECT_EQ(utf8(*source), "ab12c");
    EXPECT_EQ(source->GetStyle().font, mixedFont);
}

TEST_F(TextFixture, SpansOneAfterAnotherShareTheirPaintingUntilOneChanges) {
    auto text = Text::Create();
    text->SetTextStyle(style(12), false);
    text->SetPathStyle(paint(0.2f));
    text->AppendText(&m_ab, 0);
    // A state change after text: the new span paints as the one before.
    text->SetTextStyle(style(14), false);
    text->AppendText(&m_cd, 0);
    // An equal painting set again, after text: a span of its own, painted
    // with the same style object.
    text->SetPathStyle(paint(0.2f));
    text->AppendText(&m_ab, 0);
    ASSERT_EQ(text->GetSpans().size(), 3u);
    // The references are const so that GetPathStyle only reads. The call through a non-const span
    // further down gives that span a style of its own, which would break the address checks.
    const TextSpan& first = *span(*text, 0);
    const TextSpan& second = *span(*text, 1);
    const TextSpan& third = *span(*text, 2);
    EXPECT_EQ(&second.GetPathStyle(), &first.GetPathStyle());
    // Setting an equal painting opens a span but makes no second style object; the addresses match
    // because the values were found equal.
    EXPECT_EQ(&third.GetPathStyle(), &first.GetPathStyle());
    // The third continues the second's text state.
    EXPECT_NE(&third.GetStyle(), &first.GetStyle());
    EXPECT_EQ(third.GetStyle().fontSize, 14.0f);
    EXPECT_TRUE(third.GetStyle().continuesPrevious);

    // The style is shared by three spans at this point. The second must be detached before the
    // write, so the first and third keep 0.2.
    span(*text, 1)->GetPathStyle().fillColor = ColorInstance();
    EXPECT_TRUE(second.GetPathStyle().fillColor.IsEmpty());
    EXPECT_EQ(first.GetPathStyle().fillColor, paint(0.2f).fillColor);
    EXPECT_EQ(third.GetPathStyle().fillColor, paint(0.2f).fillColor);

    // A painting handed in as a holder is shared as it is.
    CopyOnChange<PathStyle> held(paint(0.8f));
    text->SetPathStyle(held);
    text->AppendText(&m_cd, 0);
    const TextSpan& fourth = *span(*text, 3);
    // The same address proves that the holder's style was shared and not copied into the span.
    EXPECT_EQ(&fourth.GetPathStyle(), &held.Get());
}

// The first span has codes and the second has none, so the loop compares filled and empty code
// lists alike.
TEST_F(TextFixture, ClonesAreDeepAndShareFonts) {
    auto text = Text::Create();
    text->SetTextStyle(style(12), false);
    text->SetPathStyle(paint(0.6f));
    text->AppendText(&m_ab, {5, 6}, 0.125f);
    text->SetPathStyle(paint(0.1f));
    text->AppendText(&m_cd, 0);

    auto copy = BaseObject::CloneAs<Text>(*text, false);
    ASSERT_EQ(copy->GetSpans().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TextSpan& from = *span(*text, i);
        const TextSpan& to = *span(*copy, i);
        EXPECT_NE(&from, &to);
        EXPECT_EQ(utf8(to), utf8(from));
        // Equal pointers: the copy refers to the same font object, while the spans themselves are
        // new ones.
        EXPECT_EQ(to.GetStyle().font, from.GetStyle().font);
        EXPECT_EQ(to.GetStyle().fontSize, from.GetStyle().fontSize);
        EXPECT_EQ(to.GetStyle().continuesPrevious, from.GetStyle().continuesPrevious);
        EXPECT_EQ(to.GetPathStyle().fillColor, from.GetPathStyle().fillColor);
        EXPECT_EQ(to.GetCodes(), from.GetCodes());
        EXPECT_EQ(to.GetCharOffsets(), from.GetCharOffsets());
        EXPECT_EQ(to.GetCodeOffsets(), from.GetCodeOffsets());
    }

    // Changing the copy leaves the source alone.
    copy->AppendText(&m_ab, 0.75f);
    // The append above went to the copy's last span and this write goes to its first, so both
    // source spans are checked for leaks from the copy.
    span(*copy, 0)->GetPathStyle().fillColor = ColorInstance();
    EXPECT_EQ(utf8(*span(*text, 1)), "cd");
    EXPECT_EQ(span(*text, 1)->GetCharOffsets().size(), 2u);
    EXPECT_EQ(span(*text, 0)->GetPathStyle().fillColor, paint(0.6f).fillColor);

    auto spanCopy = BaseObject::CloneAs<TextSpan>(*span(*text, 0), false);
    EXPECT_EQ(utf8(*spanCopy), "ab");
    EXPECT_EQ(spanCopy->GetCodeOffsets(), (std::vector<float>{0.125f, 0}));
}

// A span keeps its text in a buffer of its own and hands out views of it:
// text appended piece by piece (past the room the first piece took), its own
// text appended again, a view copied into a string that outlives the span.
TEST_F(TextSpanFixture, TextGrowsPieceByPieceAndViewsAreReadOnly) {
    // This local hides the fixture's span() helper, so the helper cannot be called in this test.
    auto span = TextSpan::Create();
    EXPECT_TRUE(span->GetUnicodeText().isEmpty());
    EXPECT_EQ(std::u16string(span->GetText()), u"");

    std::u16string expected;
    // Pieces of 10 and 3 units take turns, 20 of each, so the text reaches 260 units over many
    // growths.
    for (int i = 0; i < 40; ++i) {
        const icu::UnicodeString piece(i % 2 ? u"xyz" : u"0123456789");
        span->AppendText(&piece, 0);
        expected += i % 2 ? u"xyz" : u"0123456789";
    }
    EXPECT_EQ(std::u16string(span->GetText()), expected);
    EXPECT_EQ(span->GetUnicodeText().length(), static_cast<int32_t>(expected.size()));

    // Its own text as the piece: the view is read before the room grows.
    const icu::UnicodeString own = span->GetUnicodeText();
    span->AppendText(&own, 0.5f);
    EXPECT_EQ(std::u16string(span->GetText()), expected + expected);
    // Index 260 is the first unit of the text appended to itself, and the offset must sit there
    // and not at the start of the span.
    EXPECT_EQ(span->GetCharOffsets()[expected.size()], 0.5f);

    // A string taken from a view and changed, then kept past the span.
    icu::UnicodeString kept = span->GetUnicodeText();
    // The change has to go to storage of the string's own: the span is released next, and the
    // string is still read after that. It ends with 2 * 260 + 1 = 521 units.
    kept.append(u'!');
    span.reset();
    EXPECT_EQ(kept.length(), static_cast<int32_t>(2 * expected.size() + 1));
    EXPECT_EQ(kept.charAt(kept.length() - 1), u'!');
    EXPECT_EQ(kept.charAt(0), u'0');
}
