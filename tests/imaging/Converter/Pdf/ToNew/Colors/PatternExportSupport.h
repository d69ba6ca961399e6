#pragma once

// Small built designs with tiling and shading patterns for the pattern and
// soft-mask export tests, and the written objects looked up again.

#include "../ExportTestSupport.h"

#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Patterns/TilingPattern.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ColorSpacesConverter.h"
#include "imaging/Converter/Pdf/ToNew/Colors/PatternsConverter.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ShadingsConverter.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Pattern.h"

#include <regex>
#include <string>

namespace ExportTest {

struct PatternFixture : Fixture {
    // The colour manager's pattern space, and one over DeviceGray for
    // uncoloured patterns.
    std::shared_ptr<ColorSpace> patternSpace = manager->GetColorSpace("Pattern");
    std::shared_ptr<ColorSpace> grayPatternSpace = [this] {
        std::shared_ptr<PatternColorSpace> created = PatternColorSpace::Create();
        created->SetBaseColorSpace(gray());
        manager->AddColorSpace(created);
        return manager->GetColorSpace(created->GetGlobalResourceID());
    }();

    // A tiling cell of 10 x 10 whose content is a black 5 x 5 square at
    // the origin, unless content is given. Uncoloured cells paint in black
    // too, as import gives them the reset state's colour.
    std::shared_ptr<TilingPattern> tiling(int paintType = 1, std::shared_ptr<DesignGroup> content = nullptr) {
        std::shared_ptr<TilingPattern> pattern = TilingPattern::Create();
        pattern->SetPaintType(paintType);
        pattern->SetTilingType(1);
        pattern->SetBBox(Rect(0, 0, 10, 10));
        pattern->SetXStep(10);
        pattern->SetYStep(10);
        if (!content) {
            content = DesignGroup::Create(0);
            std::shared_ptr<Path> path = Path::Create();
            path->SetSegments({PathSegment(PathSegmentRect, 0, 0, 5, 5)});
            path->GetPathStyle().fillColor = black();
            add(path, content);
        }
        pattern->SetContent(content);
        manager->AddPattern(pattern);
        return pattern;
    }

    std::shared_ptr<ShadingPattern> shadingPattern(const std::shared_ptr<Shading>& shading) {
        std::shared_ptr<ShadingPattern> pattern = ShadingPattern::Create();
        pattern->SetShading(shading);
        manager->AddPattern(pattern);
        return pattern;
    }

    ColorInstance paint(const std::shared_ptr<Pattern>& pattern) const { return ColorInstance(patternSpace, pattern); }
    ColorInstance paint(const std::shared_ptr<Pattern>& pattern, float tint) const {
        ColorInstance color(grayPatternSpace, pattern);
        color.SetComponents(std::vector<float>{tint});
        return color;
    }

    // A path filling the rectangle with the colour, on the page unless a
    // group is given.
    std::shared_ptr<Path> fill(const Rect& box, const ColorInstance& color,
                               const std::shared_ptr<DesignGroup>& group = nullptr) {
        std::shared_ptr<Path> path = Path::Create();
        path->SetSegments({PathSegment(PathSegmentRect, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0)});
        path->GetPathStyle().fillColor = color;
        add(path, group);
        return path;
    }

    // The written pattern's reference, found by the pattern's identifier.
    std::shared_ptr<PDF::Reference> writtenReference(const std::shared_ptr<PDF::Document>& document,
                                                     Pattern& pattern) const {
        auto written = document->FindPatternByName(pattern.GetGlobalResourceID());
        return written ? PDF::ObjectCast<PDF::Reference>(written->GetObject()) : nullptr;
    }
    std::shared_ptr<PDF::Dictionary> written(Pattern& pattern) {
        auto reference = writtenReference(context.document, pattern);
        return reference ? PDF::ObjectCast<PDF::Dictionary>(context.document->GetCrossReferenceTable()->GetObject(
                               reference->GetGeneration(), reference->GetNumber()))
                         : nullptr;
    }
};

// The keys of a written dictionary, references shown as "R".
inline std::string keysOf(const std::shared_ptr<PDF::Dictionary>& written) {
    if (!written)
        return "(none)";
    std::string text;
    for (const auto& entry : written->GetEntries())
        if (entry.first != "Length")
            text += "/" + entry.first + " " + show(entry.second);
    return std::regex_replace("<<" + text + ">>", std::regex("[0-9]+ 0 R"), "R");
}

} // namespace ExportTest
