#pragma once

#include "imaging/Processor/BaseDesignObjectsProcessor.h"

#include <memory>
#include <set>
#include <string>

namespace ZRN {

class ColorInstance;
class PathStyle;
class PreflightReport;

// Fills a preflight report while walking a design or one page: per page its
// boxes, emptiness, content type, image resolution, encoding and area,
// fonts, colours, transparency and process colours; per design its Creator
// and whether its file was encrypted. Hidden content is skipped, except a
// hidden group's own style; the colour facts come from a colour analyser
// that sees the whole page. A second walk appends further page reports.
class Preflighter : public BaseDesignObjectsProcessor {
public:
    // The flag changes nothing in the report.
    Preflighter(const std::shared_ptr<Design>& design, bool flag);

    std::shared_ptr<PreflightReport> GetReport() const { return m_report; }

    using BaseDesignObjectsProcessor::Enter;
    using BaseDesignObjectsProcessor::Leave;
    using BaseDesignObjectsProcessor::Process;

    void Process(DesignGroup& object) override;
    void Process(TextRange& object) override;
    void Process(TextLine& object) override;
    void Process(TextSpan& object) override;
    void Process(RasterImage& object) override;
    void Process(Path& object) override;
    bool Enter(DesignPage& object) override;
    void Leave(DesignPage& object) override;
    void Leave(Design& object) override;

    // Not empty, in a device or CIE-based space of more than one component,
    // with more than one component above 0: a grey or one pure process ink
    // is not a process colour, nor is any spot, Indexed or pattern colour.
    static bool isProcessColor(const ColorInstance& color);

private:
    void processPathStyle(const PathStyle& style, bool stroke);
    static bool isProcessColored(const PathStyle& style);
    void addFont(const std::shared_ptr<Font>& font, bool embeddable);

    bool m_flag;
    std::shared_ptr<PreflightReport> m_report;
    std::set<std::string> m_fontTypes;
    std::set<std::string> m_embeddedFonts;
    std::set<std::string> m_nonEmbeddedFonts;
};

} // namespace ZRN
