/*
 * Holds a stretch of text in one style and measures it. CalcSize fills m_metrics with one record
 * per UTF-16 unit and sums them into m_width; splitting and scaling then work on these records
 * without asking the font again. Measuring starts with prepareFont, which sets the font object to
 * this range's size. Changing the text leaves metrics and width as they were, so CalcSize has to
 * follow before they are relied on. Small capitals are measured as parts on a temporary line,
 * whose records are joined again.
 */
#include "imaging/Objects/Text/TextRange.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/String/String.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/Objects/Text/FontMeasureCache.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cmath>

namespace ZRN {

namespace {

// Larger fills are refused: no line holds a million leader characters.
constexpr float MaxFillCount = 1 << 20;

// The upper-case form of one unit by the default locale's full mapping; at
// most a few units (ß gives SS, ﬃ gives FFI).
struct UpperForm {
    char16_t units[8];
    int32_t length = 0;
};

UpperForm upperForm(char16_t unit) {
    UpperForm form;
    if (unit < 0x80) {
        form.units[0] = (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit;
        form.length = 1;
        return form;
    }
    UErrorCode status = U_ZERO_ERROR;
    UChar source = unit;
    int32_t length = u_strToUpper(reinterpret_cast<UChar*>(form.units), 8, &source, 1, nullptr, &status);
    // A form longer than 8 units is reported as an overflow, and the unit then stands for itself.
    // So length is at least 1, and callers may read units[0] without a test.
    if (U_FAILURE(status) || length < 1 || length > 8) {
        form.units[0] = unit;
        length = 1;
    }
    form.length = length;
    return form;
}

// Turns kerning held as a fraction of the font size into a distance: 0.05 at size 12 and scale 1
// is 0.6.
float kernOf(const TextStyleParameters& params) {
    return params.kerning * params.fontSize * params.horizontalScale;
}

} // namespace

std::shared_ptr<TextRange> TextRange::Create() {
    VYT_TRY {
        return std::make_shared<TextRange>();
    }
    VYT_CATCH
}

void TextRange::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> TextRange::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<TextRange> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void TextRange::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        TextUnit::copyContentFrom(source, share);
        const TextRange* other = dynamic_cast<const TextRange*>(source);
        if (!other)
            return;
        m_text = other->m_text;
        copyParamsFrom(*other);
        setMetrics(other->m_metrics.get(), other->m_metricsSize);
        m_literal = other->m_literal;
    }
    VYT_CATCH
}

// Counts come from texts, whose lengths are 32-bit.
void TextRange::setMetrics(const CharMetrics* metrics, size_t count) {
    // The pointer is not read when count is 0, so it may be null.
    if (count == 0) {
        m_metrics.reset();
        m_metricsSize = 0;
        return;
    }
    // A new array first: metrics may lie in the old one.
    std::unique_ptr<CharMetrics[]> copy(new CharMetrics[count]);
    std::copy(metrics, metrics + count, copy.get());
    m_metrics = std::move(copy);
    m_metricsSize = static_cast<uint32_t>(count);
}

void TextRange::resizeMetrics(size_t count) {
    if (count == m_metricsSize)
        return;
    if (count == 0) {
        m_metrics.reset();
        m_metricsSize = 0;
        return;
    }
    std::unique_ptr<CharMetrics[]> resized(new CharMetrics[count]());
    std::copy(m_metrics.get(), m_metrics.get() + std::min<size_t>(count, m_metricsSize), resized.get());
    m_metrics = std::move(resized);
    m_metricsSize = static_cast<uint32_t>(count);
}

void TextRange::copyParamsFrom(const TextRange& other) {
    if (&other == this)
        return;
    // A family hint stays with its record and is never copied; a shared
    // record never holds one, so that copying it before a change loses none.
    if (other.params().familyHint.empty() && params().familyHint.empty())
        m_params = other.m_params;
    else
        changeParams() = other.params();
}

