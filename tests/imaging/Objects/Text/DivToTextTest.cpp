// Frame output: flat texts, outlines, underlines, leaders, symbols and the
// on-path forms, chosen by the font serialisation properties.

#include "../../FontManagement/FontTestSupport.h"
#include "TextTestFont.h"

#include "common/Exception.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Objects/CompositePath.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/Text.h"
#include "imaging/Objects/Text/DivToTextConverter.h"
#include "imaging/Objects/Text/SymbolSpan.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextOnPathIterator.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextServiceSpan.h"
#include "imaging/Objects/TextSpan.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ZRN;

namespace {

// Turns a thrown message into a value to compare. A missing exception gives "no exception", which
// fails the comparison readably; exceptions of other types pass through to the test framework.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return "no exception";
}

// The length is taken from the string itself, since the buffer need not end in a zero.
std::u16string textOf(const icu::UnicodeString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.getBuffer()), size_t(text.length()));
}

// What a converted frame holds, sorted by kind.
struct Output {
    std::vector<std::shared_ptr<Text>> texts;
    std::vector<std::shared_ptr<CompositePath>> outlines;
    std::vector<std::shared_ptr<DesignGroup>> groups;
    // Runs parallel to texts: entry i is the matrix of the design object that holds texts[i].
    std::vector<Matrix> textMatrices;

    // Looks at the direct children only. Inner groups are kept whole rather than opened, and
    // design objects holding anything but a text or a composite path are passed over, so the
    // counts in the tests say nothing about those.
    explicit Output(const DesignGroup& group) {
        for (const auto& child : group.GetChildren()) {
            if (auto object = std::dynamic_pointer_cast<DesignObject>(child)) {
                if (auto text = std::dynamic_pointer_cast<Text>(object->GetObject())) {
                    texts.push_back(text);
                    textMatrices.push_back(object->GetMatrix());
                } else if (auto paths = std::dynamic_pointer_cast<CompositePath>(object->GetObject())) {
                    outlines.push_back(paths);
                }
            } else if (auto inner = std::dynamic_pointer_cast<DesignGroup>(child)) {
                groups.push_back(inner);
            }
        }
    }
};

// Builds small frames by hand and converts them. Ranges are measured on creation but lines are not
// arranged, so a range stays at the origin unless the test positions it or lays out the line
// itself.
class DivToTextTest : public ::testing::Test {
protected:
    void SetUp() override { VytTest::EnsureLog(); }

    // Font and size must be set before CalcSize, which measures with them. A test that later
    // changes a style affecting widths has to call CalcSize again, as the small capitals test
    // does.
    std::shared_ptr<TextRange> range(const std::u16string& text, float size = 10,
                                     const std::shared_ptr<Font>& font = nullptr) {
        auto r = TextRange::Create();
        r->SetText(text.c_str());
        r->GetStyleParameters().font = font ? font : m_font;
        r->GetStyleParameters().fontSize = size;
        r->CalcSize();
        return r;
    }
    static std::shared_ptr<TextLine> line(const std::vector<std::shared_ptr<TextUnit>>& children) {
        auto l = TextLine::Create();
        for (const auto& child : children)
            l->AddChild(child);
        return l;
    }
    // One paragraph of the lines; ranges keep the places the test gave them.
    static std::shared_ptr<TextDiv> frame(const std::vector<std::shared_ptr<TextLine>>& lines) {
        auto p = TextParagraph::Create();
        for (const auto& l : lines)
            p->AddChild(l);
        auto f = TextDiv::Create();
        f->AddChild(p);
        return f;
    }
    // Builds a fresh converter per call, so nothing carries over from one conversion to the next.
    std::shared_ptr<DesignGroup> convert(const TextDiv& f, bool outlineMode = false) {
        DivToTextConverter converter(nullptr, FontSerializationProperties(outlineMode));
        return converter.Convert(f);
    }
    // Every call opens a new font object, so a flag set on one result leaves the others alone. The
    // result is null where the font is not installed, and callers have to skip then.
    std::shared_ptr<Font> dejaVu() {
        std::string path = VytTest::InstalledFont("truetype/dejavu/DejaVuSans.ttf");
        if (path.empty())
            return nullptr;
        return VytTest::TestSystemFont::Open({path});
    }

    // The framework creates a new fixture for each test, so widths, kerning or embedding flags
    // changed on this font last for one test only.
    std::shared_ptr<VytTest::TextTestFont> m_font = VytTest::TextTestFont::Create();
};

