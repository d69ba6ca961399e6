/*
 * Holds the text of each vocabulary name in an array indexed by the enum, and compares element
 * tags against it.
 */
#include "imaging/Converter/Tsvg/From/TsvgName.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/util/XMLString.hpp>

namespace ZRN {
namespace ConverterFromTSVG {

namespace {

// Expanded from the same list as the enum, so position and enumerator agree.
const XMLCh* const Names[] = {
#define VYT_TSVG_TEXT(id, text) text,
    VYT_TSVG_NAMES(VYT_TSVG_TEXT)
#undef VYT_TSVG_TEXT
};

// Stops the build if the array and the enum ever differ in length.
static_assert(sizeof(Names) / sizeof(Names[0]) == static_cast<size_t>(TsvgName::Count),
              "one text per name");

} // namespace

// Count is not a name: passing it would read past the array.
const XMLCh* NameOf(TsvgName name) {
    return Names[static_cast<size_t>(name)];
}

// The null test comes first, so callers can pass the result of a search directly.
bool IsNamed(const XERCES_CPP_NAMESPACE::DOMElement* element, TsvgName name) {
    return element && XERCES_CPP_NAMESPACE::XMLString::equals(element->getTagName(), NameOf(name));
}

} // namespace ConverterFromTSVG
} // namespace ZRN
