#pragma once

#include "imaging/ColorManagement/ColorInstance.h"

#include <xercesc/util/XercesDefs.hpp>

#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace ZRN {
namespace ConverterFromTSVG {

class Context;

// One colour element of the content ("tsvg:fill_color" and the like) as a
// colour value: a process colour, a library colour by index or by name with
// its tint, a shading or pattern, or a DeviceN colour over library colours.
// Whatever fails is logged and gives an empty colour.
class ColorConverter {
public:
    explicit ColorConverter(Context* context) : m_context(context) {}

    // `profileId` names the profile of a process colour's values; empty for
    // the device spaces.
    ColorInstance Convert(const XERCES_CPP_NAMESPACE::DOMElement* element, const std::string& profileId);

private:
    ColorInstance convertProcess(const XERCES_CPP_NAMESPACE::DOMElement* element, const std::string& profileId);
    ColorInstance convertByIndex(const XERCES_CPP_NAMESPACE::DOMElement* element);
    ColorInstance convertByName(const XERCES_CPP_NAMESPACE::DOMElement* element);
    ColorInstance convertShading(const XERCES_CPP_NAMESPACE::DOMElement* element);
    ColorInstance convertPattern(const XERCES_CPP_NAMESPACE::DOMElement* element);
    ColorInstance ConvertDeviceN(const XERCES_CPP_NAMESPACE::DOMElement* element);
    // In a placed template: each colorant's library colour, by its index
    // through the colour index map, becomes the placing template's named
    // colour of the mapped index, whose name replaces the colorant.
    std::string placingColorants(const std::string& colorants);

    Context* m_context;
};

} // namespace ConverterFromTSVG
} // namespace ZRN
