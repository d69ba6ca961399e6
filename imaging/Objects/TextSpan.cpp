#include "imaging/Objects/TextSpan.h"

#include "common/Exception.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace ZRN {

namespace {

// Every entry but the -0 of a TJ number written "-0" is kept as it came.
bool isZero(float offset) {
    return offset == 0.0f && !std::signbit(offset);
}

} // namespace

std::shared_ptr<TextSpan> TextSpan::Create() {
    VYT_TRY {
        return std::make_shared<TextSpan>();
    }
    VYT_CATCH
}

void TextSpan::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> TextSpan::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<TextSpan> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void TextSpan::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Object::copyContentFrom(source, share);
        const TextSpan* other = dynamic_cast<const TextSpan*>(source);
        if (!other || other == this)
            return;
        m_units.reset();
        m_length = 0;
        m_capacity = 0;
        if (other->m_length > 0) {
            m_units.reset(new UChar[static_cast<size_t>(other->m_length) + 1]);
            std::copy(other->m_units.get(), other->m_units.get() + other->m_length + 1, m_units.get());
            m_length = other->m_length;
            m_capacity = other->m_length + 1;
        }
        m_style = other->m_style;
        m_pathStyle = other->m_pathStyle;
        m_marks = other->m_marks;
        m_codes = other->m_codes;
        m_adjustments = other->m_adjustments;
    }
    VYT_CATCH
}

icu::UnicodeString TextSpan::GetUnicodeText() const {
    if (m_length == 0)
        return icu::UnicodeString();
    // Aliases the units (their NUL included) without copying them.
    return icu::UnicodeString(true, m_units.get(), m_length);
}

void TextSpan::appendUnits(const icu::UnicodeString& text) {
    const int32_t added = text.length();
    if (added == 0)
        return;
    if (added > INT32_MAX - 1 - m_length)
        VYT_THROW("Text too long");
    const int32_t needed = m_length + added + 1;
    if (needed > m_capacity) {
        // The first string of a span is usually its only one: exactly the
        // room it needs; later ones grow the room as a string would.
        const int32_t capacity = m_length == 0 ? needed : std::max(needed, m_capacity + m_capacity / 2 + 8);
        std::unique_ptr<UChar[]> grown(new UChar[static_cast<size_t>(capacity)]);
        if (m_length > 0)
            std::copy(m_units.get(), m_units.get() + m_length, grown.get());
        // Read before the old units go: the text may be a view of them.
        text.extract(0, added, grown.get() + m_length);
        m_units = std::move(grown);
        m_capacity = capacity;
    } else {
        text.extract(0, added, m_units.get() + m_length);
    }
    m_length += added;
    m_units[static_cast<size_t>(m_length)] = 0;
}

void TextSpan::appendAdjustment(uint32_t unit, uint32_t code, float offset) {
    if (isZero(offset) || (unit == Adjustment::None && code == Adjustment::None))
        return;
    m_adjustments.push_back(Adjustment{unit, code, offset});
}

// The offset lands on the first unit and the first byte appended; the rest
// are 0.
void TextSpan::AppendText(const icu::UnicodeString* text, const std::vector<uint8_t>& codes, float offset) {
    if (!text)
        VYT_THROW("Null text");
    const uint32_t unit = text->length() > 0 ? static_cast<uint32_t>(m_length) : Adjustment::None;
    const uint32_t code = codes.empty() ? Adjustment::None : static_cast<uint32_t>(m_codes.size());
    appendUnits(*text);
    m_codes.insert(m_codes.end(), codes.begin(), codes.end());
    appendAdjustment(unit, code, offset);
}

void TextSpan::AppendText(const icu::UnicodeString* text, float offset) {
    if (!text)
        VYT_THROW("Null text");
    const uint32_t unit = text->length() > 0 ? static_cast<uint32_t>(m_length) : Adjustment::None;
    appendUnits(*text);
    appendAdjustment(unit, Adjustment::None, offset);
}

