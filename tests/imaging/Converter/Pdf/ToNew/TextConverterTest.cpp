/*
 * Checks the operators written for text: when font and state are set, how strings and spacing
 * become Tj or TJ, and which errors stop the conversion. Most tests start a span in the fixture,
 * append characters, write the page and compare its operations as text. Every character must be
 * registered with its font before writing, which the fixture does for flat text and
 * UsedResourcesCollector for framed text. A stub font with a predictable coding makes the expected
 * bytes easy to work out by hand. Outline mode, where glyphs become paths, is tested with a real
 * font.
 */
#include "ExportTestSupport.h"
#include "../../../FontManagement/FontTestSupport.h"

#include "imaging/Converter/Pdf/ToNew/TextConverter.h"
#include "imaging/FontManagement/FontSerializationProperties.h"
#include "imaging/Design/UsedDesignResources.h"
#include "imaging/Objects/Text.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextServiceSpan.h"
#include "imaging/Processor/UsedResourcesCollector.h"
#include "imaging/Objects/TextSpan.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Font.h"
#include "pdf/Document/Resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ExportTest;

namespace {

// A font whose coding the test sets: each UTF-16 unit is its own low byte
// (two bytes, high first, when composite), the space the code given, and
// '?' has no glyph.
class CodedFont : public VytTest::StubFont<ZRN::Font> {
public:
    CodedFont(const std::string& id, bool composite, uint8_t spaceCode)
        : m_composite(composite), m_spaceCode(spaceCode) {
        m_globalResourceID = id;
        SetName("Coded" + id);
    }
    bool IsComposite() override { return m_composite; }
    void Encode(const icu::UnicodeString& text, std::vector<uint8_t>& bytes) override {
        bytes.clear();
        for (int32_t i = 0; i < text.length(); ++i) {
            const char16_t unit = text.charAt(i);
            // The character adds no bytes at all, which is how a missing glyph shows itself to the
            // caller.
            if (unit == u'?')
                continue;
            // The cast drops the high byte, so U+0120 becomes 0x20, the code of a standard space;
            // the word spacing test at the end relies on that.
            const uint8_t low = unit == u' ' ? m_spaceCode : static_cast<uint8_t>(unit);
            if (m_composite)
                bytes.push_back(static_cast<uint8_t>(unit >> 8));
            bytes.push_back(low);
        }
    }

private:
    bool m_composite;
    uint8_t m_spaceCode;
};

// Puts one text on the page and offers short calls to fill it. The usual order is font, span,
// show, written and then shown.
struct TextFixture : Fixture {
    // Written under the identifier as font export would, as object 12.
    std::shared_ptr<CodedFont> font(const std::string& id, bool composite = false, uint8_t spaceCode = 32) {
        auto made = std::make_shared<CodedFont>(id, composite, spaceCode);
        // The number grows with the fonts already in the document: the first is 12 and appears as
        // /F12_0, the second 13 and appears as /F13_0.
        auto reference = PDF::Reference::Create(12 + static_cast<int>(context.document->GetFonts().size()), 0);
        context.document->AddFont(
            PDF::Font::Create(context.document.get(), PDF::FontType::Type1, made->GetName(), id, reference));
        return made;
    }

    std::shared_ptr<Text> text = Text::Create();

    // The text is on the page from the start, so a page on which nothing is shown still writes an
    // empty BT and ET.
    TextFixture() { add(text); }