TEST_F(DivToTextTest, FontsChooseTextOrOutlines) {
    std::shared_ptr<Font> outlined = dejaVu();
    std::shared_ptr<Font> embedded = dejaVu();
    if (!outlined)
        GTEST_SKIP() << "DejaVu Sans not installed";
    // Only this one of the two font objects loses its embedding right, so a single frame holds
    // both cases.
    outlined->SetCanBeEmbedded(false);
    auto a = range(u"Ab", 10, embedded);
    auto b = range(u"Cd", 10, outlined);
    b->SetPosition(30, 0);
    auto f = frame({line({a, b})});

    // The embeddable "Ab" becomes a text, while "Cd" becomes one composite path with an outline
    // for each of its two characters.
    Output plain(*convert(*f));
    EXPECT_EQ(plain.texts.size(), 1u);
    ASSERT_EQ(plain.outlines.size(), 1u);
    EXPECT_EQ(plain.outlines[0]->GetPaths().size(), 2u);
    EXPECT_TRUE(plain.textMatrices[0].IsIdentity());
    EXPECT_EQ(textOf(plain.texts[0]->GetSpans().back()->GetUnicodeText()), u"Ab");

    // Outline mode overrides the embeddable font as well: the four characters of both ranges end
    // up in one composite path.
    Output outlines(*convert(*f, true));
    EXPECT_TRUE(outlines.texts.empty());
    ASSERT_EQ(outlines.outlines.size(), 1u);
    EXPECT_EQ(outlines.outlines[0]->GetPaths().size(), 4u);

    // Not embeddable but outlined: outlines whatever the mode.
    m_font->SetCanBeEmbedded(false);
    auto bad = frame({line({range(u"x")})});
    for (bool mode : {false, true}) {
        DivToTextConverter converter(nullptr, FontSerializationProperties(mode));
        // The test font has outlines to offer: only the embedding decides.
        EXPECT_NO_THROW(converter.Convert(*bad));
    }
}

// A font that offers neither its program nor its outlines.
class ClosedFont : public VytTest::TextTestFont {
public:
    // With embedding refused there is no text form, and without a face there are no outlines. The
    // name is set because the error message quotes it.
    ClosedFont() {
        m_name = "Closed";
        m_canBeEmbedded = false;
        m_hasFace = false;
    }
};

// Outline mode cannot rescue such a font, so the same message is expected in both modes.
TEST_F(DivToTextTest, FontWithNeitherFormFailsTheConversion) {
    auto r = range(u"x", 10, std::make_shared<ClosedFont>());
    auto f = frame({line({r})});
    for (bool mode : {false, true})
        EXPECT_EQ(messageOf([&] { convert(*f, mode); }), "Can't output text with font 'Closed'");
}

// The second line does not start a new text. Each range gives a span whose matrix carries the
// range's position in e and f, so "cd" differs from "ab" only by its 12 in f.
TEST_F(DivToTextTest, TwoLinesMakeOneTextWithASpanPerRange) {
    auto a = range(u"ab");
    auto b = range(u"AV");
    b->SetPosition(20, 0);
    auto c = range(u"cd");
    c->SetPosition(0, 12);
    Output out(*convert(*frame({line({a, b}), line({c})})));
    ASSERT_EQ(out.texts.size(), 1u);
    const auto& spans = out.texts[0]->GetSpans();
    ASSERT_EQ(spans.size(), 3u);
    std::vector<std::u16string> texts;
    std::vector<std::pair<float, float>> origins;
    for (const auto& span : spans) {
        texts.push_back(textOf(span->GetUnicodeText()));
        origins.emplace_back(span->GetStyle().matrix.e, span->GetStyle().matrix.f);
        EXPECT_FALSE(span->GetStyle().continuesPrevious);
        EXPECT_EQ(span->GetStyle().fontSize, 10);
    }
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"ab", u"AV", u"cd"}));
    EXPECT_EQ(origins, (std::vector<std::pair<float, float>>{{0, 0}, {20, 0}, {0, 12}}));
    // Kerning at size 1 as the offset of the later unit: A V kerns by -0.05.
    const auto& kerned = *std::next(spans.begin());
    // The sign is turned round and the value is not multiplied by the font size: a kerning of
    // -0.05 becomes 0.05, not 0.5. The first character has nothing before it and gets 0.
    EXPECT_EQ(kerned->GetCharOffsets(), (std::vector<float>{0, 0.05f}));
}

