#pragma once

#include "imaging/Objects/Geom/Matrix.h"

#include <xercesc/util/XercesDefs.hpp>

#include <memory>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace ZRN {

class MeshShading;
class Shading;

namespace ConverterFromTSVG {

class Context;

// One "tsvg:shading" element as a shading of the design's colour manager,
// wrapped in a shading pattern placed by the element's matrix, and findable
// by the element's id through the import's resources. Made afresh for every
// element, so the matrix never carries over.
class ShadingsConverter {
public:
    explicit ShadingsConverter(Context* context) : m_context(context) {}

    // Never throws: a shading that fails is logged and left out, and colours
    // that name it find nothing.
    void Convert(const XERCES_CPP_NAMESPACE::DOMElement* element);

    // What every type shares: colour space ("Invalid shading color space",
    // "Invalid shading color kind", "Can't resolve shading color space"),
    // AntiAlias, the function and the pattern's matrix ("Bad vector for
    // matrix").
    void ConvertCommon(const XERCES_CPP_NAMESPACE::DOMElement* element, Shading& shading);

private:
    // "Invalid shading type" outside 1 to 7.
    std::shared_ptr<Shading> convertByType(const XERCES_CPP_NAMESPACE::DOMElement* element, int type);
    // Bit depths, Decode, the data ("Null data source" without any), then
    // the flag field (VerticesPerRow for the lattice form).
    void convertMesh(const XERCES_CPP_NAMESPACE::DOMElement* element, MeshShading& shading, bool lattice);

    Context* m_context;
    Matrix m_matrix;
};

} // namespace ConverterFromTSVG
} // namespace ZRN
