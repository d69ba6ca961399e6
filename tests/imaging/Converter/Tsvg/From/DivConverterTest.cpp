// Text frames of a template: paragraphs, breaks, runs with their fonts and
// sizes, the frame's settings, its shadow, text on a path and its placement.

#include "tests/imaging/Converter/Tsvg/TsvgTestSupport.h"

#include "imaging/Converter/Tsvg/From/DivConverter.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/Objects/Text/OLTextOnPathIterator.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextOnPathIterator.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextResolver.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZRN;
using namespace ZRN::ConverterFromTSVG;
using TsvgTest::document;

namespace {

const char* const Span = "<span tsvg:font-family=\"DejaVuSans\" font-size=\"10\">";

// A template of one page whose content is given, read with DejaVu Sans in
// the font manager (not embedded).
struct FrameImport : public TsvgTest::Import {
    // The font goes into the manager before anything is read, because spans look up their font
    // during the conversion. With false the manager stays as it is, for tests that add fonts
    // themselves or need none to be found.
    explicit FrameImport(bool withFont = true) {
        if (withFont)
            converter.GetFontManager()->AddFontWithStyles({TsvgTest::DejaVuSans}, "DejaVu Sans", false, false, "", true);
    }
    // The objects of the page group, in order.
    std::vector<std::shared_ptr<BaseDesignObject>> read(const std::string& content, const std::string& metadata = "") {
        // The metadata is placed behind the page, so fonts declared there come later in the
        // document than the text that uses them.
        design = convert(document("<g tsvg:page=\"1\" width=\"200\" height=\"842\">" + content + "</g>" + metadata));
        if (!design || design->GetPages().empty())
            return {};
        const auto& children = design->GetPages()[0]->GetGroup()->GetChildren();
        auto group = children.size() == 1 ? std::dynamic_pointer_cast<DesignGroup>(children[0]) : nullptr;
        // A missing design, page or group gives an empty list. Callers that use at(0) then fail
        // with an exception instead of reading past the end.
        return group ? group->GetChildren() : std::vector<std::shared_ptr<BaseDesignObject>>();
    }
    // Kept as a member so that the tree around the returned objects lives as long as the importer.
    std::shared_ptr<Design> design;
};

// Null when the object is a group or holds something other than a text frame.
std::shared_ptr<TextDiv> frameOf(const std::shared_ptr<BaseDesignObject>& object) {
    auto held = std::dynamic_pointer_cast<DesignObject>(object);
    return held ? std::dynamic_pointer_cast<TextDiv>(held->GetObject()) : nullptr;
}

// Walks from paragraph to line to unit and gives null for an index past the end or for a unit that
// is no text range. Callers that dereference the result directly rely on the shape of their
// template.
std::shared_ptr<TextRange> rangeAt(const TextDiv& frame, size_t paragraph, size_t line, size_t range) {
    const auto& paragraphs = frame.GetChildren();
    if (paragraph >= paragraphs.size() || line >= paragraphs[paragraph]->GetChildren().size())
        return nullptr;
    const auto& units = paragraphs[paragraph]->GetChildren()[line]->GetChildren();
    return range < units.size() ? std::dynamic_pointer_cast<TextRange>(units[range]) : nullptr;
}

std::string utf8(const TextRange& range) {
    // The conversion appends to its target, so the string has to start empty.
    std::string text;
    range.GetUnicodeText().toUTF8String(text);
    return text;
}

// The shape of a frame: per paragraph, its lines' range counts.
std::vector<std::vector<size_t>> shapeOf(const TextDiv& frame) {
    // For example {{1, 1}, {1}} is a paragraph of two lines with one run each, followed by a
    // paragraph of one line with one run. An empty line shows as 0, which keeps it apart from a
    // missing one.
    std::vector<std::vector<size_t>> shape;
    for (const auto& paragraph : frame.GetChildren()) {
        shape.emplace_back();
        for (const auto& line : paragraph->GetChildren())
            shape.back().push_back(line->GetChildren().size());
    }
    return shape;
}

// The attributes are added behind the fixed font and size. They must not name these two again,
// since an attribute given twice is not well-formed XML; tests that need another size write their
// span out.
std::string span(const std::string& text, const std::string& attributes = "") {
    return "<span tsvg:font-family=\"DejaVuSans\" font-size=\"10\" " + attributes + ">" + text + "</span>";
}

void expectMatrix(const Matrix& m, const Matrix& expected) {
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(m.GetValue(i), expected.GetValue(i), 1e-3) << "element " << i;
}

} // namespace