// The underline is made of one rectangle per character, all in a single composite path. The size
// 10 characters take the position and thickness of the size 20 ones, so the line runs on without a
// step.
TEST_F(DivToTextTest, OneUnderlinePerLineAtTheLowestPositionAndThickest) {
    auto small = range(u"ab", 10);
    auto large = range(u"cd", 20);
    large->SetPosition(20, 0);
    small->GetStyleParameters().underline = true;
    large->GetStyleParameters().underline = true;
    Output out(*convert(*frame({line({small, large})})));
    ASSERT_EQ(out.outlines.size(), 1u);
    const auto& rects = out.outlines[0]->GetPaths();
    ASSERT_EQ(rects.size(), 4u);
    std::vector<float> xs;
    for (size_t i = 0; i < rects.size(); ++i) {
        Rect box = rects[i]->CalcBoundingBox();
        // Size 20: position -2, thickness 1.
        EXPECT_FLOAT_EQ(box.y0, -2.0f);
        EXPECT_FLOAT_EQ(box.y1, -1.0f);
        xs.push_back(out.outlines[0]->GetMatrices()[i].e);
    }
    // Characters are as wide as the font size here: two at size 10 start at 0 and 10, two at size
    // 20 start at 20 and 40.
    EXPECT_EQ(xs, (std::vector<float>{0, 10, 20, 40}));
}

TEST_F(DivToTextTest, LeaderIsCentredInItsRoom) {
    auto total = range(u"Total");
    auto fill = TextServiceSpan::Create(TextServiceSpan::KindFill, 55);
    fill->SetFillChar(u'.');
    auto twelve = range(u"12");
    // "Total" is 50 wide and the fill 55, so the range after it belongs at 105. The position is
    // set by hand because the line is not arranged.
    twelve->SetPosition(105, 0);
    Output out(*convert(*frame({line({total, fill, twelve})})));
    ASSERT_EQ(out.texts.size(), 1u);
    std::vector<std::u16string> texts;
    std::vector<float> xs;
    for (const auto& span : out.texts[0]->GetSpans()) {
        texts.push_back(textOf(span->GetUnicodeText()));
        xs.push_back(span->GetStyle().matrix.e);
    }
    // Five dots of 10 in the 55 between "Total" (ends at 50) and "12".
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"Total", u".....", u"12"}));
    // Five dots take 50 of the 55, and half of the remaining 5 goes in front of them: 50 + 2.5 =
    // 52.5.
    EXPECT_EQ(xs, (std::vector<float>{0, 52.5f, 105}));

    // A fill point of spaces, and one without a range before it, draw nothing.
    auto blank = TextServiceSpan::Create(TextServiceSpan::KindFill, 55);
    Output none(*convert(*frame({line({blank, range(u"12")})})));
    EXPECT_EQ(none.texts.at(0)->GetSpans().size(), 1u);
}

TEST_F(DivToTextTest, SmallOutlinesComeFromSize100Glyphs) {
    std::shared_ptr<Font> font = dejaVu();
    if (!font)
        GTEST_SKIP() << "DejaVu Sans not installed";
    auto r = range(u"HH", 6, font);
    r->SetPosition(5, 7);
    Output out(*convert(*frame({line({r})}), true));
    ASSERT_EQ(out.outlines.size(), 1u);
    const auto& paths = out.outlines[0]->GetPaths();
    ASSERT_EQ(paths.size(), 2u);
    // One outline per character within the range: the two H share it.
    EXPECT_EQ(paths[0], paths[1]);
    const Matrix& m = out.outlines[0]->GetMatrices()[0];
    // The glyph is taken at size 100 and scaled down by the matrix: 6 / 100 = 0.06. The range's
    // position goes into e and f unscaled.
    EXPECT_FLOAT_EQ(m.a, 0.06f);
    EXPECT_FLOAT_EQ(m.d, 0.06f);
    EXPECT_FLOAT_EQ(m.e, 5);
    EXPECT_FLOAT_EQ(m.f, 7);
    // The width has to be asked for at the size of the range, so the font is set to 6 first. The
    // second H then starts one such width after the range's x of 5.
    font->SetSize(6);
    EXPECT_NEAR(out.outlines[0]->GetMatrices()[1].e, 5 + font->GetCharWidth(u'H'), 1e-4);
    // DejaVu's H is 72.9 units of 100 tall.
    EXPECT_NEAR(paths[0]->CalcBoundingBox().y1, 72.9f, 1.0f);

    // Ranges of one painting share their glyphs; another painting gets its own.
    auto same = range(u"H", 6, font);
    auto other = range(u"H", 6, font);
    // A different line width is enough to make the painting differ, so this H cannot reuse the
    // outline of the others.
    other->GetStyleParameters().pathStyle.lineWidth = 3;
    Output shared(*convert(*frame({line({r}), line({same, other})}), true));
    const auto& all = shared.outlines.at(0)->GetPaths();
    // Both lines go into one composite path in reading order: entries 0 and 1 are the "HH", 2 is
    // the range with equal style and 3 the one with the thicker line.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2], all[0]);
    EXPECT_NE(all[3], all[0]);
    EXPECT_EQ(all[3]->GetPathStyle().lineWidth, 3);

    // A frame whose y axis points down turns the glyphs upright.
    r->GetStyleParameters().yDown = true;
    Output flipped(*convert(*frame({line({r})}), true));
    // Only the sign of d changes; the scale is still 6 / 100.
    EXPECT_FLOAT_EQ(flipped.outlines.at(0)->GetMatrices()[0].d, -0.06f);
}

