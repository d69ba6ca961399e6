#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace PDF {
class Array;
class Dictionary;
class Object;
class Stream;
} // namespace PDF

namespace ZRN {

class DesignObject;
class RasterImage;
class RasterImageDescriptor;

namespace ConverterFromPDF {

class Context;

// Turns an image XObject or an inline image into a raster image: size,
// depth, colour space, decode array, soft mask or stencil mask, matte, the
// default-for-printing alternate, rendering intent and the current path
// style. The samples are not decoded: the image keeps a copy of the
// stream's data source with its filters.
class RasterConverter {
public:
    explicit RasterConverter(Context* context) : m_context(context) {}

    // A new design object holding the image. Inline images also take the
    // abbreviated keys (W, H, BPC, IM, CS, D) and the names G, RGB and CMYK.
    // Fails with "Raster: Bad ..." for a malformed entry, "Unknown
    // ColorSpace", and as a value of the wrong kind for a missing Width or
    // Height.
    std::shared_ptr<DesignObject> Convert(const std::shared_ptr<PDF::Object>& object, bool inlineImage);

private:
    // With `softMask` the result is a soft-mask image and reads Matte, not
    // the masks; alternates are read only for the outermost image.
    std::shared_ptr<RasterImage> convertInternal(const std::shared_ptr<PDF::Stream>& stream, bool softMask,
                                                 bool outermost);
    // The entry under its full key, else (inline images) its abbreviation;
    // a PDF null counts as absent.
    std::shared_ptr<PDF::Object> entry(const PDF::Dictionary& dictionary, const char* key,
                                       const char* abbreviation) const;
    // Two sample values per component, each within the samples' range;
    // empty, with a warning, for ranges that do not fit the image.
    static std::vector<int32_t> colorKeyOf(const std::shared_ptr<PDF::Array>& ranges,
                                           const RasterImageDescriptor& descriptor);
    // The current path style and the image's Intent.
    void applyStyle(RasterImage& image, const PDF::Dictionary& dictionary) const;

    Context* m_context;
    bool m_inline = false;
};

} // namespace ConverterFromPDF
} // namespace ZRN
