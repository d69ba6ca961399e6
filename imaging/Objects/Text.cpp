/*
 * Builds a text as a list of spans and opens a new span only when a state changes after something
 * was shown. The setters ask GetCurrentSpan twice, first for the last span and then for one that
 * is still unused; if the two differ, a span was just opened and takes over from the one before
 * what the change does not touch. Appending goes to the last span, so a state must be set before
 * the text it applies to.
 */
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
    // Codes count as well as text, so a span with codes but no Unicode text is not reused for a
    // new state.
    if (newIfUsed && (last->m_length > 0 || last->m_codeCount > 0))
        return AddSpan();
    return last;
}

std::shared_ptr<TextSpan> Text::AddSpan() {
    std::shared_ptr<TextSpan> span = TextSpan::Create();
    // The span before is complete; the new one lies in the same marked
    // content until that changes.
    if (!m_spans.empty()) {
        m_spans.back()->trim();
        span->m_marks = m_spans.back()->m_marks;
    }
    m_spans.push_back(span);
    return span;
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

void Text::AppendPieces(const icu::UnicodeString& text, const std::vector<uint8_t>& codes,
                        const std::vector<TextPiece>& pieces) {
    GetCurrentSpan(false)->AppendPieces(text, codes, pieces);
}

void Text::SetTextStyle(const TextStyle& style, bool continues) {
    std::shared_ptr<TextSpan> previous = GetCurrentSpan(false);
    std::shared_ptr<TextSpan> current = GetCurrentSpan(true);
    TextStyle wanted = style;
    // A span still unused may have been opened by a painting or mark change that already set its
    // flag, so the flag is kept. A span opened here has one before it and continues it. Without
    // continues, the flag in the given style stands.
    if (continues)
        wanted.continuesPrevious = current == previous ? current->GetStyle().continuesPrevious : true;
    if (current != previous) {
        current->m_pathStyle = previous->m_pathStyle;
        if (wanted.Identical(previous->GetStyle())) {
            current->m_style = previous->m_style;
            return;
        }
    }
    if (!wanted.Identical(current->GetStyle()))
        current->m_style.Set(std::move(wanted));
}

void Text::SetPathStyle(const PathStyle& pathStyle) {
    setPathStyle(pathStyle, nullptr);
}

void Text::SetPathStyle(const CopyOnChange<PathStyle>& pathStyle) {
    setPathStyle(pathStyle.Get(), &pathStyle);
}

void Text::setPathStyle(const PathStyle& pathStyle, const CopyOnChange<PathStyle>* shared) {
    std::shared_ptr<TextSpan> previous = GetCurrentSpan(false);
    std::shared_ptr<TextSpan> current = GetCurrentSpan(true);
    // The sharing test comes first and spares the full comparison when both already hold the same
    // object.
    const auto holds = [&](const CopyOnChange<PathStyle>& held) {
        return (shared && shared->SharesWith(held)) || pathStyle.Identical(held.Get());
    };
    if (current != previous) {
        current->m_style = previous->m_style;
        // The flag is touched only when unset, so a run of continuing spans can keep sharing one
        // style.
        if (!current->GetStyle().continuesPrevious)
            current->m_style.Change().continuesPrevious = true;
        // Consecutive spans in one painting share it.
        if (holds(previous->m_pathStyle)) {
            current->m_pathStyle = previous->m_pathStyle;
            return;
        }
    }
    if (holds(current->m_pathStyle))
        return;
    if (shared)
        current->m_pathStyle = *shared;
    else
        current->m_pathStyle.Set(pathStyle);
}

void Text::SetContentMarks(const CopyOnChange<ContentMarks>& marks) {
    // Empty marks on an empty text would otherwise leave an empty span behind.
    if (m_spans.empty() && marks.IsEmpty())
        return;
    std::shared_ptr<TextSpan> previous = GetCurrentSpan(false);
    if (previous->m_marks.SharesWith(marks) || (marks.IsEmpty() && previous->m_marks.IsEmpty()))
        return;
    std::shared_ptr<TextSpan> current = GetCurrentSpan(true);
    if (current != previous) {
        current->m_style = previous->m_style;
        current->m_pathStyle = previous->m_pathStyle;
        if (!current->GetStyle().continuesPrevious)
            current->m_style.Change().continuesPrevious = true;
    }
    current->m_marks = marks;
}

// A processor that declines in Enter gets neither the spans nor the matching Leave, though Process
// has already run.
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

// The list is sized first because transform writes over existing elements. A source of another
// type leaves the spans as they were.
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