// A straight horizontal path adds no rotation, so the distances between characters along the path
// can be read directly from the x values of their matrices.
std::shared_ptr<TextOnPathIterator> alongXAxis() {
    auto path = Path::Create();
    path->AddSegment(PathSegment(PathSegmentMoveTo, 0, 0));
    path->AddSegment(PathSegment(PathSegmentLineTo, 500, 0));
    auto iterator = TextOnPathIterator::Create();
    iterator->SetPath(*path);
    return iterator;
}

TEST_F(DivToTextTest, OnAPathEveryCharacterIsAText) {
    auto r = range(u"abc");
    auto f = frame({line({r})});
    f->SetTextOnPathIterator(alongXAxis());
    // The frame is measured again once the iterator is in place, before the conversion.
    f->CalcSize();
    Output out(*convert(*f));
    ASSERT_EQ(out.texts.size(), 3u);
    std::vector<float> xs;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(out.textMatrices[i].IsIdentity());
        const auto& span = out.texts[i]->GetSpans().front();
        EXPECT_EQ(textOf(span->GetUnicodeText()), std::u16string(1, u"abc"[i]));
        xs.push_back(span->GetStyle().matrix.e);
        // Flipped before the placement along the path.
        EXPECT_FLOAT_EQ(span->GetStyle().matrix.d, -1);
    }
    // Distances are compared rather than absolute places, so the test does not depend on where
    // along the path the text begins. Each is one character width of 10.
    EXPECT_FLOAT_EQ(xs[1] - xs[0], 10);
    EXPECT_FLOAT_EQ(xs[2] - xs[1], 10);
    // The frame's own iterator is left where it was.
    EXPECT_EQ(f->GetTextOnPathIterator()->GetPosition(), 0);
}

// Upper-casing makes the text longer: six characters in the source, seven drawn. The test covers
// the extra S, which has no source character of its own, in both its place and its kerning.
TEST_F(DivToTextTest, CapitalsOnAPathDrawEveryUpperCaseCharacter) {
    auto r = TextRange::Create();
    r->SetText(u"straße");
    r->GetStyleParameters().font = m_font;
    r->GetStyleParameters().fontSize = 10;
    r->GetStyleParameters().allCaps = true;
    // Widths and kerning are given at size 1, so at size 10 an S is 6 wide and a pair of S moves
    // together by 1. Both are set before CalcSize so that the measurement sees them.
    m_font->widths[u'S'] = 0.6f;
    m_font->kerning[{u'S', u'S'}] = -0.1f;
    r->CalcSize();
    // Measurement keeps one entry per source character, so the sharp s has a single entry although
    // it is drawn as two glyphs.
    ASSERT_EQ(r->GetMetrics().size(), 6u);
    auto f = frame({line({r})});
    f->SetTextOnPathIterator(alongXAxis());
    f->CalcSize();
    Output out(*convert(*f));
    std::u16string drawn;
    std::vector<float> xs;
    // On a path each character is a text of its own, so the order of the texts gives back the
    // drawn word.
    for (const auto& text : out.texts) {
        drawn += textOf(text->GetSpans().front()->GetUnicodeText());
        xs.push_back(text->GetSpans().front()->GetStyle().matrix.e);
    }
    EXPECT_EQ(drawn, u"STRASSE");
    ASSERT_EQ(xs.size(), 7u);
    // Glyphs start at 0, 6, 16, 26, 36, 41 and 47: the second S of the
    // sharp s after the first's 6 and their kerning of -1.
    const float starts[] = {0, 6, 16, 26, 36, 41, 47};
    for (size_t i = 1; i < 7; ++i)
        EXPECT_NEAR(xs[i] - xs[0], starts[i], 1e-3) << i;
    // Straight, the same range draws its text upper-cased in full.
    f->SetTextOnPathIterator(nullptr);
    Output straight(*convert(*f));
    EXPECT_EQ(textOf(straight.texts.at(0)->GetSpans().front()->GetUnicodeText()), u"STRASSE");
}

