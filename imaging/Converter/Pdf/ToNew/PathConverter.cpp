#include "imaging/Converter/Pdf/ToNew/PathConverter.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ShadingFillConverter.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/PathStyleConverter.h"
#include "imaging/Objects/Path.h"
#include "pdf/Document/Content.h"

#include <vector>

namespace ZRN {
namespace ConverterToPDFNew {

namespace {

// The operator of a segment type, or null for a type that is not written.
// The path model turns quadratics into cubics; the short cubic forms are
// written as they stand, so that no part of an outline is lost.
const char* operatorOf(int type) {
    switch (type) {
    case PathSegmentMoveTo:
        return "m";
    case PathSegmentLineTo:
        return "l";
    case PathSegmentCurveTo:
        return "c";
    case PathSegmentLCurveTo:
        return "v";
    case PathSegmentRCurveTo:
        return "y";
    case PathSegmentClosePath:
        return "h";
    case PathSegmentRect:
        return "re";
    default:
        return nullptr;
    }
}

const char* paintOperatorOf(const PathStyle& style) {
    const bool fills = !style.fillColor.IsEmpty();
    const bool strokes = !style.strokeColor.IsEmpty();
    const bool evenOdd = style.fillRule == 1;
    if (fills && strokes)
        return evenOdd ? "B*" : "B";
    if (fills)
        return evenOdd ? "f*" : "f";
    if (strokes)
        return "S";
    return "n";
}

} // namespace

void PathConverter::Convert(const Path& path) {
    VYT_TRY {
        const PathStyle& style = path.GetPathStyle();
        PathStyleConverter(m_context).Convert(style);

        std::shared_ptr<PDF::Content> content = m_context->GetCurrentContent();
        std::vector<float> points;
        for (const PathSegment& segment : path.GetSegments()) {
            const char* name = operatorOf(segment.type);
            if (!name)
                continue;
            segment.GetPoints(points);
            content->AddOperation(name, points.data(), points.size());
        }

        if (style.clip) {
            content->AddOperation(style.clipRule == 1 ? "W*" : "W");
            std::shared_ptr<ColorSpace> fillSpace = style.fillColor.GetColorSpace();
            if (!style.fillColor.IsEmpty() && fillSpace && fillSpace->GetType() == ColorSpace::Type::Shading) {
                // The shading paints inside the clip just set.
                content->AddOperation("n");
                ShadingFillConverter(m_context).ConvertSpace(fillSpace);
                return;
            }
        }
        content->AddOperation(paintOperatorOf(style));
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
