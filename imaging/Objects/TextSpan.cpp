/*
 * Keeps a run of flat text as UTF-16 units, a NUL and the code bytes in one buffer, with a sparse
 * list of offsets beside it. The public appending methods note where the new units and bytes will
 * begin, let append extend the buffer, then record the offsets at those positions. The offset
 * getters spread the list out again to one entry per unit or byte. SplitForEncoding cuts a span
 * without codes into runs of one font and carries the offsets over. The codes start right after
 * the NUL, so a change of text length moves them.
 */
#include "imaging/Objects/TextSpan.h"

#include "common/Exception.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace ZRN {

namespace {

// Every entry but the -0 of a TJ number written "-0" is kept as it came.
bool isZero(float offset) {
    // -0 compares equal to 0, so the sign bit is looked at too: -0 answers false here and can get
    // an entry in m_adjustments.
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

// Copying a span onto itself must return early, since the reset below would drop the buffer it is
// about to read.
void TextSpan::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Object::copyContentFrom(source, share);
        const TextSpan* other = dynamic_cast<const TextSpan*>(source);
        if (!other || other == this)
            return;
        m_data.reset();
        m_length = 0;
        m_codeCount = 0;
        m_capacity = 0;
        if (other->m_data) {
            // 3 units and 4 codes take (3 + 1) * 2 + 4 = 12 bytes. Only the used part is copied,
            // so the copy has no spare room even when the source has.
            const size_t bytes = unitBytes(other->m_length) + other->m_codeCount;
            m_data.reset(new uint8_t[bytes]);
            std::copy(other->m_data.get(), other->m_data.get() + bytes, m_data.get());
            m_length = other->m_length;
            m_codeCount = other->m_codeCount;
            m_capacity = bytes;
        }
        m_style = other->m_style;
        m_pathStyle = other->m_pathStyle;
        m_marks = other->m_marks;
        m_adjustments = other->m_adjustments;
    }
    VYT_CATCH
}

icu::UnicodeString TextSpan::GetUnicodeText() const {
    if (m_length == 0)
        return icu::UnicodeString();
    // Aliases the units (their NUL included) without copying them.
    return icu::UnicodeString(true, units(), m_length);
}

std::vector<uint8_t> TextSpan::GetCodes() const {
    if (m_codeCount == 0)
        return {};
    return std::vector<uint8_t>(codes(), codes() + m_codeCount);
}

// The added codes must not lie in this span's own buffer: they are read last, when that buffer may
// have been released or its codes moved. The members change only after the length check and the
// allocation, so a failure in either leaves the span as it was.
void TextSpan::append(const icu::UnicodeString& text, const uint8_t* added, size_t addedCount) {
    const int32_t addedLength = text.length();
    if (addedLength == 0 && addedCount == 0)
        return;
    // Compared by subtraction, so the sums below cannot overflow; the 1 leaves room for the NUL in
    // the unit count.
    if (addedLength > INT32_MAX - 1 - m_length || addedCount > UINT32_MAX - m_codeCount)
        VYT_THROW("Text too long");
    const int32_t length = m_length + addedLength;
    const size_t codeCount = m_codeCount + addedCount;
    const size_t needed = unitBytes(length) + codeCount;
    // With a capacity of 12 and 14 bytes needed, the new buffer gets max(14, 12 + 6 + 16) = 34
    // bytes, so the next short appends need no allocation.
    if (needed > m_capacity) {
        // The first piece of a span is usually its only one: exactly the
        // room it needs; later ones grow the room as a string would.
        const size_t capacity = m_data ? std::max(needed, m_capacity + m_capacity / 2 + 16) : needed;
        std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity]);
        UChar* grownUnits = reinterpret_cast<UChar*>(grown.get());
        if (m_data) {
            std::copy(units(), units() + m_length, grownUnits);
            // Placed by the new length, not the old one, which leaves the gap for the added units
            // and the NUL.
            std::copy(codes(), codes() + m_codeCount, grown.get() + unitBytes(length));
        }
        // Read before the old buffer goes: the text may be a view of it.
        text.extract(0, addedLength, grownUnits + m_length);
        m_data = std::move(grown);
        m_capacity = capacity;
    } else {
        // The codes move up to make room for the units. The text, when a
        // view of this span, lies below what is written.
        uint8_t* data = m_data.get();
        // The old and new places can overlap, hence memmove: adding 1 unit to 2 moves the codes
        // from byte 6 to byte 8. This has to come before the new units and the NUL are written
        // over where the codes stood.
        std::memmove(data + unitBytes(length), data + unitBytes(m_length), m_codeCount);
        text.extract(0, addedLength, units() + m_length);
    }
    units()[length] = 0;
    // codes() still answers for the old length here, so the place is worked out from the new one.
    if (addedCount > 0)
        std::copy(added, added + addedCount, m_data.get() + unitBytes(length) + m_codeCount);
    m_length = length;
    m_codeCount = static_cast<uint32_t>(codeCount);
}