void TextSpan::AppendPieces(const icu::UnicodeString& text, const std::vector<uint8_t>& codes,
                            const std::vector<TextPiece>& pieces) {
    const uint32_t firstUnit = static_cast<uint32_t>(m_length);
    const uint32_t firstCode = static_cast<uint32_t>(m_codes.size());
    appendUnits(text);
    m_codes.insert(m_codes.end(), codes.begin(), codes.end());
    size_t adjusted = 0;
    for (const TextPiece& piece : pieces)
        if (!isZero(piece.offset))
            ++adjusted;
    m_adjustments.reserve(m_adjustments.size() + adjusted);
    for (const TextPiece& piece : pieces)
        appendAdjustment(piece.textLength > 0 ? firstUnit + static_cast<uint32_t>(piece.textStart) : Adjustment::None,
                         piece.codeLength > 0 ? firstCode + piece.codeStart : Adjustment::None, piece.offset);
}

std::vector<float> TextSpan::GetCharOffsets() const {
    std::vector<float> offsets(static_cast<size_t>(m_length), 0.0f);
    for (const Adjustment& adjustment : m_adjustments)
        if (adjustment.unit < offsets.size())
            offsets[adjustment.unit] = adjustment.value;
    return offsets;
}

std::vector<float> TextSpan::GetCodeOffsets() const {
    std::vector<float> offsets(m_codes.size(), 0.0f);
    for (const Adjustment& adjustment : m_adjustments)
        if (adjustment.code < offsets.size())
            offsets[adjustment.code] = adjustment.value;
    return offsets;
}

void TextSpan::trim() {
    if (m_capacity > m_length + 1) {
        if (m_length == 0) {
            m_units.reset();
            m_capacity = 0;
        } else {
            std::unique_ptr<UChar[]> exact(new UChar[static_cast<size_t>(m_length) + 1]);
            std::copy(m_units.get(), m_units.get() + m_length + 1, exact.get());
            m_units = std::move(exact);
            m_capacity = m_length + 1;
        }
    }
    m_codes.shrink_to_fit();
    m_adjustments.shrink_to_fit();
}

const UChar* TextSpan::GetText() {
    static const UChar empty[1] = {0};
    return m_length > 0 ? m_units.get() : empty;
}

std::vector<std::shared_ptr<TextSpan>> TextSpan::SplitForEncoding() {
    VYT_TRY {
        std::shared_ptr<TextSpan> self = std::static_pointer_cast<TextSpan>(shared_from_this());
        // Without a font there is nothing to ask: the span stays one run.
        const TextStyle& style = m_style.Get();
        if (!m_codes.empty() || m_length == 0 || !style.font)
            return {self};
        const icu::UnicodeString text = GetUnicodeText();

        std::vector<int32_t> starts;
        std::vector<std::shared_ptr<Font>> fonts;
        for (int32_t i = 0; i < m_length; ++i) {
            std::shared_ptr<Font> font = style.font->GetFontForCharacter(m_units[static_cast<size_t>(i)]);
            if (fonts.empty() || font != fonts.back()) {
                starts.push_back(i);
                fonts.push_back(font);
            }
        }
        // One run keeps the span as it is only when its font is the span's
        // own: a run of one encoding instance still needs that instance.
        if (fonts.size() == 1 && fonts[0] == style.font)
            return {self};

        std::vector<std::shared_ptr<TextSpan>> runs;
        for (size_t run = 0; run < fonts.size(); ++run) {
            int32_t start = starts[run];
            int32_t end = run + 1 < starts.size() ? starts[run + 1] : m_length;
            std::shared_ptr<TextSpan> span = Create();
            span->m_pathStyle = m_pathStyle;
            span->m_marks = m_marks;
            TextStyle& runStyle = span->m_style.Change();
            runStyle = style;
            runStyle.font = fonts[run];
            // A later run goes on where the one before it ended.
            if (run > 0)
                runStyle.continuesPrevious = true;
            span->appendUnits(icu::UnicodeString(text, start, end - start));
            for (const Adjustment& adjustment : m_adjustments)
                if (adjustment.unit != Adjustment::None && adjustment.unit >= static_cast<uint32_t>(start) &&
                    adjustment.unit < static_cast<uint32_t>(end))
                    span->m_adjustments.push_back(
                        Adjustment{adjustment.unit - static_cast<uint32_t>(start), Adjustment::None, adjustment.value});
            runs.push_back(span);
        }
        return runs;
    }
    VYT_CATCH
}

} // namespace ZRN
