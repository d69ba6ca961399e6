#pragma once

#include "imaging/Objects/Object.h"
#include "imaging/Objects/PathStyle.h"
#include "imaging/Objects/TextStyle.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ZRN {

// A run of flat text in one text state and one painting. Offsets are TJ
// adjustments as fractions of the size (the TJ number divided by 1000), with
// the TJ sign, standing before the unit (or code byte) they belong to: one per
// UTF-16 unit of the text and one per byte of the codes.
class TextSpan : public Object {
public:
    static std::shared_ptr<TextSpan> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    // Text with the string bytes it was decoded from, as imported content
    // holds it; the offset stands before the first unit and the first byte.
    // A null text throws "Null text".
    void AppendText(const icu::UnicodeString* text, const std::vector<uint8_t>& codes, float offset);
    // Text alone: export encodes it through the font.
    void AppendText(const icu::UnicodeString* text, float offset);

    // NUL-terminated, valid while the span is unchanged.
    const UChar* GetText();
    const icu::UnicodeString& GetUnicodeText() const { return m_text; }
    const TextStyle& GetStyle() const { return m_style; }
    // Fill and stroke of the span's glyphs; colour processors change them in
    // place.
    PathStyle& GetPathStyle() { return m_pathStyle; }
    const PathStyle& GetPathStyle() const { return m_pathStyle; }
    // Empty unless the span was imported.
    const std::vector<uint8_t>& GetCodes() const { return m_codes; }
    const std::vector<float>& GetCharOffsets() const { return m_charOffsets; }
    const std::vector<float>& GetCodeOffsets() const { return m_codeOffsets; }

    // Runs that each need one font: this span itself when it has codes or
    // one run in its own font, else new spans with the run's font (an
    // encoding instance of the span's), text and offsets, each after the
    // first continuing where the one before it ended.
    std::vector<std::shared_ptr<TextSpan>> SplitForEncoding();

private:
    friend class Text;

    icu::UnicodeString m_text;
    std::vector<uint8_t> m_codes;
    std::vector<float> m_charOffsets;
    std::vector<float> m_codeOffsets;
    TextStyle m_style;
    PathStyle m_pathStyle;
};

} // namespace ZRN
