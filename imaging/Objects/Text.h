#pragma once

#include "imaging/Objects/ContentMark.h"
#include "imaging/Objects/CopyOnChange.h"
#include "imaging/Objects/Object.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ZRN {

class PathStyle;
class TextSpan;
struct TextPiece;
class TextStyle;

// Flat text as PDF content holds it: spans in drawing order, each in one text
// state. The text owns its spans.
class Text : public Object {
public:
    static std::shared_ptr<Text> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    std::vector<std::shared_ptr<TextSpan>>& GetSpans() { return m_spans; }
    const std::vector<std::shared_ptr<TextSpan>>& GetSpans() const { return m_spans; }

    // The span that takes the next text or state: the last one, or a new one
    // when there is none or, with newIfUsed, when the last already holds text
    // or codes.
    std::shared_ptr<TextSpan> GetCurrentSpan(bool newIfUsed);
    // Appends an empty span in the marked content of the last.
    std::shared_ptr<TextSpan> AddSpan();

    // Append to the current span; a null text throws "Null text".
    void AppendText(const icu::UnicodeString* text, const std::vector<uint8_t>& codes, float offset);
    void AppendText(const icu::UnicodeString* text, float offset);
    // A shown array's pieces at once, to the current span.
    void AppendPieces(const icu::UnicodeString& text, const std::vector<uint8_t>& codes,
                      const std::vector<TextPiece>& pieces);

    // A state change after text opens a span. With continues, the new span
    // starts where the previous one ended; either way it keeps the painting.
    void SetTextStyle(const TextStyle& style, bool continues);
    // A painting change after text opens a span that keeps the text state
    // and continues where the previous one ended. Spans one after another in
    // the same state or painting share one style object; the second form
    // shares the given one when no span before has it.
    void SetPathStyle(const PathStyle& pathStyle);
    void SetPathStyle(const CopyOnChange<PathStyle>& pathStyle);

    // Marked content entered or left inside the text: the text after it goes
    // into a span that keeps the state and painting, continues where the
    // previous one ended and lies in these marks.
    void SetContentMarks(const CopyOnChange<ContentMarks>& marks);

private:
    void setPathStyle(const PathStyle& pathStyle, const CopyOnChange<PathStyle>* shared);

    std::vector<std::shared_ptr<TextSpan>> m_spans;
};

} // namespace ZRN
