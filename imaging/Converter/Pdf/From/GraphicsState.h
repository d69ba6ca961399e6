#pragma once

#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/PathStyle.h"
#include "imaging/Objects/TextStyle.h"

#include <memory>

namespace ZRN {

class ColorSpace;
class DesignGroup;
class Path;

namespace ConverterFromPDF {

// The graphics state of the content being imported. A copy holds its own
// matrix, path style and text style and shares the clip path, the target
// group and the colour spaces.
class GraphicsState {
public:
    Matrix GetMatrix() const { return m_ctm; }
    // The given matrix applies first, then the current one: the cm operator.
    void ConcatMatrix(const Matrix& matrix);

    // The matrix in force when the soft mask of the path style was set: the
    // mask lies in that space, whatever matrix paints under it.
    Matrix GetSoftMaskMatrix() const { return m_softMaskMatrix; }
    void SetSoftMaskMatrix(const Matrix& matrix) { m_softMaskMatrix = matrix; }

    // From the default space of the content being read to the space of the
    // group it fills: a form's Matrix, identity elsewhere. Patterns named in
    // the content lie in the former, the design keeps them in the latter.
    const Matrix& GetPatternSpace() const { return m_patternSpace; }
    void SetPatternSpace(const Matrix& matrix) { m_patternSpace = matrix; }

    PathStyle& GetPathStyle() { return m_pathStyle; }
    const PathStyle& GetPathStyle() const { return m_pathStyle; }
    TextStyle& GetTextStyle() { return m_textStyle; }
    const TextStyle& GetTextStyle() const { return m_textStyle; }

    std::shared_ptr<Path> GetClipPath() const { return m_clipPath; }
    void SetClipPath(const std::shared_ptr<Path>& clipPath) { m_clipPath = clipPath; }
    // The group that receives the objects content makes.
    std::shared_ptr<DesignGroup> GetTargetGroup() const { return m_targetGroup; }
    void SetTargetGroup(const std::shared_ptr<DesignGroup>& group) { m_targetGroup = group; }
    std::shared_ptr<ColorSpace> GetFillColorSpace() const { return m_fillColorSpace; }
    void SetFillColorSpace(const std::shared_ptr<ColorSpace>& colorSpace) { m_fillColorSpace = colorSpace; }
    std::shared_ptr<ColorSpace> GetStrokeColorSpace() const { return m_strokeColorSpace; }
    void SetStrokeColorSpace(const std::shared_ptr<ColorSpace>& colorSpace) { m_strokeColorSpace = colorSpace; }

    // The state a content stream starts from: both colour spaces the given
    // one with all-zero colours on it (kept when the space is empty), no
    // clip, identity matrix and pattern space, default blend mode, intent and
    // soft mask, text matrix reset. Line parameters, alphas and the target group stay.
    void Reset(const std::shared_ptr<ColorSpace>& colorSpace);

private:
    Matrix m_ctm;
    Matrix m_softMaskMatrix;
    Matrix m_patternSpace;
    PathStyle m_pathStyle;
    TextStyle m_textStyle;
    std::shared_ptr<Path> m_clipPath;
    std::shared_ptr<DesignGroup> m_targetGroup;
    std::shared_ptr<ColorSpace> m_fillColorSpace;
    std::shared_ptr<ColorSpace> m_strokeColorSpace;
};

} // namespace ConverterFromPDF
} // namespace ZRN