TEST_F(DivToTextTest, SmallCapitalsAreDrawnAsLayoutMeasuredThem) {
    auto caps = range(u"Hello");
    caps->GetStyleParameters().smallCaps = true;
    // The range was measured as plain text when it was created, so it is measured again now that
    // small capitals are on.
    caps->CalcSize();
    auto after = range(u"X");
    auto l = line({caps, after});
    // This line is laid out for real, sizes first and then places, because the test compares the
    // drawn positions with those of the layout.
    l->CalcSize();
    l->ArrangeHorizontally();
    // The H keeps size 10 and is 10 wide; the four small capitals are drawn at size 7 and take 4 *
    // 7 = 28, which puts the X at 38.
    ASSERT_FLOAT_EQ(after->GetX(), 38);
    Output out(*convert(*frame({l})));
    ASSERT_EQ(out.texts.size(), 1u);
    std::vector<std::u16string> texts;
    std::vector<float> xs, sizes;
    for (const auto& span : out.texts[0]->GetSpans()) {
        texts.push_back(textOf(span->GetUnicodeText()));
        xs.push_back(span->GetStyle().matrix.e);
        sizes.push_back(span->GetStyle().fontSize);
    }
    // One range splits into two spans where the size changes, and the lower-case letters arrive
    // already upper-cased.
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"H", u"ELLO", u"X"}));
    EXPECT_EQ(xs, (std::vector<float>{0, 10, 38}));
    EXPECT_EQ(sizes, (std::vector<float>{10, 7, 10}));
}

// A placeholder symbol: a design object over an empty path.
std::shared_ptr<SymbolSpan> symbolSpan(const std::shared_ptr<Font>& font, float width, float height) {
    auto span = SymbolSpan::Create(u"mark.png");
    auto path = Path::Create();
    path->AddSegment(PathSegment(PathSegmentRect, 0, 0, width, height));
    span->SetSymbol(DesignObject::Create(path));
    span->GetStyleParameters().font = font;
    span->GetStyleParameters().fontSize = 10;
    return span;
}

// The group's matrix is the span's own symbol matrix moved by the span's position and then raised
// by the height of an H. The underline is drawn apart from the group, as a composite path.
TEST_F(DivToTextTest, SymbolsBecomeGroupsStandingOnTheBaseline) {
    auto span = symbolSpan(m_font, 20, 10);
    span->CalcSize();
    span->SetPosition(30, 50);
    span->GetStyleParameters().underline = true;
    Output out(*convert(*frame({line({span})})));
    ASSERT_EQ(out.groups.size(), 1u);
    const Matrix& m = out.groups[0]->GetMatrix();
    const Matrix s = span->GetSymbolMatrix();
    EXPECT_FLOAT_EQ(m.a, s.a);
    EXPECT_FLOAT_EQ(m.e, s.e + 30);
    // The H of the test font rises 7 at size 10.
    EXPECT_FLOAT_EQ(m.f, s.f + 50 - 7);
    // The group holds the symbol object itself, not a clone, so changing one changes the other.
    EXPECT_EQ(out.groups[0]->GetChildren().at(0), span->GetSymbol());
    ASSERT_EQ(out.outlines.size(), 1u);
    // The underline sits at the span's position with its y axis mirrored; it has neither the
    // symbol's scale nor the shift by 7.
    EXPECT_EQ(out.outlines[0]->GetMatrices().at(0), Matrix(1, 0, 0, -1, 30, 50));

    // Without its content the span fails the frame; without size it draws
    // nothing.
    auto empty = SymbolSpan::Create(u"x.png");
    // A span that was never given a symbol is an error that ends the conversion of the whole
    // frame.
    EXPECT_EQ(messageOf([&] { convert(*frame({line({empty})})); }), "Null symbol content");
    auto flat = symbolSpan(m_font, 0, 10);
    // A symbol of zero width is no error: the conversion succeeds and the span is left out.
    EXPECT_TRUE(Output(*convert(*frame({line({flat})}))).groups.empty());
}

} // namespace