    // Starts a span in the style; its characters are collected as the
    // collector would.
    void span(const std::shared_ptr<ZRN::Font>& f, float size, bool continues = false, float wordSpacing = 0) {
        TextStyle style;
        style.font = f;
        style.fontSize = size;
        style.wordSpacing = wordSpacing;
        // This is the source of "Tm 1 0 0 1 10 20" in the expected output. A span with continues
        // set goes on where the last one ended and writes no Tm.
        style.matrix = Matrix(1, 0, 0, 1, 10, 20);
        PathStyle paint;
        // Text needs paint as well as a font; without a fill colour the span would write nothing.
        paint.fillColor = black();
        text->SetPathStyle(paint);
        text->SetTextStyle(style, continues);
    }
    // Each unit appended alone with its adjustment.
    void show(const std::u16string& units, const std::vector<float>& adjustments = {}) {
        for (size_t i = 0; i < units.size(); ++i) {
            icu::UnicodeString unit(static_cast<UChar>(units[i]));
            // Registers the character as used, without which writing fails with an error naming
            // the character. The check for null lets a test use a span that has no font.
            if (auto f = text->GetCurrentSpan(false)->GetStyle().font)
                f->AddUsedCharacter(units[i]);
            // Adjustments missing at the end of the list count as 0, so a test can leave them out.
            text->AppendText(&unit, i < adjustments.size() ? adjustments[i] : 0.0f);
        }
    }
    std::string written() { return writePage(); }
    // The showing operations of the written page, arrays in full.
    std::string shown() {
        // Reads the content of the current target, so written has to run first.
        std::string text;
        for (const std::shared_ptr<PDF::Operation>& operation : target->GetContent()->GetOperations()) {
            const std::string& name = operation->GetName();
            if (name != "Tj" && name != "TJ")
                continue;
            text += name;
            // The free function needs its namespace here because the fixture's own show hides it.
            for (const std::shared_ptr<PDF::Object>& operand : operation->GetOperands())
                text += " " + ExportTest::show(operand);
            text += "\n";
        }
        return text;
    }
};

} // namespace

TEST(PdfExportTextFlat, EmptyTextWritesBTAndETWithTheProcedureSet) {
    TextFixture f;
    EXPECT_EQ("BT\nET\n", f.written());
    std::string procSets = show(f.target->GetResourcesObject()->GetDictionary());
    EXPECT_NE(std::string::npos, procSets.find("/Text")) << procSets;
}

// The first half has a font but no paint, the second paint but no font; either lack drops the
// characters without an error.
TEST(PdfExportTextFlat, SpanWithoutPaintOrFontWritesNothing) {
    TextFixture f;
    auto a = f.font("A");
    TextStyle style;
    style.font = a;
    style.fontSize = 10;
    f.text->SetTextStyle(style, false);
    f.show(u"AB");
    EXPECT_EQ("BT\nET\n", f.written());

    TextFixture g;
    g.span(nullptr, 10);
    g.show(u"AB");
    EXPECT_EQ("BT\nET\n", g.written());
}

// The second span repeats font and size, so only its matrix is written. The third changes the size
// to 12 but continues, so it gets a Tf and no Tm.
TEST(PdfExportTextFlat, FontAndStateWrittenOnlyWhereTheyDiffer) {
    TextFixture f;
    auto a = f.font("A");
    f.span(a, 10);
    f.show(u"A");
    f.span(a, 10);
    f.show(u"B");
    f.span(a, 12, true);
    f.show(u"C");
    EXPECT_EQ("BT\n"
              "Tf /F12_0 10\nTm 1 0 0 1 10 20\nTj <41>\n"
              "Tm 1 0 0 1 10 20\nTj <42>\n"
              "Tf /F12_0 12\nTj <43>\n"
              "ET\n",
              f.written());
}

