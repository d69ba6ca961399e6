#pragma once

#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/Objects/Geom/Matrix.h"

#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace ZRN {

class BaseDesignObject;
class DesignGroup;
class DesignObject;

namespace ConverterFromTSVG {

class Context;

// One "image" element of a template as one design object: its clip paths
// around the picture, the picture read by its kind (a file referred to by
// name, a file or samples carried in the template, a vector group or an
// image variable) and its placement.
//
// Every picture read from a file or from samples fills a box (0, 0)-(w, h)
// whose y runs down like the template's, top edge at y = 0: content that is
// y-up (PDF, EPS and placed template pages, raster images) is mirrored into
// the box exactly once. The placement then maps the box onto the page. A
// vector group is template content and is not mirrored; a placeholder's box
// runs down already and carries a mirror that the loader's flip undoes.
// One reader serves one Convert call.
class ImageConverter {
public:
    explicit ImageConverter(Context* context);
    ~ImageConverter();

    // Empty when the element yields nothing. Failures pass on; a clip group
    // is closed again first.
    std::shared_ptr<BaseDesignObject> Convert(const XERCES_CPP_NAMESPACE::DOMElement* element);

    // The picture of a file by its extension (case-insensitive): "tsvg" and
    // "dxml" a placed template, "pdf" its first page, "eps" through
    // Ghostscript, anything else a raster file. An empty `hash` is filled
    // when an image reference needs one.
    std::shared_ptr<BaseDesignObject> ConvertImageReference(const std::u16string& path, std::string& hash);
    std::shared_ptr<BaseDesignObject> ConvertTSVGImageReference(const std::u16string& path, std::string& hash);
    std::shared_ptr<BaseDesignObject> ConvertPDFImageReference(const std::u16string& path, std::string& hash);
    std::shared_ptr<BaseDesignObject> ConvertEPSImageReference(const std::u16string& path, std::string& hash);
    std::shared_ptr<BaseDesignObject> ConvertRasterImageReference(const std::u16string& path, std::string& hash);
    // A placeholder for the resolver, or, when the context resolves
    // variables, the file the variable names.
    std::shared_ptr<BaseDesignObject> ConvertImageVariable();
    // Pictures the template carries: a descriptor, a vector group, an
    // embedded file, original JPEG data, a variable or the old descriptor.
    std::shared_ptr<BaseDesignObject> ConvertImageData();
    std::shared_ptr<BaseDesignObject> ConvertVectorGroup();
    // "Null embedded file data", "Invalid file extension [%s]".
    std::shared_ptr<BaseDesignObject> ConvertEmbeddedImage();
    std::shared_ptr<BaseDesignObject> ConvertOriginalImageData();
    // "Invalid TSVG imade descriptor", "Unknown TSVG colorspace %i", "Can't
    // resolve colorspace [%s]", "Invalid TSVG image content encoding %i",
    // "Invalid TSVG image reference [%s]".
    std::shared_ptr<BaseDesignObject> ConvertRasterWithNewDescriptor();
    // "Can't read old image descriptor data", "Invalid old image color space
    // %i", "Can't resolve colorspace [%s]", "Can't read old image data".
    std::shared_ptr<BaseDesignObject> ConvertRasterWithOldDescriptor();
    // Decodes the element's content into a file: `hash` becomes the MD5 of
    // the bytes, an empty `path` a new name in the image folder.
    void ProcessFile(const XERCES_CPP_NAMESPACE::DOMElement* dataElement, const std::string& extension,
                     std::u16string& path, std::string& hash);
    // The "tsvg:fill_color" children's colour; empty without one.
    ColorInstance GetColor();
    // Maps the picture's box onto the page.
    Matrix GetTransform();

    // What the last Convert found, for its callers and tests.
    float GetImageWidth() const { return m_imageWidth; }
    float GetImageHeight() const { return m_imageHeight; }
    const Matrix& GetClipMatrix() const { return m_clipMatrix; }

    // Pictures nested in placed templates deeper than this fail with "TSVG
    // references nested too deep": a template can place itself.
    static const int MaxNesting = 8;

private:
    void convertImageClipPath();
    // `reference` relative to the template's folder; "Invalid TSVG image
    // reference [%s]" when it is absolute or leaves the folder.
    std::u16string belowBasePath(const std::u16string& reference) const;
    // The group's content mirrored into its box, and, when image files are
    // loaded, wrapped in an image reference; sets the picture's size.
    std::shared_ptr<BaseDesignObject> finishVectorReference(const std::shared_ptr<DesignGroup>& group,
                                                            const std::u16string& path, std::string& hash,
                                                            int grayscaleMode);
    std::shared_ptr<BaseDesignObject> wrapInReference(const std::shared_ptr<BaseDesignObject>& content,
                                                      const std::u16string& path, std::string& hash,
                                                      int grayscaleMode);
    int grayscaleMode() const;
    int tsvgGrayscaleMode() const;

    Context* m_context;
    const XERCES_CPP_NAMESPACE::DOMElement* m_element = nullptr;
    std::vector<std::shared_ptr<DesignObject>> m_clipObjects;
    Matrix m_clipMatrix;
    ColorInstance m_imageColor;
    float m_imageWidth = 0;
    float m_imageHeight = 0;
    float m_horizontalFactor = 1;
    float m_verticalFactor = 1;
    float m_xDpi = 72;
    float m_yDpi = 72;
    bool m_placeholder = false;
};

} // namespace ConverterFromTSVG
} // namespace ZRN
