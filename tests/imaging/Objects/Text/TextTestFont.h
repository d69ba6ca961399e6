#pragma once

// A small font for the text layout tests, with round metrics that are easy to
// add up by hand. Every metric is a multiple of the size s set last:
// each unit advances s, line height 1.2 s, line gap 0, ascent 0.8 s, descent
// -0.2 s; each glyph rises 0.7 s and has no depth, except g, p and y, which
// reach 0.2 s below the baseline (given positive, as fonts give it). The pair
// A V kerns by -0.05 s. Everything can be changed before measuring.

#include "imaging/FontManagement/Font.h"

#include <map>
#include <memory>
#include <set>
#include <utility>

namespace VytTest {

class TextTestFont : public ZRN::Font {
public:
    static std::shared_ptr<TextTestFont> Create() { return std::make_shared<TextTestFont>(); }

    std::shared_ptr<ZRN::BaseObject> Clone(bool share) const override {
        auto copy = Create();
        copy->copyContentFrom(this, share);
        copy->advance = advance;
        copy->widths = widths;
        copy->kerning = kerning;
        copy->missing = missing;
        return copy;
    }

    // In ems, that is multiples of the size.
    float advance = 1.0f;
    float lineHeight = 1.2f;
    float lineGap = 0;
    float ascent = 0.8f;
    float descent = -0.2f;
    float glyphAscent = 0.7f;
    float depth = 0.2f;
    std::set<char16_t> deep{u'g', u'p', u'y'};
    float underlinePosition = -0.1f;
    float underlineThickness = 0.05f;
    // Advances of single units that differ from `advance`.
    std::map<char16_t, float> widths;
    std::map<std::pair<char16_t, char16_t>, float> kerning{{{u'A', u'V'}, -0.05f}};
    // Units without a glyph.
    std::set<char16_t> missing;
    // Width and kerning requests so far.
    int requests = 0;

    float GetAscent() override { return ascent * m_size; }
    float GetDescent() override { return descent * m_size; }
    float GetLineHeight() override { return lineHeight * m_size; }
    float GetLineGap() override { return lineGap * m_size; }
    float GetExternalLeading() override { return 0; }
    float GetItalicAngle() override { return 0; }
    float GetUnderlinePosition() override { return underlinePosition * m_size; }
    float GetUnderlineThickness() override { return underlineThickness * m_size; }
    float GetCharWidth(char16_t ch) override {
        ++requests;
        auto found = widths.find(ch);
        return (found == widths.end() ? advance : found->second) * m_size;
    }
    float GetCharVerticalAdvance(char16_t) override { return m_size; }
    void GetCharAscentDescent(char16_t ch, float& a, float& d) override {
        if (missing.count(ch))
            return;
        a = glyphAscent * m_size;
        d = deep.count(ch) ? depth * m_size : 0;
    }
    ZRN::Rect GetFontBBox() override { return ZRN::Rect(0, -200, 1000, 800); }
    float GetPairKerning(char16_t first, char16_t second) override {
        ++requests;
        auto found = kerning.find({first, second});
        return found == kerning.end() ? 0 : found->second * m_size;
    }
    void GetGlyphOutline(char16_t, ZRN::IPathAccumulator&) override {}
    int32_t GetGlyphIndex(char16_t ch) override { return missing.count(ch) ? 0 : ch; }
    void Encode(const icu::UnicodeString&, std::vector<uint8_t>& bytes) override { bytes.clear(); }
    icu::UnicodeString Decode(const std::vector<uint8_t>&) override { return icu::UnicodeString(); }
};

} // namespace VytTest