// A form inherits the text state of each place that draws it: its first text
// object sets every parameter, defaults included; later ones only changes.
TEST(PdfExportTextFlat, FormTextSetsTheWholeStateFirst) {
    TextFixture f;
    auto a = f.font("A");
    f.span(a, 10);
    f.show(u"A");
    f.span(a, 10);
    f.show(u"B");
    f.newTarget();
    {
        // Both conversions share one scope, so the second text object builds on the state the
        // first one left. Only Tm is repeated, because BT resets the text matrix while font and
        // spacing live on.
        ConverterToPDFNew::TargetScope scope(f.context, f.target, true);
        ConverterToPDFNew::GroupContentConverter(&f.context).Convert(*f.page->GetGroup());
        ConverterToPDFNew::GroupContentConverter(&f.context).Convert(*f.page->GetGroup());
    }
    EXPECT_EQ("BT\n"
              "Tf /F12_0 10\nTc 0\nTw 0\nTz 100\nTL 0\nTs 0\nTr 0\nTm 1 0 0 1 10 20\nTj <41>\n"
              "Tm 1 0 0 1 10 20\nTj <42>\n"
              "ET\n"
              "BT\nTm 1 0 0 1 10 20\nTj <41>\nTm 1 0 0 1 10 20\nTj <42>\nET\n",
              structureOf(*f.target->GetContent()));
    // The same text written as a page lacks the Tc to Tr defaults, so the form's longer output
    // comes from the target and not from the text.
    EXPECT_EQ("BT\n"
              "Tf /F12_0 10\nTm 1 0 0 1 10 20\nTj <41>\nTm 1 0 0 1 10 20\nTj <42>\n"
              "ET\n",
              f.written())
        << "a page starts in the default state";
}

TEST(PdfExportTextFlat, AdjustmentsSplitTheShownStrings) {
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<float> adjustments;
        bool composite;
        const char* shown;
    };
    // An adjustment belongs before its own character and is written times 1000: 0.25 on the B of
    // ABC gives <41> 250 <4243>. Over a missing glyph the values add up, 0.25 + 0.5 = 750. With no
    // character left to take it, the 0.5 ends the array as 500.
    const Case cases[] = {
        {"middle", u"ABC", {0, 0.25f, 0}, false, "TJ [<41> 250 <4243>]\n"},
        {"first", u"ABC", {-0.1f, 0, 0}, false, "TJ [-100 <414243>]\n"},
        {"none", u"ABC", {0, 0, 0}, false, "Tj <414243>\n"},
        {"empty", u"", {}, false, "Tj <>\n"},
        {"composite", u"AB", {0, 0.5f}, true, "TJ [<0041> 500 <0042>]\n"},
        // The missing glyph hands its adjustment to the next character.
        {"missing glyph between", u"A?B", {0, 0.25f, 0.5f}, false, "TJ [<41> 750 <42>]\n"},
        {"missing last glyph", u"AB?", {0, 0.25f, 0.5f}, false, "TJ [<41> 250 <42> 500]\n"},
    };
    for (const Case& c : cases) {
        TextFixture f;
        f.span(f.font("A", c.composite), 10);
        f.show(c.text, c.adjustments);
        f.written();
        EXPECT_EQ(c.shown, f.shown()) << c.name;
    }
}

TEST(PdfExportTextFlat, StoredCodesKeepTheirOffsets) {
    TextFixture f;
    f.span(f.font("A", true), 10, false, 2);
    const icu::UnicodeString first(u"A"), second(u"B");
    // The bytes are handed over with the text, so the font is not asked to encode it, and the
    // characters pass without having been registered as used.
    f.text->AppendText(&first, {0x00, 0x41}, 0);
    f.text->AppendText(&second, {0x00, 0x42}, -0.2f);
    const std::string written = f.written();
    EXPECT_EQ("TJ [<0041> -200 <0042>]\n", f.shown());
    // Stored codes act on their bytes as they did in their source.
    EXPECT_NE(std::string::npos, written.find("Tw 2\n")) << written;
}

TEST(PdfExportTextFlat, CodesLongerThanTheirOffsetsAreWrittenWhole) {
    TextFixture f;
    f.span(f.font("A"), 10);
    f.show(u"A");
    // Three bytes for one character: a span hands out an offset for every
    // byte of its codes (it keeps only those that are not 0), so no offset
    // list can fall short of the codes any more; the bytes are written whole.
    auto span = f.text->GetSpans().back();
    const icu::UnicodeString text(u"B");
    // The A was appended without codes, so the span's codes are just these three bytes, and they
    // are shown in place of encoded characters.
    span->AppendText(&text, {0x42, 0x43, 0x44}, 0);
    EXPECT_EQ(span->GetCodes().size(), span->GetCodeOffsets().size());
    f.written();
    EXPECT_EQ("Tj <424344>\n", f.shown());
}