// Answers true when both ranges end up with one record. An equal but separate record is given up
// for other's, unless this range has a family hint, which would be lost with it.
bool TextRange::ShareIdenticalStyle(const TextRange& other) {
    if (m_params.SharesWith(other.m_params))
        return true;
    if (&other == this || other.m_params.IsEmpty() || !params().familyHint.empty() ||
        !params().Identical(other.params()))
        return false;
    m_params = other.m_params;
    return true;
}

// ICU may have to write the terminator into the buffer, so this is not const, and the pointer
// holds only until the text is changed.
const UChar* TextRange::GetText() {
    VYT_TRY {
        return m_text.getTerminatedBuffer();
    }
    VYT_CATCH
}

void TextRange::SetText(const icu::UnicodeString& text) {
    VYT_TRY {
        m_text = text;
    }
    VYT_CATCH
}

void TextRange::SetText(const char16_t* text) {
    VYT_TRY {
        if (!text)
            VYT_THROW("Null range text");
        m_text = icu::UnicodeString(text);
    }
    VYT_CATCH
}

void TextRange::AppendText(const char16_t* text) {
    VYT_TRY {
        if (!text)
            VYT_THROW("Null text to append");
        m_text.append(icu::UnicodeString(text));
    }
    VYT_CATCH
}

void TextRange::AppendText(const icu::UnicodeString& text) {
    VYT_TRY {
        m_text.append(text);
    }
    VYT_CATCH
}

// Reads the metrics, not the text, so a range that has not been measured answers false whatever it
// holds.
bool TextRange::HasSpace() const {
    const Metrics metrics = GetMetrics();
    return std::any_of(metrics.begin(), metrics.end(), [](const CharMetrics& m) { return m.ch == u' '; });
}

// The size is set on every call because the font object keeps one current size, which a range of
// another size may have changed. A missing font throws, and so does a size that is zero, negative
// or not finite. forFill only picks the log message.
FontMeasureCache& TextRange::prepareFont(bool forFill) {
    VYT_TRY {
        if (!params().font) {
            if (forFill)
                LOG_ERROR("Null Font in fill range");
            else
                LOG_ERROR("Null Font in range [%s]", CommonUtils::String::UTF16ToUTF8(m_text).c_str());
            VYT_THROW("Null font");
        }
        float size = params().fontSize;
        if (!(size > 0) || !std::isfinite(size))
            VYT_THROW("Invalid font size %f", static_cast<double>(size));
        params().font->SetSize(size);
        return FontMeasureCache::For(params().font, size);
    }
    VYT_CATCH
}

// Needs prepareFont first, as it reads the font at its current size. A line space of 0 means unset
// and is filled in: a line height of 14 with a gap of 2 at vertical scale 1 gives a height of 14
// and stores 12.
void TextRange::measureLineSpace() {
    VYT_TRY {
        Font& font = *params().font;
        float lineHeight = font.GetLineHeight();
        m_height = lineHeight * params().verticalScale;
        if (params().lineSpace == 0)
            changeParams().lineSpace = (lineHeight - font.GetLineGap()) * params().verticalScale;
        else
            m_height = params().lineSpace * params().verticalScale;
    }
    VYT_CATCH
}

// Empty text takes the plain path even with small capitals, since it has no parts to measure but
// still gets its height from the font.
void TextRange::CalcSize() {
    VYT_TRY {
        if (params().smallCaps && !m_text.isEmpty())
            measureSmallCapitals();
        else
            CalcNonSmallCapitalsSize();
    }
    VYT_CATCH
}

