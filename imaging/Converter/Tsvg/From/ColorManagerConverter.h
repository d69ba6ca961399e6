#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace ZRN {

class ColorManager;
class ColorSpace;
class SeparationColorSpace;

namespace ConverterFromTSVG {

class Context;

// The template's colour and profile libraries become colour spaces of the
// design's colour manager and colour records of the import's resources:
// spot colours Separations (with a "PREVSEP_" preview over RGB where given)
// plus a design-named space carrying the library index, process colours a
// design-named space over a CMYK colour, profiles ICC-based spaces. DeviceN
// spaces over library colours are built here too.
class ColorManagerConverter {
public:
    explicit ColorManagerConverter(Context* context) : m_context(context) {}

    // Every "tsvg:color" child; the spot flag makes every colour a spot colour.
    void ConvertColors(const XERCES_CPP_NAMESPACE::DOMElement* library, bool spotFlag);
    // "Unknown TSVG color space %i".
    void ConvertColor(const XERCES_CPP_NAMESPACE::DOMElement* color, bool spotFlag);
    // Runs from paper white to the RGB colour; added to the manager.
    std::shared_ptr<ColorSpace> CreateNamedRGBSeparation(const std::string& name, float r, float g, float b);
    // The DeviceN space over the library colours named in the ","-separated
    // list, mixing their CMYK values; one space per list. "Can't find
    // DeviceN colorant", and the text "invalid vector<T> subscript" for a
    // colorant without CMYK values.
    std::shared_ptr<ColorSpace> ConvertDeviceN(const std::string& colorants);
    // Every "tsvg:profile" child without a "tsvg:cie-color-space" below it.
    void ConvertProfiles(const XERCES_CPP_NAMESPACE::DOMElement* library);
    // "Decode exception", "Can't open ICC profile", "Unsupported ICC color
    // space %i".
    void ConvertICCProfile(const XERCES_CPP_NAMESPACE::DOMElement* profile);

    // A "pattern" element as a tiling pattern of the manager, findable by
    // "PAT_" and its "tsvg:pattern-id" through the import's resources. "Bad
    // rect array", "Bad vector for matrix" and content failures pass on.
    void ConvertPattern(const XERCES_CPP_NAMESPACE::DOMElement* pattern);
    // A "tsvg:shading" element; a failing shading is logged and left out.
    void ConvertShading(const XERCES_CPP_NAMESPACE::DOMElement* shading);

private:
    std::shared_ptr<ColorManager> designManager() const;

    Context* m_context;
};

// The manager's own object for the space: the space itself once added, or the
// one of the same identifier that the manager already holds. Colours keep
// only weak links to their spaces, so they must point at the kept one.
std::shared_ptr<ColorSpace> AddOrFindColorSpace(ColorManager& manager, const std::shared_ptr<ColorSpace>& space);

} // namespace ConverterFromTSVG
} // namespace ZRN
