#pragma once

// A text dump of the paths PDF import placed: one line per path, its points
// in page space, what is painted, the fill rule, the clip mark and the line
// and overprint settings.

#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Path.h"

#include "ImportTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace ImportTest {

// What a path paints: "fill", "stroke", "fill+stroke", or "none".
inline std::string PaintOf(const ZRN::PathStyle& style) {
    const bool fill = !style.fillColor.IsEmpty();
    const bool stroke = !style.strokeColor.IsEmpty();
    return fill && stroke ? "fill+stroke" : fill ? "fill" : stroke ? "stroke" : "none";
}

// The segments with their points mapped by the matrix: "M x y", "L x y",
// "C x1 y1 x2 y2 x3 y3", "h".
inline std::string SegmentsText(const ZRN::Path& path, const ZRN::Matrix& matrix) {
    std::string text;
    for (const ZRN::PathSegment& segment : path.GetSegments()) {
        static const char* const letters = "?MLCvyhRQ";
        text += text.empty() ? "" : " ";
        text += letters[segment.type < 9 ? segment.type : 0];
        std::vector<float> points;
        segment.GetPoints(points);
        for (size_t i = 0; i + 1 < points.size(); i += 2) {
            float x = 0, y = 0;
            matrix.Transform(points[i], points[i + 1], x, y);
            text += " " + Number(x) + " " + Number(y);
        }
    }
    return text;
}

inline std::string PathLine(const ZRN::Path& path, const ZRN::Matrix& matrix) {
    const ZRN::PathStyle& style = path.GetPathStyle();
    std::string text = PaintOf(style) + " rule " + std::to_string(style.fillRule);
    if (style.clip)
        text += " clip " + std::to_string(style.clipRule);
    text += " lw " + Number(style.lineWidth);
    if (style.fillOverprint || style.strokeOverprint || style.overprintMode)
        text += " op " + std::to_string(style.strokeOverprint) + std::to_string(style.fillOverprint) + " opm " +
                std::to_string(style.overprintMode);
    return text + ": " + SegmentsText(path, matrix);
}

// Every path below the group, in drawing order; the matrix maps the
// group's space to page space.
template <class Visit>
void WalkPaths(const ZRN::DesignGroup& group, const ZRN::Matrix& matrix, Visit visit) {
    for (const auto& child : group.GetChildren()) {
        ZRN::Matrix inner = child->GetMatrix();
        inner.Multiply(matrix);
        if (auto nested = std::dynamic_pointer_cast<ZRN::DesignGroup>(child)) {
            WalkPaths(*nested, inner, visit);
            continue;
        }
        auto object = std::dynamic_pointer_cast<ZRN::DesignObject>(child);
        if (auto path = object ? std::dynamic_pointer_cast<ZRN::Path>(object->GetObject()) : nullptr)
            visit(*path, inner);
    }
}

inline std::string DumpPaths(const ZRN::DesignGroup& group, const ZRN::Matrix& matrix = ZRN::Matrix()) {
    std::string text;
    WalkPaths(group, matrix, [&](const ZRN::Path& path, const ZRN::Matrix& pathMatrix) {
        text += PathLine(path, pathMatrix) + "\n";
    });
    return text;
}

} // namespace ImportTest