// Letter spacing and pair kerning go into a unit's spaceBefore, word spacing into the advance of a
// space. wordGap already holds the horizontal scale, so it is added after the advance has been
// scaled; letterGap does not, and is scaled together with the kerning.
void TextRange::CalcNonSmallCapitalsSize() {
    VYT_TRY {
        FontMeasureCache& cache = prepareFont(false);
        measureLineSpace();
        const int32_t length = m_text.length();
        resizeMetrics(static_cast<size_t>(length));
        m_width = 0;
        if (length == 0)
            return;
        const float size = params().fontSize;
        const float scale = params().horizontalScale;
        const float letterGap = params().letterSpacing * size;
        const float wordGap = params().wordSpacing * size * scale;
        const bool upper = params().allCaps;
        const char16_t* units = reinterpret_cast<const char16_t*>(m_text.getBuffer());
        char16_t previous = 0;
        float width = 0;
        for (int32_t i = 0; i < length; ++i) {
            CharMetrics& metrics = m_metrics[static_cast<size_t>(i)];
            const char16_t unit = units[i];
            UpperForm form;
            if (upper) {
                form = upperForm(unit);
            } else {
                form.units[0] = unit;
                form.length = 1;
            }
            // A unit with a longer capital form keeps its own character: ß stays ß, while its
            // advance covers S, the kerning and the second S. One record per unit lets Break and
            // Slice use the same index for text and metrics.
            metrics.ch = form.length == 1 ? form.units[0] : unit;
            // With letter spacing 0.1 at size 10, a pair kerning of -0.4 and scale 1, the space is
            // 0.6. The kerning is taken from the last glyph of the previous unit's form to the
            // first of this one.
            metrics.spaceBefore = i == 0 ? 0 : (letterGap + cache.GetPairKerning(previous, form.units[0])) * scale;
            float advance = cache.GetCharWidth(form.units[0]);
            for (int32_t k = 1; k < form.length; ++k)
                advance += cache.GetPairKerning(form.units[k - 1], form.units[k]) + cache.GetCharWidth(form.units[k]);
            advance *= scale;
            if (metrics.ch == u' ' && params().wordSpacing != 0)
                advance += wordGap;
            metrics.advance = advance;
            width += metrics.spaceBefore + advance;
            previous = form.units[form.length - 1];
        }
        m_width = width;
    }
    VYT_CATCH
}

// Needs no font, so a tail cut off by Break keeps the measurements it had. Clearing the first
// space matters for the sum: units of 0.5 + 6 and 0.2 + 5 give 11.2, not 11.7.
void TextRange::CalcSizeFromMetrics() {
    if (m_metricsSize > 0)
        m_metrics[0].spaceBefore = 0;
    float width = 0;
    for (const CharMetrics& metrics : GetMetrics())
        width += metrics.spaceBefore + metrics.advance;
    m_width = width;
}

void TextRange::measureSmallCapitals() {
    VYT_TRY {
        std::shared_ptr<TextLine> line = TextLine::Create();
        SplitSmallCapitals(*line);
        line->CalcSize();
        m_height = line->GetHeight();
        std::vector<CharMetrics> joined;
        joined.reserve(static_cast<size_t>(m_text.length()));
        m_width = 0;
        bool first = true;
        for (const std::shared_ptr<TextUnit>& child : line->GetChildren()) {
            const TextRange& part = static_cast<const TextRange&>(*child);
            size_t start = joined.size();
            const Metrics partMetrics = part.GetMetrics();
            joined.insert(joined.end(), partMetrics.begin(), partMetrics.end());
            // The pair kerning at a join is the part's kerning; the range's
            // own kerning before its first unit is its line's business.
            if (!first && start < joined.size())
                joined[start].spaceBefore += kernOf(part.params());
            first = false;
        }
        setMetrics(joined.data(), joined.size());
        for (const CharMetrics& metrics : GetMetrics())
            m_width += metrics.spaceBefore + metrics.advance;
    }
    VYT_CATCH
}

