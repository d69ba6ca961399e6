#pragma once

#include "imaging/Objects/ContentMark.h"
#include "imaging/Objects/CopyOnChange.h"
#include "imaging/Objects/Object.h"
#include "imaging/Objects/PathStyle.h"
#include "imaging/Objects/TextStyle.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ZRN {

// A piece of text and codes gathered from a shown array: [textStart,
// textStart + textLength) of the text, [codeStart, codeStart + codeLength) of
// the codes, and the offset before it.
struct TextPiece {
    int32_t textStart;
    int32_t textLength;
    uint32_t codeStart;
    uint32_t codeLength;
    float offset;
};

// A run of flat text in one text state and one painting. Offsets are TJ
// adjustments as fractions of the size (the TJ number divided by 1000), with
// the TJ sign, standing before the unit (or code byte) they belong to: one per
// UTF-16 unit of the text and one per byte of the codes. A span holds only
// the adjustments that are not 0, each once for the unit and the byte it
// stands before, and its text and codes without room to spare: most
// characters have none, and a page holds many thousands of them.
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
    // The pieces of a shown array at once: the same span as AppendText of
    // each piece in turn, in one allocation each for text, codes and
    // offsets.
    void AppendPieces(const icu::UnicodeString& text, const std::vector<uint8_t>& codes,
                      const std::vector<TextPiece>& pieces);

    // NUL-terminated, valid while the span is unchanged.
    const UChar* GetText();
    // A read-only view of the span's text (no copy), valid while the span is
    // unchanged: a string that outlives that is made a copy of it.
    icu::UnicodeString GetUnicodeText() const;
    const TextStyle& GetStyle() const { return m_style.Get(); }
    // Fill and stroke of the span's glyphs; colour processors change them in
    // place. Spans (and paths) drawn in one painting share it: the non-const
    // form copies a shared style first, so a span only read must be read
    // through a const reference.
    PathStyle& GetPathStyle() { return m_pathStyle.Change(); }
    const PathStyle& GetPathStyle() const { return m_pathStyle.Get(); }
    // The painting as a holder another span or path can share.
    const CopyOnChange<PathStyle>& GetSharedPathStyle() const { return m_pathStyle; }
    void SetSharedPathStyle(const CopyOnChange<PathStyle>& style) { m_pathStyle = style; }
    // The kept marked-content sequences the span lies in inside its text,
    // outermost first; spans of one sequence share the list.
    const ContentMarks& GetContentMarks() const { return m_marks.Get(); }
    const CopyOnChange<ContentMarks>& GetSharedContentMarks() const { return m_marks; }
    // Empty unless the span was imported: a copy of them.
    std::vector<uint8_t> GetCodes() const;
    // Whether the span holds the bytes it was decoded from.
    bool HasCodes() const { return m_codeCount > 0; }
    // One entry per unit of the text, and one per byte of the codes.
    std::vector<float> GetCharOffsets() const;
    std::vector<float> GetCodeOffsets() const;

    // Runs that each need one font: this span itself when it has codes or
    // one run in its own font, else new spans with the run's font (an
    // encoding instance of the span's), text and offsets, each after the
    // first continuing where the one before it ended.
    std::vector<std::shared_ptr<TextSpan>> SplitForEncoding();

private:
    friend class Text;

    // An adjustment that is not 0 (nor -0): before the unit and the code
    // byte at the positions, where either is None when the append that
    // brought it had no text, or no codes.
    struct Adjustment {
        static constexpr uint32_t None = 0xFFFFFFFFu;
        uint32_t unit;
        uint32_t code;
        float value;
    };
    void appendAdjustment(uint32_t unit, uint32_t code, float offset);
    // Gives back the room that appending left over, once the span is
    // complete.
    void trim();

    // The text's UTF-16 units and a NUL after them, then the code bytes, in
    // one buffer of its own: spans are many and mostly short, and a string
    // and a vector inside each would cost more than these four fields and
    // an allocation more. Appending leaves room to grow, trim gives it back.
    void append(const icu::UnicodeString& text, const uint8_t* codes, size_t codeCount);
    UChar* units() const { return reinterpret_cast<UChar*>(m_data.get()); }
    uint8_t* codes() const { return m_data.get() + unitBytes(m_length); }
    static size_t unitBytes(int32_t length) { return (static_cast<size_t>(length) + 1) * sizeof(UChar); }
    std::unique_ptr<uint8_t[]> m_data;
    int32_t m_length = 0;
    uint32_t m_codeCount = 0;
    size_t m_capacity = 0; // bytes
    // In the order appended, so by unit and by byte.
    std::vector<Adjustment> m_adjustments;
    // Copies of the span and spans of one text state or painting share them.
    CopyOnChange<TextStyle> m_style;
    CopyOnChange<PathStyle> m_pathStyle;
    CopyOnChange<ContentMarks> m_marks;
};

} // namespace ZRN
