#include "imaging/Objects/Text.h"

#include "common/Exception.h"
#include "imaging/Objects/CloneFunctor.h"
#include "imaging/Objects/TextSpan.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>

namespace ZRN {

std::shared_ptr<Text> Text::Create() {
    VYT_TRY {
        return std::make_shared<Text>();
    }
    VYT_CATCH
}

std::shared_ptr<TextSpan> Text::GetCurrentSpan(bool newIfUsed) {
    if (m_spans.empty())
        return AddSpan();
    const std::shared_ptr<TextSpan>& last = m_spans.back();
    if (newIfUsed && (!last->m_text.isEmpty() || !last->m_codes.empty()))
        return AddSpan();
    return last;
}

std::shared_ptr<TextSpan> Text::AddSpan() {
    // The span before is complete.
    if (!m_spans.empty())
        m_spans.back()->trim();
    m_spans.push_back(TextSpan::Create());
    return m_spans.back();
}

void Text::AppendText(const icu::UnicodeString* text, const std::vector<uint8_t>& codes, float offset) {
    if (!text)
        VYT_THROW("Null text");
    GetCurrentSpan(false)->AppendText(text, codes, offset);
}

void Text::AppendText(const icu::UnicodeString* text, float offset) {
    if (!text)
        VYT_THROW("Null text");
    GetCurrentSpan(false)->AppendText(text, offset);
}

void Text::SetTextStyle(const TextStyle& style, bool continues) {
    std::shared_ptr<TextSpan> previous = GetCurrentSpan(false);
    std::shared_ptr<TextSpan> current = GetCurrentSpan(true);
    if (continues) {
        TextStyle copy = style;
        copy.continuesPrevious = current == previous ? current->m_style.continuesPrevious : true;
        current->m_style = copy;
    } else {
        current->m_style = style;
    }
    if (current != previous)
        current->m_pathStyle = previous->m_pathStyle;
}

void Text::SetPathStyle(const PathStyle& pathStyle) {
    std::shared_ptr<TextSpan> previous = GetCurrentSpan(false);
    std::shared_ptr<TextSpan> current = GetCurrentSpan(true);
    current->m_pathStyle = pathStyle;
    if (current != previous) {
        current->m_style = previous->m_style;
        current->m_style.continuesPrevious = true;
    }
}

void Text::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
        if (!processor.Enter(*this))
            return;
        for (const std::shared_ptr<TextSpan>& span : m_spans)
            span->Apply(processor);
        processor.Leave(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> Text::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<Text> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void Text::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Object::copyContentFrom(source, share);
        const Text* other = dynamic_cast<const Text*>(source);
        if (!other)
            return;
        m_spans.resize(other->m_spans.size());
        std::transform(other->m_spans.begin(), other->m_spans.end(), m_spans.begin(), CloneFunctor(share));
    }
    VYT_CATCH
}

} // namespace ZRN
