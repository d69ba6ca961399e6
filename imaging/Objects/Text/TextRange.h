#pragma once

#include "imaging/Objects/CopyOnChange.h"
#include "imaging/Objects/PathStyle.h"
#include "imaging/Objects/TextStyle.h"
#include "imaging/Objects/Text/TextStyleParameters.h"
#include "imaging/Objects/Text/TextUnit.h"

#include <unicode/unistr.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZRN {

class FontMeasureCache;
class TextLine;

// A run of UTF-16 text in one style. Measuring keeps each unit's advance and
// the space before it, so lines can be broken and justified without asking
// the font again.
class TextRange : public TextUnit {
public:
    struct CharMetrics {
        // The unit shown: the upper-case unit in capitals when upper-casing
        // maps one unit to one, otherwise the text's own unit.
        char16_t ch = 0;
        // Letter spacing and pair kerning before the unit.
        float spaceBefore = 0;
        // The unit's own width, word spacing included; a unit that
        // upper-cases into several holds the whole form with its inner
        // kerning.
        float advance = 0;
    };

    // The metrics of a range, read in place: a view of its array, good
    // until the range is measured, broken or changed again.
    class Metrics {
    public:
        Metrics(const CharMetrics* data, size_t size) : m_data(data), m_size(size) {}
        const CharMetrics* begin() const { return m_data; }
        const CharMetrics* end() const { return m_data + m_size; }
        size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        const CharMetrics& operator[](size_t index) const { return m_data[index]; }
        const CharMetrics& front() const { return m_data[0]; }
        const CharMetrics& back() const { return m_data[m_size - 1]; }

    private:
        const CharMetrics* m_data;
        size_t m_size;
    };

    static std::shared_ptr<TextRange> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // Size, position, text, style and metrics.
    void copyContentFrom(const BaseObject* source, bool share) override;

    // Copies of a range, and neighbouring ranges in the same style, share one
    // record: the non-const form copies a shared one first, so a range only
    // read must be read through a const reference.
    TextStyleParameters& GetStyleParameters() { return m_params.Change(); }
    const TextStyleParameters& GetStyleParameters() const { return m_params.Get(); }
    PathStyle GetPathStyle() const { return m_params.Get().pathStyle; }
    // Takes the other range's record when it is identical to this range's
    // own (and holds no family hint, which copies never take); true when the
    // two share one now.
    bool ShareIdenticalStyle(const TextRange& other);
    // NUL-terminated.
    const UChar* GetText();
    const icu::UnicodeString& GetUnicodeText() const { return m_text; }
    // One element per unit of the text after the last measurement.
    Metrics GetMetrics() const { return Metrics(m_metrics.get(), m_metricsSize); }

    // Replacing or extending the text leaves the metrics stale until the
    // next CalcSize. Null pointers throw "Null range text" and "Null text to
    // append".
    void SetText(const icu::UnicodeString& text);
    void SetText(const char16_t* text);
    void AppendText(const char16_t* text);
    // The whole text, U+0000 included.
    void AppendText(const icu::UnicodeString& text);

    bool IsEmpty() const { return m_text.isEmpty(); }
    // A literal range shows its text as it stands: resolution reads no tags
    // in it. Text taken from PDF content is literal.
    void SetLiteral(bool literal) { m_literal = literal; }
    bool IsLiteral() const { return m_literal; }
    // Some measured unit is U+0020.
    bool HasSpace() const;

    // Small capitals measure through SplitSmallCapitals, the rest as one run.
    void CalcSize() override;
    void CalcNonSmallCapitalsSize();
    // The width from the metrics as they stand, the first unit without space
    // before: what CalcSize gives a range broken off a measured one, without
    // asking the font again.
    void CalcSizeFromMetrics();
    // Appends to the line one range per run of upper-case or other units:
    // capitals at the full size, the others upper-cased at smallCapsFactor.
    // Does nothing unless smallCaps is set.
    void SplitSmallCapitals(TextLine& line);
    // Keeps the units before index and returns a range of the units from
    // index (after it when dropBreakChar), text and metrics alike; an index
    // outside the text returns nothing and changes nothing. Neither part is
    // measured again.
    std::shared_ptr<TextRange> Break(int index, bool dropBreakChar);
    // A new range of the units [from, to), clipped to the text: this range's
    // position, size and style with the text and metrics of those units.
    // Neither range is measured again.
    std::shared_ptr<TextRange> Slice(int from, int to) const;
    // Keeps the units before index and gives back the storage of the rest,
    // so a broken head holds only its own text and metrics.
    void Truncate(int index);
    // The text becomes as many copies of ch as fit into width; false, with no
    // text left, when not even one fits.
    bool FillWith(char16_t ch, float width);

    // The stored line space unless recompute or none is stored, else the
    // font's line height; 0 without a font.
    float GetTextLineSpace(bool recompute);
    float GetAscent();
    // Negative below the baseline.
    float GetDescent();
    // The tallest glyph's ascent and the deepest glyph's depth, the depth
    // as a descent (negative below the baseline); both 0 without text.
    void GetAscentDescent(float& ascent, float& descent);
    // Negative below the baseline.
    float GetUnderlinePosition();
    float GetUnderlineThickness();

    // Width changes of justification.
    void ScaleHorizontally(float factor);
    // Replaces the word spacing so that the spaces take extra more room.
    void DistributeToSpaces(float extra);
    // Adds to the letter spacing so that the gaps take extra more room.
    void DistributeToLetters(float extra);

    // The flat-text state that draws this range at its position: out starts
    // from the defaults. flipY turns glyphs upright in a y-down frame.
    TextStyle& FillTextStyle(TextStyle& out, bool flipY) const;

protected:
    // The font at the range's size; without a font logs the text and throws
    // "Null font", a size not above 0 or not finite throws "Invalid font
    // size %f".
    FontMeasureCache& prepareFont(bool forFill);
    // Height and line space from the font at the size already set.
    void measureLineSpace();

    const TextStyleParameters& params() const { return m_params.Get(); }
    TextStyleParameters& changeParams() { return m_params.Change(); }
    // The other range's style, as a copy of the record would take it.
    void copyParamsFrom(const TextRange& other);

    icu::UnicodeString m_text;
    CopyOnChange<TextStyleParameters> m_params;
    // An array of exactly the units measured rather than a vector: a page
    // holds thousands of ranges, most of them never measured, and the
    // literal flag then fits beside the count.
    std::unique_ptr<CharMetrics[]> m_metrics;
    uint32_t m_metricsSize = 0;
    bool m_literal = false;

private:
    CharMetrics* metricsBegin() { return m_metrics.get(); }
    CharMetrics* metricsEnd() { return m_metrics.get() + m_metricsSize; }
    // count units copied from metrics (none: no array).
    void setMetrics(const CharMetrics* metrics, size_t count);
    // count units, those already there kept, the others zero.
    void resizeMetrics(size_t count);
    void measureSmallCapitals();
};

} // namespace ZRN
