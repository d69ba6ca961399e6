#pragma once

#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Objects/Text/JustificationContext.h"

#include <memory>
#include <vector>

namespace ZRN {

class TextDiv;
class TextParagraph;

// Fits the text of one frame into its justification box and lays it out.
// Across, lines too wide are broken, then every line is fitted by its own
// switches; down, the lines are spread over a box that is too tall, or
// squeezed into one too short: by the spare room above the first and below
// the last line, by scaling the line spaces, by scaling the text (searching
// again for a scale once the scaled text is broken anew). All work is done on
// copies; the frame takes the result. One processor per frame.
class JustificationProcessor {
public:
    // Throws "Justification height is too small for the current text." when
    // the box cannot hold the lines even one unit apart; the frame then stays
    // as it was.
    void ProcessDiv(TextDiv& div);

    // The search for a text scale branches twice a level where line counts
    // jump; it gives up after laying out this many measuring contexts.
    static constexpr int MaxMeasuringContexts = 100;
    // Measuring contexts the last ProcessDiv laid out.
    int GetMeasuringContextCount() const { return m_measuringContexts; }

private:
    using Paragraphs = std::vector<std::shared_ptr<TextParagraph>>;

    Paragraphs copyParagraphs(const Paragraphs& source) const;
    void wrapLines(JustificationContext& context) const;
    void prepareData(JustificationContext& context) const;
    void processJustificationHeight(JustificationContext& context);
    void processJustificationWidth(JustificationContext& context) const;
    void applyCalculatedContext(JustificationContext& context) const;
    bool divIsVerticallyFitted(const JustificationContext& context) const;
    void spreadLinesVertically(JustificationContext& context) const;
    bool squeezeLinesVerticallyByFirstLastLinesExtraSpace(JustificationContext& context) const;
    bool squeezeLinesVerticallyByLineSpaceScale(JustificationContext& context) const;
    bool squeezeLinesVerticallyByTextScale(JustificationContext& context) const;
    void rewrapVerticallyScaledLines(JustificationContext& context);
    bool fitCoeffs(const JustificationContext& c1, const JustificationContext& c2, JustificationContext& out);
    void applyVerticalJustificationCoeffs(JustificationContext& context) const;
    void calcLineSpaceScale(JustificationContext& context, float gap) const;

    // A measuring context on fresh copies of the frame's paragraphs; false
    // once the search has made its share of them.
    bool newMeasuringContext(JustificationContext& context);
    // Such a context laid out at the given scales and broken anew.
    bool measureAt(JustificationContext& context, float lineSpaceScale, float textScale);
    // A context of its own on copies of the given paragraphs, fitted down.
    void settle(const Paragraphs& paragraphs, JustificationContext& out);

    TextDiv* m_div = nullptr;
    bool m_wrapAll = false;
    bool m_usesJustifyWidth = false;
    float m_justifyWidth = 0;
    float m_justifyHeight = 0;
    int m_verticalAlignment = 1;
    Rect m_resultRect;
    int m_measuringContexts = 0;
};

} // namespace ZRN
