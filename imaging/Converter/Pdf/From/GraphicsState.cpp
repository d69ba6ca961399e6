/*
 * Folds new matrices into the current one and returns the state to its starting values member by
 * member, so whatever the reset does not name carries over.
 */
#include "imaging/Converter/Pdf/From/GraphicsState.h"

#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Objects/Path.h"

namespace ZRN {
namespace ConverterFromPDF {

void GraphicsState::ConcatMatrix(const Matrix& matrix) {
    // Order matters: under a current scale of 2, a translation by 10 moves the origin to 20, not
    // 10.
    m_ctm.PreMultiply(matrix);
}

void GraphicsState::Reset(const std::shared_ptr<ColorSpace>& colorSpace) {
    m_fillColorSpace = colorSpace;
    m_strokeColorSpace = colorSpace;
    m_clipPath.reset();
    m_ctm.SetIdentity();
    m_softMaskMatrix.SetIdentity();
    m_patternSpace.SetIdentity();
    m_pathStyle.ResetExtGState();
    // With a null space both colour space members are already null here, while the path style
    // keeps its earlier colours.
    if (colorSpace) {
        ColorInstance black(colorSpace);
        m_pathStyle.strokeColor = black;
        m_pathStyle.fillColor = black;
    }
    m_textStyle.ResetMatrix();
}

} // namespace ConverterFromPDF
} // namespace ZRN
