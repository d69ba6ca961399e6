#pragma once

#include "imaging/Processor/BaseDesignObjectsProcessor.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>

namespace ZRN {

class ColorInstance;
class DesignSoftMaskGroup;
class PathStyle;
class UsedDesignResources;

// Records, page by page, which colour spaces, shadings, patterns, images,
// fonts, soft masks and forms a design uses, which colour families and
// whether transparency, and whether a page draws anything, so that export
// writes each resource once and can skip blank pages. Hidden content, and
// content on switched-off layers, is not recorded.
class UsedResourcesCollector : public BaseDesignObjectsProcessor {
public:
    // For a whole design, applied to the design. Output intents are then
    // reached through the design's own walk, whatever the flag.
    UsedResourcesCollector(UsedDesignResources* usedResources, bool collectOutputIntents);
    // For one page of the design, applied to the page; with the flag the
    // design's output intents are recorded for the page at once.
    UsedResourcesCollector(const std::shared_ptr<Design>& design, UsedDesignResources* usedResources,
                           int32_t pageId, bool collectOutputIntents);

    using BaseDesignObjectsProcessor::Enter;
    using BaseDesignObjectsProcessor::Leave;
    using BaseDesignObjectsProcessor::Process;

    void Process(OutputIntent& object) override;
    void Process(ImagePlaceholder& object) override;
    void Process(DesignPage& object) override;
    void Process(DesignGroup& object) override;
    void Process(ShadingFill& object) override;
    void Process(SymbolSpan& object) override;
    void Process(TextRange& object) override;
    // A leader's fill character, which frame output repeats in the font of
    // the range before it, is recorded in that font.
    void Process(TextServiceSpan& object) override;
    void Process(TextSpan& object) override;
    void Process(RasterImage& object) override;
    void Process(ImageReference& object) override;
    void Process(Path& object) override;
    // A form's content is walked at its first placement on a page only:
    // what it uses is recorded by then. A hidden form's content is walked
    // too, as the form is written all the same.
    bool Enter(DesignGroup& object) override;

private:
    // Each tells whether the item paints something.
    bool processColor(const ColorInstance& color);
    bool processColorSpace(const std::shared_ptr<ColorSpace>& colorSpace);
    bool processFont(const std::shared_ptr<Font>& font);
    bool processPathStyle(const PathStyle& style);
    // The soft mask and the transparency flag of the style; no colours.
    void processTransparency(const PathStyle& style);
    bool processShading(const std::shared_ptr<Shading>& shading);
    void processSoftMask(const std::shared_ptr<DesignSoftMaskGroup>& softMask);
    bool processTextString(const icu::UnicodeString& text, const std::shared_ptr<Font>& font);

    // A pattern's or soft mask's content counts for every page that uses
    // it, but is walked once per page: content that uses itself would
    // otherwise be walked without end.
    bool firstUseOnPage(const void* owner);
    void collectChildren(DesignGroup& group);
    void markPage();

    UsedDesignResources* m_usedResources;
    int32_t m_currentPageId = 0;
    bool m_collectOutputIntents;
    std::set<std::pair<int32_t, const void*>> m_collected;
    // The font of the last painting text range, for the leader after it.
    std::shared_ptr<Font> m_lastRangeFont;
};

} // namespace ZRN
