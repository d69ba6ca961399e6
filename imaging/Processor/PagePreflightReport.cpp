/*
 * Turns the findings held for one page into XML text under an element the caller supplies.
 * Serialize does the work: numbers, boxes, flags and the content type pass through small
 * formatting helpers, while names and metadata go through addText, which first makes them legal
 * for XML. Boxes become attributes and the other values become child elements. Some entries are
 * left out when their source is empty, so a reader must accept their absence.
 */
#include "imaging/Processor/PagePreflightReport.h"

#include "common/Exception.h"
#include "common/Xml/XML.h"
#include "imaging/Objects/RasterImage/RasterImage.h"

#include <xercesc/dom/DOM.hpp>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace ZRN {

namespace XML = CommonUtils::XML;

namespace {

// Nine significant digits: 612 stays 612, 0.1 becomes 0.100000001.
std::string floatText(float value) {
    // Handled before printf, whose spelling of NaN and infinity differs between C libraries and
    // may carry a sign, as in "-nan".
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-infinity" : "infinity";
    // The longest results, such as "-1.17549435e-38", take 15 characters, so 32 bytes never
    // truncate.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

// "x0;y0;width;height" in a stream's default six significant digits.
std::string boxText(const Rect& box) {
    std::ostringstream out;
    // The absolute differences keep the size non-negative when a box's corners are swapped.
    // Corners (0, 0) and (612, 792) give "0;0;612;792".
    out << box.x0 << ';' << box.y0 << ';' << std::fabs(box.x1 - box.x0) << ';' << std::fabs(box.y1 - box.y0);
    return out.str();
}

const char* boolText(bool value) { return value ? "true" : "false"; }

void addText(XERCES_CPP_NAMESPACE::DOMElement* parent, const char* name, const std::string& utf8) {
    // The UTF-16 text needs a name of its own because the pointer passed on the next line is valid
    // only while the string lives.
    const std::u16string text = XML::LegalText(utf8);
    XML::AddElement(parent, name, reinterpret_cast<const XMLCh*>(text.c_str()));
}

const char* contentTypeText(int type) {
    switch (type) {
    case 1:
        return "raster";
    case 2:
        return "vector";
    case 3:
        return "combined";
    // Covers 0 and also any number outside 1 to 3, so an unexpected value still gives a valid
    // word.
    default:
        return "unknown";
    }
}

} // namespace

std::shared_ptr<PagePreflightReport> PagePreflightReport::Create() {
    return std::make_shared<PagePreflightReport>();
}

std::shared_ptr<BaseObject> PagePreflightReport::Clone(bool) const {
    VYT_THROW("Not implemented");
}

// Does nothing and, unlike Clone, does not throw: the target keeps its own values.
void PagePreflightReport::copyContentFrom(const BaseObject*, bool) {}

// Children are added straight to the given element, so after an exception it may already hold some
// of them and the caller has to discard it.
void PagePreflightReport::Serialize(XERCES_CPP_NAMESPACE::DOMElement* element) const {
    VYT_TRY {
        if (!element)
            VYT_THROW("Null element");
        XML::AddElement(element, "Width", floatText(width).c_str());
        XML::AddElement(element, "Height", floatText(height).c_str());
        XML::SetAttribute(element, "MediaBox", boxText(mediaBox).c_str());
        XML::SetAttribute(element, "BleedBox", boxText(bleedBox).c_str());
        XML::SetAttribute(element, "TrimBox", boxText(trimBox).c_str());
        if (!cropBox.IsEmpty())
            XML::SetAttribute(element, "CropBox", boxText(cropBox).c_str());
        if (!artBox.IsEmpty())
            XML::SetAttribute(element, "ArtBox", boxText(artBox).c_str());

        XML::AddElement(element, "ColorMode", std::to_string(colorMode).c_str());
        XML::AddElement(element, "IsEmpty", boolText(isEmpty));
        XML::AddElement(element, "CanBeColorized", boolText(canBeColorized));
        XML::AddElement(element, "MinColorImagesResolution", floatText(minColorImagesResolution).c_str());
        XML::AddElement(element, "MinBitmapImagesResolution", floatText(minBitmapImagesResolution).c_str());
        XML::AddElement(element, "TotalImagesArea", floatText(totalImagesArea).c_str());
        XML::AddElement(element, "AllFontsAreEmbedded", boolText(nonEmbeddedFonts.empty()));
        XML::AddElement(element, "TextLinesCount", std::to_string(textLinesCount).c_str());
        if (!nonEmbeddedFonts.empty())
            addText(element, "NonEmbeddedFonts", nonEmbeddedFonts);
        if (!colorSpaces.empty())
            addText(element, "ColorSpaces", colorSpaces);
        if (!spotColors.empty())
            addText(element, "SpotColors", spotColors);
        XML::AddElement(element, "ContainsTransparency", boolText(containsTransparency));
        XML::AddElement(element, "ContainsProcessColoredTexts", boolText(containsProcessColoredTexts));
        XML::AddElement(element, "ContainsProcessColoredPaths", boolText(containsProcessColoredPaths));
        XML::AddElement(element, "ContentType", contentTypeText(contentType));

        if (contentType == 1 && rasterImage) {
            const std::map<std::string, std::string>& metadata = rasterImage->GetMetadata();
            // Each pair holds the metadata key to look up, then the name of the element written
            // for it.
            const char* const keys[3][2] = {{"camera", "Camera"}, {"dateTaken", "DateTaken"},
                                            {"orientation", "Orientation"}};
            for (const auto& key : keys) {
                auto found = metadata.find(key[0]);
                // A missing key and an empty value are treated alike: no element is written.
                if (found != metadata.end() && !found->second.empty())
                    addText(element, key[1], found->second);
            }
        }
    }
    VYT_CATCH
}

} // namespace ZRN