// Cuts the text wherever u_isupper changes. Digits, spaces and punctuation are not upper case, so
// they go with the small parts: "Ab 1C" gives "A", "b 1" and "C". A surrogate half is not upper
// case either, so a pair is never divided.
void TextRange::SplitSmallCapitals(TextLine& line) {
    VYT_TRY {
        if (!params().smallCaps)
            return;
        FontMeasureCache& cache = prepareFont(false);
        const int32_t length = m_text.length();
        std::shared_ptr<TextRange> current;
        bool currentUpper = false;
        char16_t previous = 0;
        for (int32_t i = 0; i < length; ++i) {
            char16_t unit = m_text.charAt(i);
            bool upper = u_isupper(unit);
            if (!current || upper != currentUpper) {
                if (current)
                    line.AddChild(current);
                current = Create();
                current->copyParamsFrom(*this);
                TextStyleParameters& part = current->changeParams();
                // A part draws its letters as capitals through allCaps. smallCaps must be off in
                // it, or measuring the part would split it again without end.
                part.allCaps = true;
                part.smallCaps = false;
                if (!upper)
                    part.fontSize = params().smallCapsFactor * params().fontSize;
                if (previous != 0) {
                    float kerning = cache.GetPairKerning(previous, unit);
                    // The kerning was measured at the range's full size and is divided by the
                    // part's own, because kernOf multiplies by that: -0.4 at size 8 is stored as
                    // -0.05 and comes back as -0.4 at scale 1.
                    if (kerning != 0 && part.fontSize > 0)
                        part.kerning = kerning / part.fontSize;
                }
                currentUpper = upper;
            }
            current->m_text.append(static_cast<UChar>(unit));
            previous = unit;
        }
        if (current)
            line.AddChild(current);
    }
    VYT_CATCH
}

// The tail has to be taken before Truncate discards it. "ab cd" broken at 2 leaves "ab" and
// returns "cd" when the break character is dropped, " cd" when it is not. Dropping the last unit
// returns an empty range, not null. Neither piece's width is worked out here; WrapLine does that
// afterwards.
std::shared_ptr<TextRange> TextRange::Break(int index, bool dropBreakChar) {
    VYT_TRY {
        const int32_t length = m_text.length();
        if (index < 0 || index >= length)
            return std::shared_ptr<TextRange>();
        // Only the tail is copied: long ranges break many times.
        std::shared_ptr<TextRange> tail = Slice(index + (dropBreakChar ? 1 : 0), length);
        Truncate(index);
        return tail;
    }
    VYT_CATCH
}

// Indices are clamped, so a from beyond to gives an empty slice and not an error.
std::shared_ptr<TextRange> TextRange::Slice(int from, int to) const {
    VYT_TRY {
        const int32_t length = m_text.length();
        from = std::min(std::max(from, 0), length);
        to = std::min(std::max(to, from), length);
        std::shared_ptr<TextRange> slice = Create();
        slice->TextUnit::copyContentFrom(this, false);
        slice->copyParamsFrom(*this);
        slice->m_literal = m_literal;
        slice->m_text.setTo(m_text, from, to - from);
        // The metrics may be stale, and so shorter than the text.
        const size_t count = m_metricsSize;
        const size_t first = std::min(static_cast<size_t>(from), count);
        const size_t last = std::min(static_cast<size_t>(to), count);
        slice->setMetrics(m_metrics.get() + first, last - first);
        return slice;
    }
    VYT_CATCH
}

// Text and metrics are cut by separate tests, because stale metrics may differ from the text in
// length. A negative index empties both.
void TextRange::Truncate(int index) {
    VYT_TRY {
        index = std::max(index, 0);
        if (index < m_text.length())
            m_text = icu::UnicodeString(m_text, 0, index);
        if (m_metricsSize > static_cast<size_t>(index))
            resizeMetrics(static_cast<size_t>(index));
    }
    VYT_CATCH
}

