/*
 * Imports page content with the text-to-frame option on or off and checks whether frames or flat
 * texts end up on the page. The first test swaps the text processor in the full set for a small
 * one with a font of known widths, so joins and positions can be worked out by hand, while the
 * other operators keep their usual processors. The second test sends real files through the whole
 * converter once per setting and looks at each page. Both tell the two outcomes apart by the type
 * of the placed object.
 */
#include "imaging/Converter/Pdf/From/CommandCategory.h"
#include "imaging/Converter/Pdf/From/CommandProcessors.h"
#include "imaging/Converter/Pdf/From/ContentConverter.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Converter/Pdf/From/Utils.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/Text.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/TextStyle.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Resources.h"
#include "tests/imaging/FontManagement/PDFFontTestSupport.h"

#include "../../../Objects/Text/TextTestFont.h"
#include "ImportTestSupport.h"
#include "PageContentFixture.h"
#include "TextDump.h"

#include <gtest/gtest.h>

using ZRN::DesignGroup;
using ZRN::DesignObject;
using ZRN::ConverterFromPDF::CommandCategory;
using ZRN::ConverterFromPDF::CommandProcessor;
using ZRN::ConverterFromPDF::CommandProcessors;
using ZRN::ConverterFromPDF::CommandResult;
using ZRN::ConverterFromPDF::ContentConverter;
using ZRN::ConverterFromPDF::Context;

namespace {

// A text processor reduced to what frames need: Tf sets the size, Td the
// position, Tj shows its string's bytes as Latin text in the test font.
class ShowingText : public CommandProcessor {
public:
    ShowingText(Context* context, const std::shared_ptr<ZRN::Font>& font) : CommandProcessor(context), m_font(font) {}
    // Operators other than the five handled here fall through and return a default result, so a
    // case that uses another text operator gets no error and no effect.
    CommandResult ProcessCommand(const PDF::Operation& operation) override {
        const std::string name = operation.GetName();
        const auto& operands = operation.GetOperands();
        CommandResult result;
        if (name == "BT") {
            m_context->SetCurrentText(ZRN::Text::Create());
            // Size and position start afresh with each text object, so content must repeat Tf
            // after every BT. The reset also drops the font, which is why it is put back from the
            // member at once.
            m_style = ZRN::TextStyle();
            m_style.font = m_font;
            result.begun = true;
        } else if (name == "ET") {
            m_context->SetCurrentText(nullptr);
        } else if (name == "Tf") {
            // Operand 0, the font's name, is ignored: whatever the content names, the test font is
            // used.
            m_style.fontSize = ZRN::ConverterFromPDF::Utils::ConvertToFloat(operands.at(1));
        } else if (name == "Td") {
            // Plain addition is enough because nothing here scales or turns the text matrix. Tj
            // does not advance it either, so a Td counts from where the previous string began:
            // 100, then 14, puts the second string at 114.
            m_style.matrix.e += ZRN::ConverterFromPDF::Utils::ConvertToFloat(operands.at(0));
            m_style.matrix.f += ZRN::ConverterFromPDF::Utils::ConvertToFloat(operands.at(1));
        } else if (name == "Tj") {
            auto string = PDF::ObjectCast<PDF::CharString>(operands.at(0));
            // The bytes are read as UTF-8, which equals Latin text as long as the cases keep to
            // ASCII.
            icu::UnicodeString text = icu::UnicodeString::fromUTF8(string->GetBytes());
            // The style goes in before the string, so that the appended text takes the size and
            // position in force now. Needs an open text, so a Tj must follow a BT.
            m_context->GetCurrentText()->SetTextStyle(m_style, false);
            m_context->GetCurrentText()->AppendText(&text, 0);
        }
        return result;
    }

private:
    // Held apart from the style because BT replaces the style as a whole.
    std::shared_ptr<ZRN::Font> m_font;
    ZRN::TextStyle m_style;
};

// A page's content with or without the text-to-frame option; "Hel" at size
// 12 is 14 wide, a space 3.3.
struct PageImport : ImportTest::PageContent {
    explicit PageImport(bool option) {
        // Widths are fractions of the font size: each glyph is 14/36 * 12 = 4.67 wide at size 12,
        // so three make 14, and a space makes 3.3/12 * 12 = 3.3.
        font->advance = 14.0f / 36.0f;
        font->widths[u' '] = 3.3f / 12.0f;
        context.SetFontManager(ZRN::FontManager::Create());
        context.SetConvertTextToDivs(option);
    }

    // Per placed object: the frame's text, or "flat", with its matrix.
    std::string convert(const std::string& content) {
        // Starts from the full set and replaces only the text category, so cm in the cases is
        // still handled by the regular processor.
        CommandProcessors set = CommandProcessors::CreateAll(&context);
        set.Set(CommandCategory::Text, std::make_unique<ShowingText>(&context, font));
        // Qualified because this method hides the base's function of the same name.
        PageContent::convert(content, set);
        std::string out;
        for (const auto& child : page->GetChildren()) {
            auto object = std::dynamic_pointer_cast<DesignObject>(child);
            // Stays for a child that is neither a text nor a frame, such as a nested group, so an
            // unexpected object shows up in the comparison instead of vanishing.
            std::string what = "?";
            if (object && std::dynamic_pointer_cast<ZRN::Text>(object->GetObject())) {
                what = "flat";
            } else if (auto div = object ? std::dynamic_pointer_cast<ZRN::TextDiv>(object->GetObject()) : nullptr) {
                what = "'";
                // Ranges are joined with nothing between lines or paragraphs, so the result shows
                // the characters of a frame but not where its lines break.
                for (const auto& paragraph : div->GetChildren())
                    for (const auto& line : paragraph->GetChildren())
                        for (const auto& unit : line->GetChildren())
                            if (auto range = std::dynamic_pointer_cast<ZRN::TextRange>(unit))
                                what += CommonUtils::String::UTF16ToUTF8(range->GetUnicodeText());
                what += "'";
            }
            out += (out.empty() ? "" : "\n") + what + " " + ImportTest::MatrixText(child->GetMatrix());
        }
        return out;
    }

