#pragma once

#include "imaging/Processor/BaseDesignObjectsProcessor.h"

namespace ZRN {

// Runs once over a design loaded from a template. Template content is
// already placed by its groups' matrices, page matrix included, so groups,
// paths and text frames keep their matrices. An image placeholder's content
// is laid out in a box whose y runs down: it is mirrored within its own box
// (0 to its height) before its placement.
class ToTSVGCoordSpaceConverter : public BaseDesignObjectsProcessor {
public:
    ToTSVGCoordSpaceConverter() = default;

    using BaseDesignObjectsProcessor::Enter;
    using BaseDesignObjectsProcessor::Process;
    void Process(DesignPage& page) override;
    // Other content is not entered: nothing below it changes.
    bool Enter(DesignObject& object) override;
    bool Enter(ImagePlaceholder& placeholder) override;

    // The media box height of the page walked last (that of an earlier page
    // for a page without a layout).
    float GetPageHeight() const { return m_pageHeight; }

private:
    float m_pageHeight = 0;
};

} // namespace ZRN