// n characters take n advances and n - 1 gaps, so the count is (gap + width) / step rounded down.
// An advance of 4, a gap of 1 and a width of 30 give 31 / 5, so 6 characters, which measure 29.
bool TextRange::FillWith(char16_t ch, float width) {
    VYT_TRY {
        FontMeasureCache& cache = prepareFont(true);
        measureLineSpace();
        const float scale = params().horizontalScale;
        const float gap = params().letterSpacing * params().fontSize * scale;
        const float advance = cache.GetCharWidth(ch) * scale;
        const float step = advance + gap;
        const float count = step > 0 ? std::trunc((gap + width) / step) : 0;
        m_width = 0;
        if (!(step > 0) || !std::isfinite(count) || count < 1 || count > MaxFillCount) {
            // On failure the range is left empty with width 0, though measureLineSpace has already
            // set its height. The tests also catch NaN, which must not reach the conversion to an
            // integer.
            m_text.remove();
            resizeMetrics(0);
            return false;
        }
        const int32_t n = static_cast<int32_t>(count);
        m_text.remove();
        for (int32_t i = 0; i < n; ++i)
            m_text.append(static_cast<UChar>(ch));
        resizeMetrics(static_cast<size_t>(n));
        std::fill(metricsBegin(), metricsEnd(), CharMetrics{ch, gap, advance});
        m_metrics[0].spaceBefore = 0;
        for (const CharMetrics& metrics : GetMetrics())
            m_width += metrics.spaceBefore + metrics.advance;
        return true;
    }
    VYT_CATCH
}

// A stored line space is returned as it is, while the font's line height gets the vertical scale.
// With recompute the font is asked even when a line space is set, and the style is not changed.
float TextRange::GetTextLineSpace(bool recompute) {
    VYT_TRY {
        if (!recompute && params().lineSpace != 0)
            return params().lineSpace;
        if (!params().font) {
            LOG_TRACE("Null range font");
            return 0;
        }
        prepareFont(false);
        return params().font->GetLineHeight() * params().verticalScale;
    }
    VYT_CATCH
}

// This is the font's own ascent, whatever the text holds; GetAscentDescent measures the glyphs
// instead. A missing font gives 0, tested first because prepareFont would throw.
float TextRange::GetAscent() {
    VYT_TRY {
        if (!params().font)
            return 0;
        prepareFont(false);
        return params().font->GetAscent() * params().verticalScale;
    }
    VYT_CATCH
}

float TextRange::GetDescent() {
    VYT_TRY {
        if (!params().font)
            return 0;
        prepareFont(false);
        return params().font->GetDescent() * params().verticalScale;
    }
    VYT_CATCH
}

// Takes the furthest reach up and down over all glyphs. Both start at 0, so text that lies wholly
// above the baseline has no descent. The descent is returned negated: 7 up and 2 down at vertical
// scale 1 give 7 and -2.
void TextRange::GetAscentDescent(float& ascent, float& descent) {
    VYT_TRY {
        ascent = 0;
        descent = 0;
        if (!params().font || m_text.isEmpty())
            return;
        FontMeasureCache& cache = prepareFont(false);
        float top = 0, depth = 0;
        auto measure = [&](char16_t unit) {
            float glyphAscent = 0, glyphDepth = 0;
            cache.GetCharExtent(unit, glyphAscent, glyphDepth);
            top = std::max(top, glyphAscent);
            depth = std::max(depth, glyphDepth);
        };
        const int32_t length = m_text.length();
        for (int32_t i = 0; i < length; ++i) {
            char16_t unit = m_text.charAt(i);
            if (!params().allCaps) {
                measure(unit);
                continue;
            }
            UpperForm form = upperForm(unit);
            for (int32_t k = 0; k < form.length; ++k)
                measure(form.units[k]);
        }
        ascent = top * params().verticalScale;
        descent = -depth * params().verticalScale;
    }
    VYT_CATCH
}

// The style's own position comes back negated and without the vertical scale; the font's is
// scaled.
float TextRange::GetUnderlinePosition() {
    VYT_TRY {
        if (params().hasUnderlinePosition)
            return -params().underlinePosition;
        if (!params().font)
            return 0;
        prepareFont(false);
        return params().font->GetUnderlinePosition() * params().verticalScale;
    }
    VYT_CATCH
}

float TextRange::GetUnderlineThickness() {
    VYT_TRY {
        if (params().hasUnderlineThickness)
            return params().underlineThickness;
        if (!params().font)
            return 0;
        prepareFont(false);
        return params().font->GetUnderlineThickness() * params().verticalScale;
    }
    VYT_CATCH
}