// Tw acts only on the single-byte code 32. In a composite font the space is the two bytes 00 20,
// and in the second case it is code 3, so there the spacing has to follow each space as a number
// in the array.
TEST(PdfExportTextFlat, WordSpacingGoesIntoTheArrayWhereTwCannotReachTheSpace) {
    struct Case {
        const char* name;
        bool composite;
        uint8_t spaceCode;
        const char* tw;
        const char* shown;
    };
    const Case cases[] = {
        // -Tw x 1000 / size: -2 x 1000 / 10.
        {"composite", true, 32, "", "TJ [<00610020> -200 <00620020> -200]\n"},
        {"own encoding", false, 3, "", "TJ [<6103> -200 <6203> -200]\n"},
        {"standard space", false, 32, "Tw 2\n", "Tj <61206220>\n"},
    };
    for (const Case& c : cases) {
        TextFixture f;
        f.span(f.font("A", c.composite, c.spaceCode), 10, false, 2);
        f.show(u"a b ");
        const std::string written = f.written();
        EXPECT_EQ(c.shown, f.shown()) << c.name;
        // An empty tw means that no Tw may appear anywhere on the page, since the spacing would
        // otherwise be stated twice.
        EXPECT_EQ(*c.tw != 0, written.find("Tw") != std::string::npos) << c.name << "\n" << written;
    }
}

TEST(PdfExportTextErrors, FontNotWrittenFailsTheConversion) {
    TextFixture f;
    // Made directly and not through the fixture's font(), so the document has no entry under its
    // id.
    auto lost = std::make_shared<CodedFont>("Lost", false, 32);
    f.span(lost, 10);
    f.show(u"A");
    EXPECT_EQ("Can't find PDF font", messageOf([&] { f.written(); }));
}

TEST(PdfExportTextErrors, UncollectedCharacterFailsNamingCharacterAndFont) {
    TextFixture f;
    f.span(f.font("A"), 10);
    // Appended without the fixture's show, so Z is never registered with the font. The message
    // must name it as U+005A, along with the font name "Coded" + "A".
    const icu::UnicodeString unit(u"Z");
    f.text->AppendText(&unit, 0);
    const std::string message = messageOf([&] { f.written(); });
    EXPECT_NE(std::string::npos, message.find("U+005A")) << message;
    EXPECT_NE(std::string::npos, message.find("CodedA")) << message;
}

TEST(PdfExportTextFonts, CompositePdfFontIsNotOutlined) {
    VytTest::StubFont<ZRN::PDFCompositeFont> composite;
    VytTest::StubFont<ZRN::PDFSimpleFont> simple;
    ZRN::FontSerializationProperties properties(true);
    EXPECT_FALSE(properties.CanOutline(composite));
    // Compared with HasFace and not with a fixed value: a simple font can be outlined exactly when
    // it has a face, while the composite one is refused in any case.
    EXPECT_EQ(simple.HasFace(), properties.CanOutline(simple));
}

namespace {

// One frame of one line of the ranges, placed on the page.
std::shared_ptr<TextDiv> frameOf(const std::vector<std::shared_ptr<TextUnit>>& units) {
    auto line = TextLine::Create();
    for (const auto& unit : units)
        line->AddChild(unit);
    auto paragraph = TextParagraph::Create();
    paragraph->AddChild(line);
    auto frame = TextDiv::Create();
    frame->AddChild(paragraph);
    return frame;
}

// Unlike the fixture's show, this does not register the characters, so a test that writes the
// range must run the collector first.
std::shared_ptr<TextRange> rangeOf(TextFixture& f, const std::u16string& text, const std::shared_ptr<ZRN::Font>& font) {
    auto range = TextRange::Create();
    range->SetText(text.c_str());
    range->GetStyleParameters().font = font;
    range->GetStyleParameters().fontSize = 10;
    range->GetStyleParameters().pathStyle.fillColor = f.black();
    range->CalcSize();
    return range;
}

} // namespace