void TextSpan::appendAdjustment(uint32_t unit, uint32_t code, float offset) {
    // An append that brought neither text nor codes has nothing for its offset to stand before, so
    // the offset is dropped.
    if (isZero(offset) || (unit == Adjustment::None && code == Adjustment::None))
        return;
    m_adjustments.push_back(Adjustment{unit, code, offset});
}

// The offset lands on the first unit and the first byte appended; the rest
// are 0.
void TextSpan::AppendText(const icu::UnicodeString* text, const std::vector<uint8_t>& codes, float offset) {
    if (!text)
        VYT_THROW("Null text");
    // Both positions are taken before append raises the counts: on a span of 3 units and 5 codes
    // they are 3 and 5, the places of the first new unit and byte.
    const uint32_t unit = text->length() > 0 ? static_cast<uint32_t>(m_length) : Adjustment::None;
    const uint32_t code = codes.empty() ? Adjustment::None : m_codeCount;
    append(*text, codes.data(), codes.size());
    appendAdjustment(unit, code, offset);
}

void TextSpan::AppendText(const icu::UnicodeString* text, float offset) {
    if (!text)
        VYT_THROW("Null text");
    const uint32_t unit = text->length() > 0 ? static_cast<uint32_t>(m_length) : Adjustment::None;
    append(*text, nullptr, 0);
    appendAdjustment(unit, Adjustment::None, offset);
}

// Piece positions count from the start of the given text and codes, so the old lengths are added:
// on a span of 4 units, a piece with textStart 2 is recorded at unit 6.
void TextSpan::AppendPieces(const icu::UnicodeString& text, const std::vector<uint8_t>& codes,
                            const std::vector<TextPiece>& pieces) {
    const uint32_t firstUnit = static_cast<uint32_t>(m_length);
    const uint32_t firstCode = m_codeCount;
    append(text, codes.data(), codes.size());
    // An upper bound for the reserve: a piece with an offset but no text and no codes is counted
    // here, yet appendAdjustment drops it.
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
    // None is 0xFFFFFFFF, beyond any length an int32_t holds, so the range test also skips offsets
    // that belong to codes alone.
    for (const Adjustment& adjustment : m_adjustments)
        if (adjustment.unit < offsets.size())
            offsets[adjustment.unit] = adjustment.value;
    return offsets;
}

std::vector<float> TextSpan::GetCodeOffsets() const {
    std::vector<float> offsets(m_codeCount, 0.0f);
    // m_codeCount is at most 0xFFFFFFFF, so None is never below it and is skipped here too.
    for (const Adjustment& adjustment : m_adjustments)
        if (adjustment.code < offsets.size())
            offsets[adjustment.code] = adjustment.value;
    return offsets;
}

void TextSpan::trim() {
    const size_t used = unitBytes(m_length) + m_codeCount;
    // Without a buffer the capacity is 0 while used is 2 for the NUL, so an empty span never
    // reaches the copy from a null pointer.
    if (m_capacity > used) {
        std::unique_ptr<uint8_t[]> exact(new uint8_t[used]);
        std::copy(m_data.get(), m_data.get() + used, exact.get());
        // Frees the buffer that earlier results of GetText and GetUnicodeText point into.
        m_data = std::move(exact);
        m_capacity = used;
    }
    m_adjustments.shrink_to_fit();
}

// Never null: a span without text may have no buffer at all, so a static empty string stands in.
const UChar* TextSpan::GetText() {
    static const UChar empty[1] = {0};
    return m_length > 0 ? units() : empty;
}

// The span must be owned by a shared_ptr, as one from Create is, because it may return itself
// through shared_from_this.
std::vector<std::shared_ptr<TextSpan>> TextSpan::SplitForEncoding() {
    VYT_TRY {
        std::shared_ptr<TextSpan> self = std::static_pointer_cast<TextSpan>(shared_from_this());
        // Without a font there is nothing to ask: the span stays one run.
        const TextStyle& style = m_style.Get();
        if (m_codeCount > 0 || m_length == 0 || !style.font)
            return {self};
        const icu::UnicodeString text = GetUnicodeText();

        std::vector<int32_t> starts;
        std::vector<std::shared_ptr<Font>> fonts;
        for (int32_t i = 0; i < m_length; ++i) {
            std::shared_ptr<Font> font = style.font->GetFontForCharacter(units()[i]);
            // A run ends where the font object changes: three units with fonts A, A, B give starts
            // 0 and 2, so the runs are [0, 2) and [2, 3).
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
            // Copies the whole state, so the first run keeps this span's own matrix and
            // continuesPrevious.
            runStyle = style;
            runStyle.font = fonts[run];
            // A later run goes on where the one before it ended.
            if (run > 0)
                runStyle.continuesPrevious = true;
            span->append(icu::UnicodeString(text, start, end - start), nullptr, 0);
            // Positions are counted anew from the run's start: with start 2, an offset at unit 5
            // moves to unit 3. The code side is None because a span with codes has already
            // returned itself.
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