    // Shared with the text processor made in convert; the constructor sets its widths before any
    // content is read.
    std::shared_ptr<VytTest::TextTestFont> font = VytTest::TextTestFont::Create();
};

// Texts below the group that stayed flat, and frames placed.
void countTexts(const DesignGroup& group, size_t& flat, size_t& frames) {
    // Adds to the counters without clearing them, which lets the recursion total nested groups;
    // the caller starts them at zero.
    for (const auto& child : group.GetChildren()) {
        if (auto inner = std::dynamic_pointer_cast<DesignGroup>(child)) {
            countTexts(*inner, flat, frames);
            continue;
        }
        auto object = std::dynamic_pointer_cast<DesignObject>(child);
        if (object && std::dynamic_pointer_cast<ZRN::Text>(object->GetObject()))
            ++flat;
        if (object && std::dynamic_pointer_cast<ZRN::TextDiv>(object->GetObject()))
            ++frames;
    }
}

std::shared_ptr<ZRN::Design> importFile(const std::string& path, bool frames) {
    // A new converter for each import keeps the option of one from reaching the next.
    ZRN::ConverterFromPDF::DesignConverter converter;
    converter.SetConvertTextToDivs(frames);
    return converter.Convert(ImportTest::ReadPdfFile(path));
}

} // namespace

TEST(PdfImportTextToFrame, FramesArePlacedInsteadOfTheText) {
    struct Case {
        const char* content;
        bool option;
        std::string placed;
    };
    // In the first row "Hel" ends at 100 + 14 = 114, exactly where "lo" starts, so both share a
    // frame. In the second "lo" starts at 120, 6 past that end, and gets its own; the scale of 2
    // turns 100, 120 and 700 into 200, 240 and 1400. The third keeps angle brackets and braces as
    // plain characters. With the option off the text keeps the identity matrix, its position being
    // in the spans.
    const Case cases[] = {
        {"BT /F1 12 Tf 100 700 Td (Hel) Tj 14 0 Td (lo) Tj ET", true,
         "'Hello' [1.00 0.00 0.00 1.00 100.00 700.00]"},
        {"2 0 0 2 0 0 cm BT /F1 12 Tf 100 700 Td (Hel) Tj 20 0 Td (lo) Tj ET", true,
         "'Hel' [2.00 0.00 0.00 2.00 200.00 1400.00]\n'lo' [2.00 0.00 0.00 2.00 240.00 1400.00]"},
        {"BT /F1 12 Tf 100 700 Td (a<b>c {B}x) Tj ET", true, "'a<b>c {B}x' [1.00 0.00 0.00 1.00 100.00 700.00]"},
        {"BT /F1 12 Tf 100 700 Td (Hel) Tj 14 0 Td (lo) Tj ET", false, "flat [1.00 0.00 0.00 1.00 0.00 0.00]"},
        // A size that shows nothing fails the conversion: the text stays flat.
        {"BT /F1 12 Tf 100 700 Td (Hel) Tj /F1 0 Tf 50 0 Td (lo) Tj ET", true,
         "flat [1.00 0.00 0.00 1.00 0.00 0.00]"},
        // Nothing shown, nothing placed.
        {"BT /F1 12 Tf 100 700 Td ET", true, ""},
    };
    // Each case gets its own fixture, so no page or context carries over.
    for (const Case& c : cases)
        EXPECT_EQ(PageImport(c.option).convert(c.content), c.placed) << c.content;
}

// Real files imported twice: with frames each page reads as it does flat,
// and every text became frames.
TEST(PdfImportTextToFrame, RealFilesReadAsTheirFlatImport) {
    VYT_PDF_FONT_TABLES_OR_SKIP();
    for (const char* name : {"fonts/pypdf__minimal-document.pdf", "xrefstream/pypdf__pdflatex-4-pages.pdf",
                             "boxes/pdfium__rotated_text_90.pdf"}) {
        const std::string path = std::string("../shared/corpus/") + name;
        auto flat = importFile(path, false);
        auto framed = importFile(path, true);
        ASSERT_TRUE(flat && framed) << name;
        // Stops before the loop, which indexes both imports by the same page number.
        ASSERT_EQ(flat->GetPages().size(), framed->GetPages().size()) << name;
        for (size_t i = 0; i < flat->GetPages().size(); ++i) {
            icu::UnicodeString flatText, framedText;
            ImportTest::UnicodeOf(*flat->GetPages()[i]->GetGroup(), flatText);
            ImportTest::UnicodeOf(*framed->GetPages()[i]->GetGroup(), framedText);
            const std::string expected = ImportTest::VisibleText(flatText);
            // Requires visible text on every page, since a page without any would prove nothing.
            EXPECT_FALSE(expected.empty()) << name << " page " << i + 1;
            EXPECT_EQ(expected, ImportTest::VisibleText(framedText)) << name << " page " << i + 1;
            // Declared inside the loop so that each page is judged by itself; a total could hide a
            // page that got no frame.
            size_t flatCount = 0, frames = 0;
            countTexts(*framed->GetPages()[i]->GetGroup(), flatCount, frames);
            // Both counts are needed: no flat text left would also hold for a page that lost its
            // text, and one frame alone would not show that all texts were turned.
            EXPECT_EQ(0u, flatCount) << name << " page " << i + 1;
            EXPECT_LT(0u, frames) << name << " page " << i + 1;
        }
    }
}