TEST(TsvgText, BreaksMakeLinesAndParagraphsAfterTheFirstRun) {
    // A line break opens a new line and a break a new paragraph, but neither does anything before
    // the first run of its paragraph. After a run they count even with nothing behind them, which
    // leaves an empty line or an empty paragraph. A paragraph without runs still has one empty
    // line.
    const struct {
        const char* name;
        std::string paragraph;
        std::vector<std::vector<size_t>> shape;
    } cases[] = {
        {"leading break ignored, then line break and break",
         "<p><tsvg:break/>" + span("a") + "<tsvg:line-break/>" + span("b") + "<tsvg:break/>" + span("c") + "</p>",
         {{1, 1}, {1}}},
        {"breaks before the first run", "<p><tsvg:line-break/><tsvg:break/>" + span("a") + span("b") + "</p>", {{2}}},
        {"trailing break", "<p>" + span("a") + "<tsvg:break/></p>", {{1}, {0}}},
        {"trailing line break", "<p>" + span("a") + "<tsvg:line-break/></p>", {{1, 0}}},
        {"no runs", "<p><tsvg:break/><foo/></p>", {{0}}},
        {"two paragraphs", "<p>" + span("a") + "</p><p>" + span("b") + "</p>", {{1}, {1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameImport import;
        auto objects = import.read("<div>" + c.paragraph + "</div>");
        ASSERT_EQ(objects.size(), 1u);
        auto frame = frameOf(objects[0]);
        ASSERT_TRUE(frame);
        EXPECT_EQ(shapeOf(*frame), c.shape);
    }
    FrameImport import;
    // The <b> between the spans makes no run, so index 1 is the second span. Its text is taken
    // from its direct text nodes: the part in <i> is left out and the pieces around it are joined.
    auto frame = frameOf(import.read("<div><p>" + span("a") + "<b>x</b>" + span("b<i>ignored</i>c") + "</p></div>")[0]);
    ASSERT_TRUE(frame);
    EXPECT_EQ(utf8(*rangeAt(*frame, 0, 0, 1)), "bc") << "direct text only";
}

TEST(TsvgText, AlignmentCodesAreExactAndBreaksPassThemOn) {
    // The same word is used for the frame in both directions and for the paragraph, so one table
    // covers all three. "Middle" with a capital, an empty value and "center" are no codes and give
    // 0.
    const struct {
        const char* text;
        int code;
    } codes[] = {{"start", 1}, {"middle", 2}, {"end", 3}, {"start-baseline", 4}, {"end-baseline", 5},
                 {"Middle", 0}, {"", 0},     {"center", 0}};
    for (const auto& c : codes) {
        SCOPED_TRACE(c.text);
        FrameImport import;
        auto objects = import.read(std::string("<div tsvg:align-horizontal=\"") + c.text + "\" tsvg:align-vertical=\"" +
                                   c.text + "\"><p tsvg:align=\"" + c.text + "\">" + span("a") + "<tsvg:break/>" +
                                   span("b") + "</p></div>");
        auto frame = frameOf(objects.at(0));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->GetHorizontalAlignment(), c.code);
        EXPECT_EQ(frame->GetVerticalAlign(), c.code);
        ASSERT_EQ(frame->GetChildren().size(), 2u);
        EXPECT_EQ(frame->GetChildren()[0]->GetHorizontalAlignment(), c.code);
        // A code of 0 is not passed on: the new paragraph keeps its default.
        EXPECT_EQ(frame->GetChildren()[1]->GetHorizontalAlignment(), c.code ? c.code : TextParagraph::AlignLeft);
    }
    FrameImport import;
    // A missing attribute is not the same as an unknown word: here the defaults stay, whereas an
    // unknown word sets the code to 0.
    auto frame = frameOf(import.read("<div><p>" + span("a") + "</p></div>").at(0));
    EXPECT_EQ(frame->GetHorizontalAlignment(), 1) << "defaults stay without the attributes";
    EXPECT_EQ(frame->GetVerticalAlign(), TextDiv::AlignTop);
}

TEST(TsvgText, LineSpaceIsInheritedFromParagraphAndFrameOnly) {
    // The nearest value wins: the span's own, then the paragraph's, then the frame's, so 20 on the
    // paragraph beats 10 on the frame. Text without a number reads as 0, and a unit behind the
    // number is passed over, as in "14.5pt".
    const struct {
        const char* div;
        const char* p;
        const char* span;
        float lineSpace;
    } cases[] = {
        {"", "", "tsvg:linespace=\"30\"", 30},
        {"tsvg:linespace=\"10\"", "tsvg:linespace=\"20\"", "", 20},
        {"tsvg:linespace=\"10\"", "", "", 10},
        {"", "", "", 0},
        {"", "tsvg:linespace=\"abc\"", "", 0},
        {"", "tsvg:linespace=\"14.5pt\"", "", 14.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.div) + "|" + c.p + "|" + c.span);
        FrameImport import;
        auto frame = frameOf(import.read(std::string("<div ") + c.div + "><p " + c.p + ">" + span("a", c.span) +
                                         "</p></div>")
                                 .at(0));
        ASSERT_TRUE(frame);
        EXPECT_FLOAT_EQ(rangeAt(*frame, 0, 0, 0)->GetStyleParameters().lineSpace, c.lineSpace);
    }
    // The search ends at the frame: a group around it does not count.
    FrameImport import;
    auto objects = import.read("<g tsvg:linespace=\"50\"><div><p>" + span("a") + "</p></div></g>");
    auto group = std::dynamic_pointer_cast<DesignGroup>(objects.at(0));
    ASSERT_TRUE(group);
    auto frame = frameOf(group->GetChildren().at(0));
    EXPECT_FLOAT_EQ(rangeAt(*frame, 0, 0, 0)->GetStyleParameters().lineSpace, 0);
}

TEST(TsvgText, RunsTakeTheirOwnStyle) {
    FrameImport import;
    // The frame is given bold and a letter spacing of 9 on purpose. The second run states neither
    // in a usable way, so a wrong inheritance would show there.
    auto frame = frameOf(
        import
            .read("<div font-weight=\"bold\" letter-spacing=\"9\"><p>" +
                  span("a", "font-weight=\"bold\" font-style=\"italic\" tsvg:scale-horizontal=\"0.5\" "
                            "tsvg:scale-vertical=\"2\" letter-spacing=\"0.25\" stroke-width=\"3\"") +
                  span("b", "font-weight=\"Bold\" font-style=\"oblique\"") +
                  "<span tsvg:font-family=\"DejaVuSans\" font-size=\"7.5\">c<tsvg:fill_color tsvg:col_kind=\"1\" "
                  "tsvg:col_k=\"1\"/></span></p></div>")
            .at(0));
    ASSERT_TRUE(frame);
    const TextStyleParameters& a = rangeAt(*frame, 0, 0, 0)->GetStyleParameters();
    EXPECT_TRUE(a.bold);
    EXPECT_TRUE(a.italic);
    EXPECT_FLOAT_EQ(a.horizontalScale, 0.5f);
    EXPECT_FLOAT_EQ(a.verticalScale, 2.0f);
    EXPECT_FLOAT_EQ(a.letterSpacing, 0.25f);
    // The stroke width of a span goes into the path style that the run uses for its glyphs, not
    // into a field of the text style itself.
    EXPECT_FLOAT_EQ(a.pathStyle.lineWidth, 3.0f);
    EXPECT_FLOAT_EQ(a.fontSize, 10.0f);
    EXPECT_TRUE(a.yDown) << "glyphs upright in the y-down frame";
    ASSERT_TRUE(a.font);
    EXPECT_EQ(a.font->GetName(), "DejaVuSans");
    // "Bold" with a capital and "oblique" set no flag, and scales that aren't given are 1, not 0,
    // which would make the glyphs vanish.
    const TextStyleParameters& b = rangeAt(*frame, 0, 0, 1)->GetStyleParameters();
    EXPECT_FALSE(b.bold);
    EXPECT_FALSE(b.italic);
    EXPECT_FLOAT_EQ(b.letterSpacing, 0) << "the frame's attribute does not reach the runs";
    EXPECT_FLOAT_EQ(b.horizontalScale, 1.0f);
    // The colour is a child element of the span. It has to reach the fill colour of this run and
    // must add nothing to the text, which stays "c".
    const TextStyleParameters& c = rangeAt(*frame, 0, 0, 2)->GetStyleParameters();
    EXPECT_FLOAT_EQ(c.fontSize, 7.5f);
    EXPECT_FALSE(c.pathStyle.fillColor.IsEmpty());
    EXPECT_EQ(utf8(*rangeAt(*frame, 0, 0, 2)), "c");
}

TEST(TsvgText, ARunWithoutAUsableSizeIsReadAtTwelvePoints) {
    const struct {
        const char* attribute;
        float size;
        bool warned;
    } cases[] = {
        {"", 12, true},
        {"font-size=\"0\"", 12, true},
        {"font-size=\"-4\"", 12, true},
        {"font-size=\"inf\"", 12, true},
        {"font-size=\"nan\"", 12, true},
        {"font-size=\"9\"", 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        FrameImport import;
        // The log keeps growing from test to test. Its length is taken before the reading so that
        // a warning of an earlier case isn't mistaken for one of this case.
        const size_t before = VytTest::LogText().size();
        auto objects = import.read(std::string("<div><p><span tsvg:font-family=\"DejaVuSans\" ") + c.attribute +
                                   ">a</span></p></div>");
        // No object means that the frame was dropped. The case then needs an "Invalid attribute"
        // entry in the log and skips the checks of size and warning, as there is no run to look
        // at.
        if (objects.empty()) {
            // A value that is no number fails the frame like any bad number.
            EXPECT_NE(VytTest::LogText().substr(before).find("Invalid attribute"), std::string::npos);
            continue;
        }
        auto frame = frameOf(objects.at(0));
        ASSERT_TRUE(frame);
        EXPECT_FLOAT_EQ(rangeAt(*frame, 0, 0, 0)->GetStyleParameters().fontSize, c.size);
        // The comparison works in both directions: the warning must be there when 12 was put in
        // and must be absent for the usable size of 9.
        EXPECT_EQ(VytTest::LogText().substr(before).find("Span without font size: 12 pt taken") != std::string::npos,
                  c.warned);
    }
}

TEST(TsvgText, FontsAreFoundInTheirOrderDownToTheDefault) {
    // The three declared fonts have to be present on the machine; without them the lookups could
    // not give the expected names.
    if (!TsvgTest::fontsInstalled())
        GTEST_SKIP();
    FrameImport import(false);
    // The manager's first font is the default when it has no parent.
    import.converter.GetFontManager()->AddFontWithStyles({TsvgTest::DejaVuSans}, "DejaVu Sans", false, false, "", true);
    // The spans take different ways to a font. tsvg:font-family is matched by font name and
    // font-family by family, where "nimbus roman" shows that case doesn't matter. The name
    // NoSuchFont falls back to the default, DejaVuSans. The alias leads from Times to
    // NimbusRoman-Regular.
    auto objects = import.read(
        "<div><p>"
        "<span tsvg:font-family=\"NimbusSans-Regular\" font-size=\"10\">by name</span>"
        "<span font-family=\"nimbus roman\" font-size=\"10\">by family</span>"
        "<span tsvg:font-family=\"NoSuchFont\" font-size=\"10\">unknown</span>"
        "<span tsvg:font-family=\"DejaVuSans\" font-size=\"10\">manager's</span>"
        "<span font-family=\"Times\" font-size=\"10\">alias</span>"
        "</p></div>",
        "<metadata><tsvg:fonts>" + TsvgTest::threeFontElements() +
            "<tsvg:font-alias font-family=\"Times\" tsvg:font-family=\"NimbusRoman-Regular\"/></tsvg:fonts></metadata>");
    auto frame = frameOf(objects.at(0));
    ASSERT_TRUE(frame);
    const char* const expected[] = {"NimbusSans-Regular", "NimbusRoman-Regular", "DejaVuSans", "DejaVuSans",
                                    "NimbusRoman-Regular"};
    for (size_t i = 0; i < 5; ++i) {
        auto range = rangeAt(*frame, 0, 0, i);
        ASSERT_TRUE(range && range->GetStyleParameters().font) << i;
        EXPECT_EQ(range->GetStyleParameters().font->GetName(), expected[i]) << utf8(*range);
    }
    // The style keeps the family as the template wrote it, in lower case, and not the name of the
    // font that was found.
    EXPECT_EQ(rangeAt(*frame, 0, 0, 1)->GetStyleParameters().family, "nimbus roman");

    // A family the template does not know fails its frame; the next is read.
    objects = import.read("<div><p><span font-family=\"Unknown\" font-size=\"10\">x</span></p></div><div><p>" +
                          span("a") + "</p></div>");
    // An unknown tsvg:font-family falls back to the default font, but an unknown font-family has
    // no such way out. One object is left of the two frames.
    ASSERT_EQ(objects.size(), 1u);
}

TEST(TsvgText, WithoutAnyFontTheFrameIsDroppedAndLogged) {
    // With an empty manager and no fonts in the template even the last step, the default font,
    // finds nothing.
    FrameImport import(false);
    const size_t before = VytTest::LogText().size();
    auto objects =
        import.read("<div><p>" + span("lost") + "</p></div>" +
                    "<path d=\"M 0 0 L 10 0 L 10 10 Z\"><tsvg:fill_color tsvg:col_kind=\"1\" tsvg:col_k=\"1\"/></path>");
    ASSERT_EQ(objects.size(), 1u) << "the path after the frame is read";
    const std::string log = VytTest::LogText().substr(before);
    // Two entries are expected for one failure: the lookup reports what it searched for, here an
    // empty id and the name from the span, and the span then reports that it got no font.
    EXPECT_NE(log.find("Can't get font id=[] psname=[DejaVuSans]"), std::string::npos) << log;
    EXPECT_NE(log.find("Can't get span font"), std::string::npos) << log;
}

TEST(TsvgText, ABadDashArrayDropsItsFrame) {
    FrameImport import;
    const size_t before = VytTest::LogText().size();
    // A dash array needs dashes behind its first number, so a single "3" is refused. The fault
    // lies in a run, but the whole frame goes with it; the second frame shows that the reading
    // continues.
    auto objects = import.read("<div><p>" + span("a", "stroke-dasharray=\"3\"") + "</p></div><div><p>" + span("b") +
                               "</p></div>");
    ASSERT_EQ(objects.size(), 1u);
    // With one object left, its text tells which of the two frames survived.
    EXPECT_EQ(utf8(*rangeAt(*frameOf(objects[0]), 0, 0, 0)), "b");
    EXPECT_NE(VytTest::LogText().substr(before).find("Bad dash array"), std::string::npos);
}

TEST(TsvgText, FrameSettingsAndShadowAreRead) {
    FrameImport import;
    // The two shadow colours differ so that the result tells which was taken. The magenta one lies
    // inside a group and comes first in the document; the cyan one is a direct child but comes
    // later.
    auto frame = frameOf(import
                             .read("<div tsvg:first-baseline-pos=\"7\" justify-width=\"100\" justify-height=\"50\" "
                                   "wrap-box=\"true\" j-uses-justify-width=\"true\" tsvg:drop-shadow=\"true\" "
                                   "tsvg:shadow-blending-mode=\"2\" tsvg:shadow-blur=\"1.5\" tsvg:shadow-offset-x=\"3\" "
                                   "tsvg:shadow-offset-y=\"4\" tsvg:shadow-opacity=\"0.5\"><p>" +
                                   span("a") +
                                   "</p><g><tsvg:shadow_color tsvg:col_kind=\"1\" tsvg:col_m=\"1\"/></g>"
                                   "<tsvg:shadow_color tsvg:col_kind=\"1\" tsvg:col_c=\"1\"/></div>")
                             .at(0));
    ASSERT_TRUE(frame);
    EXPECT_FLOAT_EQ(frame->GetFirstBaselinePosition(), 7);
    EXPECT_FLOAT_EQ(frame->GetJustifyWidth(), 100);
    EXPECT_FLOAT_EQ(frame->GetJustifyHeight(), 50);
    EXPECT_TRUE(frame->GetWrapAll());
    EXPECT_TRUE(frame->UsesJustifyWidth());
    EXPECT_TRUE(frame->HasDropShadow());
    EXPECT_EQ(frame->GetShadowBlendMode(), 2);
    EXPECT_FLOAT_EQ(frame->GetShadowBlur(), 1.5f);
    EXPECT_FLOAT_EQ(frame->GetShadowOffsetX(), 3);
    EXPECT_FLOAT_EQ(frame->GetShadowOffsetY(), 4);
    EXPECT_FLOAT_EQ(frame->GetShadowOpacity(), 0.5f);
    const ColorInstance shadow = frame->GetShadowColor();
    ASSERT_FALSE(shadow.IsEmpty());
    // The size is checked before index 1 is read; four components are needed for magenta to be the
    // second of them.
    ASSERT_GE(shadow.GetValue().components.size(), 4u);
    EXPECT_FLOAT_EQ(shadow.GetValue().components[1], 1) << "the first shadow colour below the frame: magenta";

    // Without "true" the shadow settings are not read.
    FrameImport other;
    // "TRUE" in capitals doesn't switch the shadow on, and the blur of 2 given next to it then has
    // no effect.
    frame = frameOf(other.read("<div tsvg:drop-shadow=\"TRUE\" tsvg:shadow-blur=\"2\"><p>" + span("a") + "</p></div>")
                        .at(0));
    EXPECT_FALSE(frame->HasDropShadow());
    EXPECT_FLOAT_EQ(frame->GetShadowBlur(), 0);
}

TEST(TsvgText, AGuidePathBelowTheFrameBeatsTheOnlinePath) {
    const char* const online = "tsvg:on-path-d=\"M 0 0 L 100 0\" tsvg:on-path-type=\"ELLIPSE\"";
    // A path below the frame comes first, at any depth, as the group around it in the first case
    // shows. The attributes of the online path count when there is no such path. A guide path
    // still takes the place of the online path but gives no iterator, so the text of that frame
    // runs straight.
    const struct {
        const char* name;
        std::string content;
        bool iterator;
        bool online;
    } cases[] = {
        {"path child", std::string("<div ") + online + " tsvg:on-path-offset=\"5\" tsvg:align-horizontal=\"end\"><p>" +
                           span("a") + "</p><g><path d=\"M 0 0 L 50 50\"/></g></div>",
         true, false},
        {"online path", std::string("<div ") + online + " tsvg:on-path-offset=\"5\" tsvg:align-horizontal=\"end\"><p>" +
                            span("a") + "</p></div>",
         true, true},
        {"guide path child yields nothing", std::string("<div ") + online + "><p>" + span("a") +
                                                "</p><path d=\"M 0 0 L 5 5\" tsvg:path_is_guide=\"\"/></div>",
         false, false},
        {"neither", "<div><p>" + span("a") + "</p></div>", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameImport import;
        auto frame = frameOf(import.read(c.content).at(0));
        ASSERT_TRUE(frame);
        std::shared_ptr<TextOnPathIterator> iterator = frame->GetTextOnPathIterator();
        ASSERT_EQ(bool(iterator), c.iterator);
        // Two of the cases must end without an iterator, and for them nothing is left to check.
        if (!iterator)
            continue;
        // The type of the iterator tells which source was used, because both cases with an
        // iterator carry the online attributes.
        auto ol = std::dynamic_pointer_cast<OLTextOnPathIterator>(iterator);
        EXPECT_EQ(bool(ol), c.online);
        if (ol) {
            EXPECT_EQ(ol->GetPathType(), OLTextOnPathIterator::PathTypeEllipse);
        }
        // Offset and alignment come from the frame and not from the path, so they are the same for
        // both sources. The alignment 3 is the code of "end".
        EXPECT_FLOAT_EQ(iterator->GetOffset(), 5);
        EXPECT_EQ(iterator->GetAlignment(), 3);
    }
}

TEST(TsvgText, FramesArePlacedInPagePointsWithoutAPageHeightTerm) {
    // Cosine and sine of 30 degrees, with pi shortened in the same way as for the rotation built
    // further down.
    const float r = std::cos(30 * 3.141592f / 180), s = std::sin(30 * 3.141592f / 180);
    // The page is 842 high, and y = 20 must stay 20 rather than become 822, since the page group
    // already does the mirroring. x and y replace the shift of a transform when both are given: x
    // alone leaves (5, 6), while x = 10 and y = 800 give (10, 800) and keep the scale of 2.
    const struct {
        const char* attributes;
        Matrix expected;
    } cases[] = {
        {"x=\"10\" y=\"20\"", Matrix(1, 0, 0, 1, 10, 20)},
        {"", Matrix()},
        {"transform=\"matrix(2,0,0,2,5,6)\"", Matrix(2, 0, 0, 2, 5, 6)},
        {"transform=\"matrix(2,0,0,2,5,6)\" x=\"10\"", Matrix(2, 0, 0, 2, 5, 6)},
        {"transform=\"matrix(2,0,0,2,5,6)\" x=\"10\" y=\"800\"", Matrix(2, 0, 0, 2, 10, 800)},
        {"tsvg:scale=\"2\" x=\"10\" y=\"20\"", Matrix(2, 0, 0, 2, 10, 20)},
        {"tsvg:scale-horizontal=\"2\" tsvg:scale-vertical=\"3\"", Matrix(2, 0, 0, 3, 0, 0)},
        {"tsvg:rotate=\"30\" x=\"10\" y=\"20\"", Matrix(r, s, -s, r, 10, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        FrameImport import;
        auto objects = import.read(std::string("<div ") + c.attributes + "><p>" + span("a") + "</p></div>");
        ASSERT_EQ(objects.size(), 1u);
        Matrix expected = c.expected;
        Matrix rotation;
        rotation.SetRotation(30 * 3.141592f / 180);
        // For the rotated frame the expected matrix is put together from a rotation and the move
        // to (10, 20). The direction of the angle is therefore the one that SetRotation defines,
        // and the turn is about the frame's own origin because the move comes last.
        if (std::string(c.attributes).find("rotate") != std::string::npos)
            expected = rotation.Multiply(Matrix(1, 0, 0, 1, 10, 20));
        expectMatrix(objects[0]->GetMatrix(), expected);
    }
}

TEST(TsvgText, ResolvingWithoutSizeTagsKeepsTheRunsSizes) {
    FrameImport import;
    // The second span has no size and gets 12 while reading. The break puts the third into a
    // paragraph of its own, so the resolver has to go through more than one paragraph.
    auto frame = frameOf(import
                             .read("<div><p>" + span("ten") + "<span tsvg:font-family=\"DejaVuSans\"> twelve</span>" +
                                   "<tsvg:break/><span tsvg:font-family=\"DejaVuSans\" font-size=\"7.5\">small</span>" +
                                   "</p></div>")
                             .at(0));
    ASSERT_TRUE(frame);
    // The resolver works on the frame in place, so the ranges are read from the same frame
    // afterwards.
    TextResolver(&import.converter).ResolveReplace(*frame, true);
    // Texts and sizes are collected across all paragraphs and lines, leaving out empty ranges. The
    // check depends on the order of the text and not on how the resolver divides it into lines.
    std::vector<std::pair<std::string, float>> sizes;
    for (const auto& paragraph : frame->GetChildren())
        for (const auto& line : paragraph->GetChildren())
            for (const auto& unit : line->GetChildren())
                if (auto range = std::dynamic_pointer_cast<TextRange>(unit))
                    if (!range->IsEmpty())
                        sizes.emplace_back(utf8(*range), range->GetStyleParameters().fontSize);
    // The space in front of "twelve" belongs to its run and must survive, and 12 has to stay 12
    // beside its neighbours of 10 and 7.5.
    const std::vector<std::pair<std::string, float>> expected = {{"ten", 10}, {" twelve", 12}, {"small", 7.5f}};
    EXPECT_EQ(sizes, expected);
    EXPECT_TRUE(frame->IsLaidOut());
}
