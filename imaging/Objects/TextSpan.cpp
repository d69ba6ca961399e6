#include "imaging/Objects/TextSpan.h"

#include "common/Exception.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

namespace {

// The offset lands on the first of the appended entries, the rest are 0; an
// empty append keeps none.
void appendOffset(std::vector<float>& offsets, size_t appended, float offset) {
    if (appended == 0)
        return;
    offsets.push_back(offset);
    offsets.resize(offsets.size() + appended - 1, 0.0f);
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
        m_text = other->m_text;
        m_style = other->m_style;
        m_pathStyle = other->m_pathStyle;
        m_codes = other->m_codes;
        m_charOffsets = other->m_charOffsets;
        m_codeOffsets = other->m_codeOffsets;
    }
    VYT_CATCH
}

void TextSpan::AppendText(const icu::UnicodeString* text, const std::vector<uint8_t>& codes, float offset) {
    if (!text)
        VYT_THROW("Null text");
    m_text.append(*text);
    m_codes.insert(m_codes.end(), codes.begin(), codes.end());
    appendOffset(m_charOffsets, static_cast<size_t>(text->length()), offset);
    appendOffset(m_codeOffsets, codes.size(), offset);
}

void TextSpan::AppendText(const icu::UnicodeString* text, float offset) {
    if (!text)
        VYT_THROW("Null text");
    m_text.append(*text);
    appendOffset(m_charOffsets, static_cast<size_t>(text->length()), offset);
}

const UChar* TextSpan::GetText() {
    return m_text.getTerminatedBuffer();
}

std::vector<std::shared_ptr<TextSpan>> TextSpan::SplitForEncoding() {
    VYT_TRY {
        std::shared_ptr<TextSpan> self = std::static_pointer_cast<TextSpan>(shared_from_this());
        // Without a font there is nothing to ask: the span stays one run.
        if (!m_codes.empty() || m_text.isEmpty() || !m_style.font)
            return {self};

        std::vector<int32_t> starts;
        std::vector<std::shared_ptr<Font>> fonts;
        for (int32_t i = 0; i < m_text.length(); ++i) {
            std::shared_ptr<Font> font = m_style.font->GetFontForCharacter(m_text.charAt(i));
            if (fonts.empty() || font != fonts.back()) {
                starts.push_back(i);
                fonts.push_back(font);
            }
        }
        // One run keeps the span as it is only when its font is the span's
        // own: a run of one encoding instance still needs that instance.
        if (fonts.size() == 1 && fonts[0] == m_style.font)
            return {self};

        std::vector<std::shared_ptr<TextSpan>> runs;
        for (size_t run = 0; run < fonts.size(); ++run) {
            int32_t start = starts[run];
            int32_t end = run + 1 < starts.size() ? starts[run + 1] : m_text.length();
            std::shared_ptr<TextSpan> span = Create();
            span->m_pathStyle = m_pathStyle;
            span->m_style = m_style;
            span->m_style.font = fonts[run];
            // A later run goes on where the one before it ended.
            if (run > 0)
                span->m_style.continuesPrevious = true;
            span->m_text = icu::UnicodeString(m_text, start, end - start);
            if (!m_charOffsets.empty())
                span->m_charOffsets.assign(m_charOffsets.begin() + start, m_charOffsets.begin() + end);
            runs.push_back(span);
        }
        return runs;
    }
    VYT_CATCH
}

} // namespace ZRN