// Style, width and metrics are scaled together, so no new measurement is needed. Factors build up:
// 0.9 twice gives 0.81. A factor that is not finite is ignored, as it would spoil all three for
// good.
void TextRange::ScaleHorizontally(float factor) {
    VYT_TRY {
        if (!std::isfinite(factor))
            return;
        changeParams().horizontalScale *= factor;
        m_width *= factor;
        for (CharMetrics* metrics = metricsBegin(); metrics != metricsEnd(); ++metrics) {
            metrics->spaceBefore *= factor;
            metrics->advance *= factor;
        }
    }
    VYT_CATCH
}

// Spaces are counted in the metrics, so the range must have been measured. An extra of 6 over
// three spaces at size 10 and scale 1 sets word spacing to 6 / 30 = 0.2, which is 2 per space.
// m_width takes in the extra, while the records keep their advances. Without spaces nothing
// changes.
void TextRange::DistributeToSpaces(float extra) {
    VYT_TRY {
        if (!std::isfinite(extra))
            return;
        size_t spaces = static_cast<size_t>(
            std::count_if(metricsBegin(), metricsEnd(), [](const CharMetrics& m) { return m.ch == u' '; }));
        if (spaces == 0)
            return;
        float perEm = params().horizontalScale * params().fontSize * static_cast<float>(spaces);
        if (perEm != 0 && std::isfinite(extra / perEm))
            changeParams().wordSpacing = extra / perEm;
        m_width += extra;
    }
    VYT_CATCH
}

// n units have n - 1 gaps: an extra of 3 over "abcd" at size 10 and scale 1 adds 3 / 30 = 0.1 to
// the letter spacing, or 1 per gap. A single unit has no gap, but the width still grows by extra.
void TextRange::DistributeToLetters(float extra) {
    VYT_TRY {
        if (!std::isfinite(extra))
            return;
        int32_t length = m_text.length();
        if (length > 1) {
            float perEm = static_cast<float>(length - 1) * params().horizontalScale * params().fontSize;
            if (perEm != 0 && std::isfinite(extra / perEm))
                changeParams().letterSpacing += extra / perEm;
        }
        m_width += extra;
    }
    VYT_CATCH
}

// Hiding outranks clipping, and clipping outranks the colours; with neither colour the text gets
// the same mode as hidden text. Character and word spacing are given without the horizontal scale,
// because Tz or the matrix applies it when the text is drawn.
TextStyle& TextRange::FillTextStyle(TextStyle& out, bool flipY) const {
    VYT_TRY {
        out = TextStyle();
        out.font = params().font;
        out.fontSize = params().fontSize;

        float sy = flipY ? -1.0f : 1.0f;
        float hScale = params().horizontalScale;
        float vScale = params().verticalScale;
        // Without a vertical scale, Tz carries the horizontal one; with one,
        // both go into the matrix.
        if (vScale == 1.0f) {
            out.matrix = Matrix(1, 0, 0, sy, m_x, m_y);
            // Tz is a percentage, so a scale of 0.8 becomes 80.
            if (hScale != 1.0f)
                out.horizontalScaling = hScale * 100.0f;
        } else {
            out.matrix = Matrix(hScale, 0, 0, sy * vScale, m_x, m_y);
        }
        out.continuesPrevious = false;

        const PathStyle& paint = params().pathStyle;
        bool fill = !paint.fillColor.IsEmpty();
        bool stroke = !paint.strokeColor.IsEmpty();
        if (params().hidden)
            out.renderMode = 3;
        else if (paint.clip)
            out.renderMode = 7;
        else if (fill && stroke)
            out.renderMode = 2;
        else if (fill)
            out.renderMode = 0;
        else if (stroke)
            out.renderMode = 1;
        else
            out.renderMode = 3;

        if (params().letterSpacing != 0)
            out.charSpacing = params().letterSpacing * params().fontSize;
        if (params().wordSpacing != 0)
            out.wordSpacing = params().wordSpacing * params().fontSize;
        return out;
    }
    VYT_CATCH
}

} // namespace ZRN
