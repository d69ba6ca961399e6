/*
 * Turns raster images into PDF image XObjects and draws them by name. Work falls into two phases:
 * a definition phase writes the stream, after its masks and alternates, and registers its
 * reference in the context under the image's resource identifier; a drawing phase looks that
 * reference up, sets the painting state and emits Do. Drawing an image before its definition was
 * written is an error. The context carries everything the two phases share, namely the registry,
 * the document, the current content and the graphics state. Sample data is attached as a copy or,
 * when the export asks for it and JPEG can hold it, as decoded samples awaiting JPEG encoding.
 */
#include "imaging/Converter/Pdf/ToNew/RasterImagesConverter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ColorSpacesConverter.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/PathStyleConverter.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/IResourceProvider.h"
#include "pdf/Filters/DCTEncodeParameters.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Filters/Filter.h"

#include <string>
#include <vector>

namespace ZRN {
namespace ConverterToPDFNew {

namespace {

// Searches the whole filter chain, so JPEG 2000 data wrapped in a further filter is still
// recognised. Null entries in the chain are skipped.
bool hasFilter(const PDF::DataSource& data, PDF::FilterType type) {
    for (const std::shared_ptr<PDF::Filter>& filter : data.GetFilters()) {
        if (filter && filter->GetType() == type)
            return true;
    }
    return false;
}

// Why JPEG cannot hold the image's samples as they are; empty when it can.
std::string jpegUnfit(const RasterImage& image) {
    // The first obstacle found is the one reported. These tests read only the image's description,
    // so an unfit image is turned away before its data is decoded.
    const RasterImageDescriptor& descriptor = image.GetDescriptor();
    if (image.GetSMaskInData() != 0)
        return "its alpha channel is in the JPEG 2000 data";
    // Lossy samples would no longer meet the key's exact values.
    if (!image.GetColorKeyMask().empty())
        return "a colour-key mask";
    if (descriptor.imageMask)
        return "an image mask";
    // This test has to stay ahead of the ones below, which dereference the colour space.
    if (!descriptor.colorSpace)
        return "its colour space is in the JPEG 2000 data";
    // Lossy compression would change the indices, not the colours.
    if (descriptor.colorSpace->GetType() == ColorSpace::Type::Indexed)
        return "indexed colours";
    if (descriptor.bitsPerComponent != 8)
        return std::to_string(descriptor.bitsPerComponent) + " bits per component";
    const int components = descriptor.colorSpace->GetComponentsNumber();
    // JPEG data in a PDF carries one, three or four components, as for grey, RGB and CMYK. A
    // two-component space, for instance, gives "2 components" and keeps its JPEG 2000 data.
    if (components != 1 && components != 3 && components != 4)
        return std::to_string(components) + " components";
    return std::string();
}

// The written state with the parts of the image's own that paint a sampled
// image: alphas, blend mode, overprint and soft mask. Its colours paint only
// stencil masks; its intent is the XObject's own.
// The colour key, two sample values per component of the image's space;
// empty for none. A key that no longer fits the image (its space or depth
// changed since) would hide the wrong pixels: it is dropped with a warning.
std::shared_ptr<PDF::Array> colorKeyOf(const RasterImage& image) {
    const std::vector<int32_t>& key = image.GetColorKeyMask();
    if (key.empty())
        return nullptr;
    const RasterImageDescriptor& descriptor = image.GetDescriptor();
    // Without a colour space the component count is unknown; zero makes the test below fail, so a
    // key on such an image is dropped.
    const int components = descriptor.colorSpace ? descriptor.colorSpace->GetComponentsNumber() : 0;
    // The largest sample value the depth allows: 8 bits give 256 - 1 = 255. A depth of zero, left
    // to the data itself, or one above 16 falls back to the 16-bit maximum.
    const int64_t maximum = descriptor.bitsPerComponent > 0 && descriptor.bitsPerComponent <= 16
                                ? (int64_t(1) << descriptor.bitsPerComponent) - 1
                                : 65535;
    // The key needs exactly a pair per component: six values for a three-component space, two for
    // one component. An image mask has no colours to compare, so it takes no key.
    bool fits = !descriptor.imageMask && components > 0 && key.size() == static_cast<size_t>(2 * components);
    for (size_t i = 0; fits && i < key.size(); ++i)
        fits = key[i] >= 0 && key[i] <= maximum;
    // One bad value discards the key as a whole, and the image is then written without Mask rather
    // than the export failing.
    if (!fits) {
        LOG_WARNING("Image %ix%i: its colour-key Mask no longer fits its samples and is dropped", descriptor.width,
                    descriptor.height);
        return nullptr;
    }
    return Utils::createArrayFrom(std::vector<int>(key.begin(), key.end()));
}

// Starting from the written state means that fields not copied below, such as the colours, equal
// what the content already has, so PathStyleConverter finds no difference in them and writes
// nothing for them.
PathStyle samplesStyle(const PathStyle& written, const PathStyle& own) {
    PathStyle style = written;
    style.overprintMode = own.overprintMode;
    style.fillOverprint = own.fillOverprint;
    style.strokeOverprint = own.strokeOverprint;
    style.fillAlpha = own.fillAlpha;
    style.strokeAlpha = own.strokeAlpha;
    style.alphaIsShape = own.alphaIsShape;
    style.blendMode = own.blendMode;
    // Kind and group go together: equalExtGState compares both, and a kind left over from the
    // previous object would not describe this image's mask.
    style.softMaskKind = own.softMaskKind;
    style.softMask = own.softMask;
    return style;
}

} // namespace

// The dynamic type alone decides here whether the image is written as a mask. The returned
// reference is not needed: drawing finds it again through the context.
void RasterImagesConverter::ConvertDefinition(const std::shared_ptr<RasterImage>& image) {
    VYT_TRY {
        if (!image)
            VYT_THROW("Null raster image");
        convertInternalDefinition(image, static_cast<bool>(std::dynamic_pointer_cast<SoftMaskImage>(image)));
    }
    VYT_CATCH
}

// The lookup goes by identifier alone, so an image shared by several owners is written once and
// asMask and withAlternates matter only at that first writing. Masks and alternates are written by
// recursion before their owner enters the cross-reference table, because its dictionary holds
// their references. Registration comes last: if a step throws, the identifier stays unregistered.
std::shared_ptr<PDF::Object> RasterImagesConverter::convertInternalDefinition(
    const std::shared_ptr<RasterImage>& image, bool asMask, bool withAlternates) {
    VYT_TRY {
        const std::string& id = image->GetGlobalResourceID();
        if (std::shared_ptr<PDF::Object> written = m_context->GetRegisteredRasterImage(id))
            return written;

        const RasterImageDescriptor& descriptor = image->GetDescriptor();
        std::shared_ptr<PDF::Stream> stream = PDF::Stream::Create();
        stream->Set("Type", PDF::Name::Create("XObject"));
        stream->Set("Subtype", PDF::Name::Create("Image"));
        stream->Set("Width", PDF::Integer::Create(descriptor.width));
        stream->Set("Height", PDF::Integer::Create(descriptor.height));
        // JPEG 2000 data may carry its own depth: then the source had none.
        if (descriptor.bitsPerComponent > 0)
            stream->Set("BitsPerComponent", PDF::Integer::Create(descriptor.bitsPerComponent));
        stream->Set("ImageMask", PDF::Boolean::Create(descriptor.imageMask));
        if (image->GetInterpolate())
            stream->Set("Interpolate", PDF::Boolean::Create(true));

        if (asMask) {
            // An explicit mask is also written with asMask but need not be a soft-mask image; the
            // cast then gives null and no Matte is set.
            auto softMask = std::dynamic_pointer_cast<SoftMaskImage>(image);
            if (softMask && !softMask->GetMatte().empty())
                stream->Set("Matte", Utils::createArrayFrom(softMask->GetMatte()));
        } else {
            // At most one kind of masking is written, in the order soft mask, mask image, colour
            // key. The last two share the Mask key, as a reference to an image and as an array of
            // numbers.
            if (const std::shared_ptr<SoftMaskImage>& softMask = image->GetSoftMask())
                stream->Set("SMask", convertInternalDefinition(softMask, true));
            else if (const std::shared_ptr<RasterImage>& mask = image->GetMask())
                stream->Set("Mask", convertInternalDefinition(mask, true));
            else if (std::shared_ptr<PDF::Array> key = colorKeyOf(*image))
                stream->Set("Mask", key);
            // An empty intent is written out as RelativeColorimetric, so the entry is present for
            // every image not written as a mask.
            const std::string& intent = image->GetPathStyle().renderingIntent;
            stream->Set("Intent",
                        PDF::Name::Create(intent.empty() ? std::string("RelativeColorimetric") : Utils::encodeName(intent)));
            const std::vector<std::shared_ptr<RasterImage>>& alternates = image->GetAlternates();
            if (withAlternates && !alternates.empty()) {
                std::shared_ptr<PDF::Array> array = PDF::Array::Create();
                for (size_t i = 0; i < alternates.size(); ++i) {
                    std::shared_ptr<PDF::Dictionary> item = PDF::Dictionary::Create();
                    // Passing false for withAlternates ends the recursion after one level; an
                    // alternate still gets its own masks and intent.
                    item->Set("Image", convertInternalDefinition(alternates[i], false, false));
                    // A default index outside the list matches no entry, and no alternate is
                    // marked.
                    if (static_cast<int32_t>(i) == image->GetDefaultAlternate())
                        item->Set("DefaultForPrinting", PDF::Boolean::Create(true));
                    array->Add(item);
                }
                stream->Set("Alternates", array);
            }
        }

        std::vector<float> decode = image->GetDecode();
        if (descriptor.imageMask) {
            // PDF accepts only 0 1 or 1 0 as the Decode of a stencil mask, so each nonzero value
            // becomes 1: the pair 0.8, 0 is written as 1, 0.
            for (float& value : decode)
                value = value != 0.0f ? 1.0f : 0.0f;
        } else if (descriptor.colorSpace) {
            // When the conversion yields no space, the ColorSpace key is left out instead of being
            // set to null.
            if (std::shared_ptr<PDF::Object> space = ColorSpacesConverter(m_context).ConvertUsing(descriptor.colorSpace))
                stream->Set("ColorSpace", space);
        }
        if (!decode.empty())
            stream->Set("Decode", Utils::createArrayFrom(decode));

        std::shared_ptr<PDF::DataSource> data = dataOf(*image);
        // The flag describes JPEG 2000 data, which is copied as it is.
        if (image->GetSMaskInData() != 0 && hasFilter(*data, PDF::FilterType::JPXDecode))
            stream->Set("SMaskInData", PDF::Integer::Create(image->GetSMaskInData()));
        stream->SetDataSource(data);
        std::shared_ptr<PDF::Reference> reference = m_context->document->GetCrossReferenceTable()->AddObject(stream);
        m_context->AddRasterImage(id, reference);
        return reference;
    }
    VYT_CATCH
}

std::shared_ptr<PDF::DataSource> RasterImagesConverter::dataOf(const RasterImage& image) {
    VYT_TRY {
        const std::shared_ptr<PDF::DataSource>& data = image.GetData();
        if (!data)
            VYT_THROW("Image %ix%i without data", image.GetDescriptor().width, image.GetDescriptor().height);
        if (m_context->reencodeJpxImages && hasFilter(*data, PDF::FilterType::JPXDecode)) {
            // A null result means JPEG cannot hold the image; control then falls through to the
            // plain copy, so a refusal costs a warning, not the image.
            if (std::shared_ptr<PDF::DataSource> jpeg = reencodedAsJpeg(image))
                return jpeg;
        }
        // A copy of a file's range is that range again: nothing is read.
        return PDF::ObjectCast<PDF::DataSource>(data->Copy());
    }
    VYT_CATCH
}

// Each stage runs only while no obstacle is known: first the description, then decoding, then the
// decoded size. Whatever stage objects, the reason ends in the single warning below.
std::shared_ptr<PDF::DataSource> RasterImagesConverter::reencodedAsJpeg(const RasterImage& image) {
    VYT_TRY {
        const RasterImageDescriptor& descriptor = image.GetDescriptor();
        std::string unfit = jpegUnfit(image);
        std::shared_ptr<PDF::MemoryDataSource> decoded;
        if (unfit.empty()) {
            decoded = PDF::MemoryDataSource::Create();
            // A decoding failure is caught here and turned into a reason, so damaged data does not
            // stop the export.
            try {
                PDF::DataSourceDecoder().Decode(image.GetData(), decoded);
            } catch (const std::exception& e) {
                unfit = std::string("its data does not decode: ") + e.what();
            }
        }
        if (unfit.empty()) {
            // More samples than the colour space has components: alpha or
            // extra channels in the data.
            const int64_t expected = descriptor.GetDataSize(false);
            // Three components of 8 bits over 10 by 10 pixels make 300 bytes; a fourth channel
            // would make 400 and be refused, as would data that ends early.
            if (decoded->GetSize() != expected)
                unfit = "it decodes to " + std::to_string(decoded->GetSize()) + " bytes, not " +
                        std::to_string(expected);
        }
        if (!unfit.empty()) {
            LOG_WARNING("JPEG 2000 image %ix%i kept as it is, not re-encoded as JPEG: %s", descriptor.width,
                        descriptor.height, unfit.c_str());
            return nullptr;
        }
        std::shared_ptr<PDF::DCTEncodeParameters> parameters = PDF::DCTEncodeParameters::Create();
        parameters->SetQuality(95);
        parameters->SetWidth(descriptor.width);
        parameters->SetHeight(descriptor.height);
        parameters->SetComponents(descriptor.colorSpace->GetComponentsNumber());
        // Encoded when the document is written: until then the samples wait
        // here, decoded.
        decoded->AddFilter(PDF::Filter::Create(PDF::FilterType::DCTDecode, false, parameters));
        return decoded;
    }
    VYT_CATCH
}

// The painting state must be written before Do, which paints with the state in force. The image is
// also entered in the resources of the current target, since each page or form resolves the name
// through its own.
void RasterImagesConverter::ConvertUsing(RasterImage& image) {
    VYT_TRY {
        const bool imageMask = image.GetDescriptor().imageMask;
        if (imageMask && image.GetPathStyle().fillColor.IsEmpty()) {
            // This exit precedes the lookup, so a mask without a fill colour need not have been
            // written at all.
            LOG_TRACE("Ignore none colored BitMap");
            return;
        }
        const std::string& id = image.GetGlobalResourceID();
        auto reference = PDF::ObjectCast<PDF::Reference>(m_context->GetRegisteredRasterImage(id));
        if (!reference)
            VYT_THROW("Can't find converted image by id [%s]", id.c_str());
        // The fill colour paints a stencil mask; an image in a transparent
        // state is drawn in it, not in whatever the previous object left.
        if (imageMask)
            PathStyleConverter(m_context).Convert(image.GetPathStyle());
        else
            PathStyleConverter(m_context).Convert(
                samplesStyle(m_context->GetGraphicsState().pathStyle, image.GetPathStyle()));
        const std::string name = reference->MakeResourceName("IM");
        std::shared_ptr<PDF::IResourceProvider> resources = m_context->GetCurrentResourceProvider();
        resources->AddResource(name, "XObject", reference);
        m_context->GetCurrentContent()->AddOperation("Do", PDF::Name::Create(name));
        if (!imageMask) {
            resources->AddProcSet("ImageC");
            resources->AddProcSet("ImageI");
        }
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
