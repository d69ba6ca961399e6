/*
 * Supplies builders that nest into each other, from range to line to paragraph to frame, so a test
 * can write its text as one expression. Lines are measured as they are built, while paragraphs and
 * frames are not, so a test calls CalcSize on those before it reads sizes or arranges them. The
 * ranges made by one fixture share its font.
 */
#pragma once

// Builds structured text in the test font (TextTestFont.h) for the paragraph,
// frame and justification tests: at size 10 every unit is 10 wide and a line
// space is 12.

#include "TestSupport.h"
#include "TextTestFont.h"

#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextServiceSpan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VytTest {

class TextLayoutFixture : public ::testing::Test {
protected:
    void SetUp() override { EnsureLog(); }

    // The range is returned unmeasured; the line it is put into measures it. Font and size are set
    // here because measuring needs them.
    std::shared_ptr<ZRN::TextRange> range(const std::u16string& text, float size = 10) {
        auto r = ZRN::TextRange::Create();
        r->SetText(text.c_str());
        r->GetStyleParameters().font = m_font;
        r->GetStyleParameters().fontSize = size;
        return r;
    }
    // Takes any text units, so service spans can stand between ranges. Children keep the order
    // given, which is also their order in the line.
    static std::shared_ptr<ZRN::TextLine> line(const std::vector<std::shared_ptr<ZRN::TextUnit>>& children) {
        auto l = ZRN::TextLine::Create();
        for (const auto& child : children)
            l->AddChild(child);
        l->CalcSize();
        return l;
    }
    // Shorthand for a line of one range. It cannot be static like the overload above, since the
    // range needs the fixture's font.
    std::shared_ptr<ZRN::TextLine> line(const std::u16string& text, float size = 10) {
        return line({range(text, size)});
    }
    // The lines are measured already, but the paragraph's own size is not known until CalcSize
    // runs on it or on its frame.
    static std::shared_ptr<ZRN::TextParagraph> paragraph(const std::vector<std::shared_ptr<ZRN::TextLine>>& lines) {
        auto p = ZRN::TextParagraph::Create();
        for (const auto& l : lines)
            p->AddChild(l);
        return p;
    }
    static std::shared_ptr<ZRN::TextDiv> frame(const std::vector<std::shared_ptr<ZRN::TextParagraph>>& paragraphs) {
        auto f = ZRN::TextDiv::Create();
        for (const auto& p : paragraphs)
            f->AddChild(p);
        return f;
    }
    // Starts with the value 0; wrapping the line later gives the span its share of the missing
    // width.
    static std::shared_ptr<ZRN::TextServiceSpan> fill() {
        return ZRN::TextServiceSpan::Create(ZRN::TextServiceSpan::KindFill, 0);
    }
    // The text of a line's ranges.
    static std::u16string textOf(const ZRN::TextLine& l) {
        std::u16string text;
        for (const auto& child : l.GetChildren()) {
            // Service spans are passed over, as they carry no text. The length is given explicitly
            // because an ICU buffer need not end in a zero, and the cast covers builds where ICU's
            // character type is not char16_t.
            if (auto* r = dynamic_cast<ZRN::TextRange*>(child.get()))
                text += std::u16string(reinterpret_cast<const char16_t*>(r->GetUnicodeText().getBuffer()),
                                       static_cast<size_t>(r->GetUnicodeText().length()));
        }
        return text;
    }
    // One entry per line, also for a line without text, so the result shows the line breaks as
    // well as the words.
    static std::vector<std::u16string> textsOf(const ZRN::TextParagraph& p) {
        std::vector<std::u16string> texts;
        for (const auto& l : p.GetChildren())
            texts.push_back(textOf(*l));
        return texts;
    }

    std::shared_ptr<TextTestFont> m_font = TextTestFont::Create();
};

} // namespace VytTest
