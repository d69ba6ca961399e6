#pragma once

// Raster images for the image export tests, and the image XObjects an
// export wrote.

#include "ExportTestSupport.h"

#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceTable.h"

#include <memory>
#include <string>
#include <vector>

namespace ImageExportTest {

using namespace ExportTest;

// A width x height image of the space at the depth, its samples all `fill`;
// a null space makes a stencil mask.
template <class Image = RasterImage>
std::shared_ptr<Image> imageOf(const std::shared_ptr<ColorSpace>& space, int width = 2, int height = 2,
                               int bits = 8, uint8_t fill = 0x80) {
    RasterImageDescriptor descriptor;
    descriptor.width = width;
    descriptor.height = height;
    descriptor.bitsPerComponent = bits;
    descriptor.colorSpace = space;
    descriptor.imageMask = !space;
    std::shared_ptr<Image> image = Image::Create(descriptor);
    std::vector<uint8_t> samples(static_cast<size_t>(descriptor.GetDataSize(false)), fill);
    image->SetData(RasterImage::CreateSampleData(samples));
    return image;
}

// Every image XObject of the document, in object-number order.
inline std::vector<std::shared_ptr<PDF::Stream>> imagesOf(const std::shared_ptr<PDF::Document>& document) {
    std::vector<std::shared_ptr<PDF::Stream>> images;
    for (const auto& item : document->GetCrossReferenceTable()->GetEntries()) {
        auto stream = item && item->GetIndirectObject()
                          ? PDF::ObjectCast<PDF::Stream>(item->GetIndirectObject()->GetObject())
                          : nullptr;
        if (stream && show(stream->Get("Subtype", true, false)) == "/Image")
            images.push_back(stream);
    }
    return images;
}

// The XObject written for the image, resolved.
inline std::shared_ptr<PDF::Stream> writtenOf(ConverterToPDFNew::Context& context, RasterImage& image) {
    auto reference = PDF::ObjectCast<PDF::Reference>(context.GetRegisteredRasterImage(image.GetGlobalResourceID()));
    if (!reference)
        return nullptr;
    std::shared_ptr<PDF::Object> object =
        context.document->GetObject(reference->GetGeneration(), reference->GetNumber());
    if (auto indirect = PDF::ObjectCast<PDF::IndirectObject>(object))
        object = indirect->GetObject();
    return PDF::ObjectCast<PDF::Stream>(object);
}

// The entry as shown; references stay references.
inline std::string entryOf(const std::shared_ptr<PDF::Stream>& stream, const std::string& key) {
    return stream ? show(stream->Get(key, false, false)) : "(no stream)";
}

inline std::string referenceTo(ConverterToPDFNew::Context& context, RasterImage& image) {
    auto reference = PDF::ObjectCast<PDF::Reference>(context.GetRegisteredRasterImage(image.GetGlobalResourceID()));
    return reference ? reference->ToString() : "(not written)";
}

} // namespace ImageExportTest
