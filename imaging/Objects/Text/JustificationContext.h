#pragma once

#include "imaging/Objects/Geom/Rect.h"

#include <memory>
#include <vector>

namespace ZRN {

class TextParagraph;

// The working record of one layout attempt of justification. A copy shares
// the paragraphs; the processor clones them where an attempt needs its own.
class JustificationContext {
public:
    // The first line's glyph ascent, the last line's glyph depth and the line
    // spaces between; 0 without lines.
    float NaturalHeight() const;
    int LineCount() const { return static_cast<int>(lineSpaces.size()); }

    std::vector<std::shared_ptr<TextParagraph>> paragraphs;
    float lineSpaceScale = 1.0f;
    float textScale = 1.0f;
    // Top of the text box relative to the first baseline.
    float textTop = 0;
    // Put before each spreading line.
    float extraPerLine = 0;
    // The offset of the first or last baseline the chosen method keeps.
    float appliedOffset = 0;
    // Vertical code 4: the first line's font ascent; 5: minus the last line's
    // font descent.
    float baselineOffset = 0;
    // Per line.
    std::vector<float> lineSpaces;
    std::vector<float> ascents;
    // Below the baseline, positive.
    std::vector<float> depths;
    float firstLineAscent = 0;
    // Not above 0.
    float lastLineDescent = 0;
    float textHeight = 0;
    Rect textRect;
    int lineCount = 0;
    int spreadLineCount = 0;
    bool wrapped = false;
    bool lineSpaceOverflow = false;
    bool condenseDone = false;
    // Only measures: no condensing, no final rectangle.
    bool measureOnly = false;
    float condenseCoef = 1.0f;
};

} // namespace ZRN