TEST(PdfExportTextFrame, FrameIsWrittenAsTextInsideQ) {
    TextFixture f;
    auto a = f.font("A");
    f.add(frameOf({rangeOf(f, u"Ab", a)}));
    UsedDesignResources used;
    UsedResourcesCollector collector(&used, false);
    // Registers "Ab" with the font; without this pass written would fail on the first character.
    f.design->Apply(collector);
    // The fixture's empty text first, then the frame's own q/Q around what
    // frame output made of it.
    EXPECT_EQ("BT\nET\n"
              "q\nq\nBT\nTf /F12_0 10\nTm 1 0 0 1 0 0\nTj <4162>\nET\nQ\nQ\n",
              f.written());
}

TEST(PdfExportTextCollector, LeaderFillAndSmallCapitalsAreCollected) {
    TextFixture f;
    auto a = f.font("A");
    auto plain = rangeOf(f, u"x", a);
    auto capitals = rangeOf(f, u"sc", a);
    // Small capitals are drawn with the capital glyphs, so S and C must be collected and the
    // lower-case s and c must not.
    capitals->GetStyleParameters().smallCaps = true;
    // The leader is given no font of its own, yet its dot must end up in the font of the ranges
    // around it.
    auto leader = TextServiceSpan::Create(TextServiceSpan::KindFill, 10);
    leader->SetFillChar(u'.');
    f.add(frameOf({plain, leader, capitals}));
    UsedDesignResources used;
    UsedResourcesCollector collector(&used, false);
    f.design->Apply(collector);
    std::u16string collected;
    for (char16_t ch : a->GetUsedCharacters())
        collected += ch;
    // The set is in code order, not text order: '.' is 2E, C 43, S 53 and x 78.
    EXPECT_EQ(u".CSx", collected);
    EXPECT_EQ(1u, used.GetAllFonts().size());
}

TEST(PdfExportTextOutline, OutlineModeWritesGlyphPathsTheSameEachTime) {
    VYT_FONT_OR_SKIP(path, "truetype/dejavu/DejaVuSans.ttf");
    TextFixture f;
    // Glyphs are now written as filled paths, so neither BT nor a showing operator may remain, and
    // the output starts by saving the graphics state.
    f.context.outlineFonts = true;
    f.span(VytTest::TestSystemFont::Open({path}), 10);
    f.show(u"Ab", {0, -0.05f});
    const std::string first = f.written();
    EXPECT_EQ(std::string::npos, first.find("BT")) << first;
    EXPECT_EQ("q", first.substr(0, 1)) << first;
    EXPECT_NE(std::string::npos, first.find("\nf\n")) << first;
    EXPECT_EQ("", f.shown()) << first;
    // Writing leaves the text's spans as they were.
    EXPECT_EQ(first, f.written());
}

TEST(PdfExportTextFlat, WordSpacingNeverReachesALetterCodedAs32) {
    TextFixture f;
    auto standard = f.font("S");
    auto own = f.font("O", false, 3);
    f.span(standard, 10, false, 2);
    f.show(u"a b");
    // No space: Tw 2 would act on the letter whose code is 32.
    f.span(own, 10, false, 2);
    // U+0120 is coded as byte 0x20, which is 32, while this font's real space is code 3. Tw 2
    // would widen the letter, so it is set back to 0.
    f.show(u"\u0120");
    // No space and no byte 32: Tw stays as it is.
    f.span(own, 10, false, 5);
    f.show(u"c");
    const std::string written = f.written();
    // Only the part from the first Tf up to ET is compared. The third span asks for 5, but its
    // only byte is 63, which Tw cannot touch, so no Tw is written for it.
    EXPECT_EQ("Tf /F12_0 10\nTw 2\nTm 1 0 0 1 10 20\nTj <612062>\n"
              "Tf /F13_0 10\nTw 0\nTm 1 0 0 1 10 20\nTj <20>\n"
              "Tm 1 0 0 1 10 20\nTj <63>\n",
              written.substr(written.find("Tf"), written.find("ET") - written.find("Tf")));
}
