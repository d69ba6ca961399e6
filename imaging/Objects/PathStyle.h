#pragma once

#include "imaging/ColorManagement/ColorInstance.h"

#include <memory>
#include <string>
#include <vector>

namespace ZRN {

class DesignSoftMaskGroup;

// The painting state of a path, or of a group as a whole: colours, line
// parameters and what PDF keeps in an extended graphics state. Importers,
// exporters and colour processors read and write the fields directly.
class PathStyle {
public:
    PathStyle() = default;
    // Colours and the dash array are copied as values; the soft-mask group
    // is shared.
    PathStyle(const PathStyle&) = default;
    PathStyle& operator=(const PathStyle&) = default;

    ColorInstance GetFillColor() const { return fillColor; }
    ColorInstance GetStrokeColor() const { return strokeColor; }

    // Alphas are compared with exactly 1. A soft mask counts only with both a
    // group and a kind other than 0.
    bool HasTransparency() const;
    // Back to no clipping, the Normal blend mode, the relative colorimetric
    // intent and no soft mask; colours, line parameters and alphas stay.
    void ResetExtGState();
    // An empty name stands for the default of each.
    void SetBlendMode(const std::string& mode);
    void SetRenderingIntent(const std::string& intent);
    // Every field equal, the two colours as `sameColor` compares them (callers
    // differ on whether equal-looking colour spaces are the same).
    template <class SameColor>
    bool Equals(const PathStyle& other, SameColor sameColor) const {
        return clipRule == other.clipRule && fillRule == other.fillRule && sameColor(fillColor, other.fillColor) &&
               sameColor(strokeColor, other.strokeColor) && clip == other.clip && lineWidth == other.lineWidth &&
               miterLimit == other.miterLimit && dashPhase == other.dashPhase && lineCap == other.lineCap &&
               lineJoin == other.lineJoin && dashArray == other.dashArray && overprintMode == other.overprintMode &&
               fillOverprint == other.fillOverprint && strokeOverprint == other.strokeOverprint &&
               strokeAlpha == other.strokeAlpha && fillAlpha == other.fillAlpha &&
               alphaIsShape == other.alphaIsShape && blendMode == other.blendMode && flatness == other.flatness &&
               strokeAdjustment == other.strokeAdjustment && textKnockout == other.textKnockout &&
               smoothness == other.smoothness &&
               renderingIntent == other.renderingIntent && transferFunction == other.transferFunction &&
               halftone == other.halftone && softMaskKind == other.softMaskKind && softMask == other.softMask;
    }
    // Interchangeable for every reader and writer: Equals with colours on the
    // very same space and pattern objects, and every number the same down to
    // its bits (a -0 is written as such). Objects may then share one style.
    bool Identical(const PathStyle& other) const;

    // 0 nonzero winding, 1 even-odd.
    int clipRule = 0;
    int fillRule = 0;
    // An empty colour paints nothing.
    ColorInstance fillColor;
    ColorInstance strokeColor;
    // The path clips what follows it in its group.
    bool clip = false;
    float lineWidth = 1.0f;
    // Not the PDF default of 10: bounding boxes of miter-joined strokes
    // depend on it.
    float miterLimit = 40.0f;
    float dashPhase = 0;
    int lineCap = 0;
    // 0 is the miter join.
    int lineJoin = 0;
    std::vector<float> dashArray;
    // PDF "OPM", "op" and "OP".
    int overprintMode = 0;
    bool fillOverprint = false;
    bool strokeOverprint = false;
    // PDF "CA", "ca" and "AIS".
    float strokeAlpha = 1.0f;
    float fillAlpha = 1.0f;
    bool alphaIsShape = false;
    std::string blendMode = "Normal";
    // PDF "FL".
    float flatness = 0;
    // PDF "SA" and "TK", with PDF's defaults.
    bool strokeAdjustment = false;
    bool textKnockout = true;
    // PDF "SM"; negative where no graphics state set it (the reader then
    // chooses).
    float smoothness = -1.0f;
    std::string renderingIntent = "RelativeColorimetric";
    // Set when an imported graphics state had "TR" or "TR2", and "HT".
    bool transferFunction = false;
    bool halftone = false;
    // 0 none, 1 alpha, 2 luminosity.
    int softMaskKind = 0;
    // Registered in the design under its identifier.
    std::shared_ptr<DesignSoftMaskGroup> softMask;
};

} // namespace ZRN
