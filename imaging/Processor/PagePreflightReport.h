#pragma once

#include "imaging/Objects/BaseObject.h"
#include "imaging/Objects/Geom/Rect.h"

#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace ZRN {

class RasterImage;

// What the preflighter found out about one page. Resolutions are in dots per
// inch, areas in square inches, sizes in points.
class PagePreflightReport : public BaseObject {
public:
    static std::shared_ptr<PagePreflightReport> Create();

    // Reports are not copied: "Not implemented".
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    // Writes the page's attributes and elements into its "Page" element.
    // Names and texts the XML cannot carry become U+FFFD; a failure passes
    // on, so that no partial report is ever saved.
    void Serialize(XERCES_CPP_NAMESPACE::DOMElement* element) const;

    Rect mediaBox;
    Rect bleedBox;
    Rect trimBox;
    Rect cropBox;
    Rect artBox;
    float width = 0;
    float height = 0;
    bool isEmpty = false;
    bool canBeColorized = false;
    // 0 unknown, 1 raster, 2 vector, 3 combined.
    int contentType = 0;
    // The first image of a page whose content became raster.
    std::shared_ptr<RasterImage> rasterImage;
    // 0 while no image of the kind had a resolution.
    float minColorImagesResolution = 0;
    float minBitmapImagesResolution = 0;
    bool usesJPEG = false;
    bool usesJPEG2000 = false;
    float totalImagesArea = 0;
    int colorMode = 0;
    // Names joined by ";".
    std::string colorSpaces;
    std::string spotColors;
    std::string fontTypes;
    std::string nonEmbeddedFonts;
    int textLinesCount = 0;
    bool containsTransparency = false;
    bool containsProcessColoredTexts = false;
    bool containsProcessColoredPaths = false;
};

} // namespace ZRN
