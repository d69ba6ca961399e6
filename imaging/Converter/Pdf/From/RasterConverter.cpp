/*
 * Reads the entries of an image dictionary into a descriptor, builds the image from it, then
 * attaches the data, decode ranges, masks and style. Convert looks for an earlier result kept in
 * the context and otherwise runs convertInternal, which calls itself for masks and for a printing
 * alternate. The inline flag set by Convert is state shared with entry and with those nested
 * calls, so it must be set before a key is read. The context also supplies the graphics state, the
 * design with its colour manager and the alternates mode.
 */
#include "imaging/Converter/Pdf/From/RasterConverter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Converter/Pdf/From/ColorSpaceConverter.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/Utils.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Null.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/TypedResource.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ZRN {
namespace ConverterFromPDF {

// The inline flag is stored first because entry consults it to decide whether abbreviated keys
// count. An image is registered after its conversion has finished, so one that throws leaves
// nothing behind and is tried again at its next use. Inline images neither look in the registry
// nor enter it.
std::shared_ptr<DesignObject> RasterConverter::Convert(const std::shared_ptr<PDF::Object>& object, bool inlineImage) {
    VYT_TRY {
        m_inline = inlineImage;
        auto stream = PDF::ObjectCast<PDF::Stream>(PDF::TypedResource::Target(object));
        if (!stream)
            VYT_THROW("Raster: Bad image stream");
        // An XObject drawn again shares the data and masks of its first
        // conversion; only what the placement brings is its own.
        if (!inlineImage) {
            // The key is the resolved stream, so two references leading to the same stream object
            // meet the same entry.
            if (std::shared_ptr<RasterImage> known = m_context->GetImage(stream)) {
                auto copy = std::static_pointer_cast<RasterImage>(known->Clone(true));
                // The clone arrives with the style of the first placement. It has to be
                // overwritten with the graphics state in force now, and Intent read again, because
                // the assignment replaces the rendering intent too.
                applyStyle(*copy, *stream);
                return DesignObject::Create(copy);
            }
        }
        std::shared_ptr<RasterImage> image = convertInternal(stream, false, true);
        if (!inlineImage)
            m_context->RegisterImage(stream, image);
        return DesignObject::Create(image);
    }
    VYT_CATCH
}

// Callers pass a null abbreviation for keys that have no short form, such as SMask or Matte. An
// empty result means absent, so optional entries can be tested with a plain if.
std::shared_ptr<PDF::Object> RasterConverter::entry(const PDF::Dictionary& dictionary, const char* key,
                                                    const char* abbreviation) const {
    std::shared_ptr<PDF::Object> value = dictionary.Get(key, true, false);
    // The short key is tried when the full key yields nothing at all. A PDF null under the full
    // key is a value here, so it ends as absent without the short key being looked at.
    if (!value && m_inline && abbreviation)
        value = dictionary.Get(abbreviation, true, false);
    // A reference still unresolved names an object the file does not have,
    // which PDF reads as null: the entry is absent.
    if (PDF::ObjectCast<PDF::Null>(value) || PDF::ObjectCast<PDF::Reference>(value))
        return nullptr;
    return value;
}

// The count must be exactly twice the number of components: an RGB image needs six values, a grey
// one two. Without a colour space the component count is 0 and nothing fits. Values stay in file
// order, as a lower and an upper bound for one component after another.
std::vector<int32_t> RasterConverter::colorKeyOf(const std::shared_ptr<PDF::Array>& ranges,
                                                 const RasterImageDescriptor& descriptor) {
    std::vector<float> values;
    try {
        Utils::ConvertToFloatArray(ranges, values);
    } catch (const CommonUtils::Exception&) {
        // A malformed array costs the image its transparency, not its conversion. Clearing drops
        // values read before the failure, so a partly read list cannot pass the count test.
        values.clear();
    }
    const int components = descriptor.colorSpace ? descriptor.colorSpace->GetComponentsNumber() : 0;
    const bool fits = components > 0 && values.size() == static_cast<size_t>(2 * components);
    std::vector<int32_t> key;
    // With 8 bits the maximum is 2^8 - 1 = 255, so a bound of 300 becomes 255, -3 becomes 0 and
    // 12.6 becomes 13. A depth outside 1 to 16 uses 65535. NaN and infinities become 0 before the
    // clamp, which keeps the later cast to int32_t within range.
    for (size_t i = 0; fits && i < values.size(); ++i) {
        // Beyond the samples' range a bound only stands for the range's end.
        const double maximum = descriptor.bitsPerComponent > 0 && descriptor.bitsPerComponent <= 16
                                   ? std::ldexp(1.0, descriptor.bitsPerComponent) - 1
                                   : 65535.0;
        const double value = std::isfinite(values[i]) ? std::min(std::max(0.0, std::round(double(values[i]))), maximum)
                                                      : 0.0;
        key.push_back(static_cast<int32_t>(value));
    }
    if (!fits)
        LOG_WARNING("Image %ix%i: its colour-key Mask does not give two values per component, so it loses that "
                    "transparency",
                    descriptor.width, descriptor.height);
    return key;
}

// The whole path style is copied from the graphics state before Intent is applied; in the other
// order the copy would wipe the image's own intent. Without an Intent entry the graphics state's
// intent stays.
void RasterConverter::applyStyle(RasterImage& image, const PDF::Dictionary& dictionary) const {
    image.GetPathStyle() = m_context->GetGraphicsState().GetPathStyle();
    if (std::shared_ptr<PDF::Object> intent = entry(dictionary, "Intent", nullptr)) {
        auto name = PDF::ObjectCast<PDF::Name>(intent);
        if (!name)
            VYT_THROW("Raster: Bad Intent");
        image.GetPathStyle().renderingIntent = Utils::DecodeName(name->GetValue());
    }
}

// The recursion ends after three levels at most: the outermost image, its alternate, and that
// alternate's mask. A mask reads neither masks nor alternates, and an alternate reads no further
// alternates.
std::shared_ptr<RasterImage> RasterConverter::convertInternal(const std::shared_ptr<PDF::Stream>& stream,
                                                              bool softMask, bool outermost) {
    VYT_TRY {
        const PDF::Dictionary& dictionary = *stream;
        RasterImageDescriptor descriptor;
        descriptor.width = Utils::ConvertToInt(entry(dictionary, "Width", "W"));
        descriptor.height = Utils::ConvertToInt(entry(dictionary, "Height", "H"));
        if (std::shared_ptr<PDF::Object> bits = entry(dictionary, "BitsPerComponent", "BPC"))
            descriptor.bitsPerComponent = Utils::ConvertToInt(bits);
        if (std::shared_ptr<PDF::Object> mask = entry(dictionary, "ImageMask", "IM"))
            descriptor.imageMask = Utils::ConvertToBool(mask);

        std::shared_ptr<Design> design = m_context->GetDesign();
        if (!design || !design->GetColorManager())
            VYT_THROW("Null color manager");
        if (descriptor.imageMask) {
            // Stencil masks are painted with the fill colour; their samples
            // read as the default grey.
            descriptor.colorSpace = design->GetColorManager()->GetColorSpace("DeviceGray", true);
        } else if (std::shared_ptr<PDF::Object> space = entry(dictionary, "ColorSpace", "CS")) {
            // The inline flag goes along because colour space names may be abbreviated in inline
            // images as well.
            descriptor.colorSpace = ColorSpaceConverter(m_context).GetColorSpace(space, m_inline);
            if (!descriptor.colorSpace)
                VYT_THROW("Unknown ColorSpace");
        }

        std::shared_ptr<RasterImage> image;
        if (softMask)
            image = SoftMaskImage::Create(descriptor);
        else
            image = RasterImage::Create(descriptor);
        if (const std::shared_ptr<PDF::DataSource>& data = stream->GetDataSource())
            image->SetData(PDF::ObjectCast<PDF::DataSource>(data->Copy()));

        std::vector<float> decode;
        if (std::shared_ptr<PDF::Object> value = entry(dictionary, "Decode", "D")) {
            // An explicit Decode wins over the colour space's default, and one that is not an
            // array fails the whole image.
            auto array = PDF::ObjectCast<PDF::Array>(value);
            if (!array)
                VYT_THROW("Raster: Bad Decode");
            Utils::ConvertToFloatArray(array, decode);
            image->SetDecode(decode);
        } else if (descriptor.colorSpace) {
            // The bit depth matters here: in PDF the default range of an Indexed space follows it,
            // 0 to 15 for 4-bit samples.
            descriptor.colorSpace->GetDefaultDecode(decode, descriptor.bitsPerComponent);
            image->SetDecode(decode);
        } else {
            // An image with neither a colour space nor a Decode is still converted; SetDecode is
            // just not called.
            LOG_TRACE("WARNING: Image hasn't got decode");
        }

        // Smoothing asked for is kept; a value that is not a boolean asks
        // for none, as readers take it.
        if (auto interpolate = PDF::ObjectCast<PDF::Boolean>(entry(dictionary, "Interpolate", "I")))
            image->SetInterpolate(interpolate->GetValue());

        if (softMask) {
            if (std::shared_ptr<PDF::Object> value = entry(dictionary, "Matte", nullptr)) {
                auto array = PDF::ObjectCast<PDF::Array>(value);
                if (!array)
                    VYT_THROW("Raster: Bad Matte");
                std::vector<float> matte;
                Utils::ConvertToFloatArray(array, matte);
                // The cast holds because softMask made the image through SoftMaskImage::Create
                // above.
                std::static_pointer_cast<SoftMaskImage>(image)->SetMatte(matte);
            }
        } else {
            // SMask takes precedence: when it is present, Mask is fetched but has no effect.
            // Otherwise the kind of Mask decides, a stream being a mask image and an array a
            // colour key. Another kind is passed over without an error, whereas an SMask that is
            // not a stream fails.
            std::shared_ptr<PDF::Object> mask = entry(dictionary, "Mask", nullptr);
            if (std::shared_ptr<PDF::Object> value = entry(dictionary, "SMask", nullptr)) {
                auto smask = PDF::ObjectCast<PDF::Stream>(value);
                if (!smask)
                    VYT_THROW("Raster: Bad SMask");
                image->SetSoftMask(std::static_pointer_cast<SoftMaskImage>(convertInternal(smask, true, false)));
            } else if (auto stencil = PDF::ObjectCast<PDF::Stream>(mask)) {
                // Going through the soft-mask branch keeps masks named in the mask's own
                // dictionary from being followed.
                image->SetMask(convertInternal(stencil, true, false));
            } else if (auto ranges = PDF::ObjectCast<PDF::Array>(mask)) {
                image->SetColorKeyMask(colorKeyOf(ranges, descriptor));
            }
            // JPEG 2000 data with its own alpha: the flag travels with the
            // data it describes.
            if (std::shared_ptr<PDF::Object> value = entry(dictionary, "SMaskInData", nullptr)) {
                // Values other than 1 and 2, including 0 and non-integers, leave the image's
                // setting untouched.
                auto number = PDF::ObjectCast<PDF::Integer>(value);
                if (number && (number->GetValue() == 1 || number->GetValue() == 2))
                    image->SetSMaskInData(static_cast<int32_t>(number->GetValue()));
            }

            // Alternates of alternates are not followed: a file could make
            // them lead round in a circle.
            if (!m_inline && outermost && m_context->GetAlternatesMode() == 1) {
                if (std::shared_ptr<PDF::Object> value = entry(dictionary, "Alternates", nullptr)) {
                    auto alternates = PDF::ObjectCast<PDF::Array>(value);
                    if (!alternates)
                        VYT_THROW("Raster: Bad Alternates");
                    // The first alternate flagged for printing wins. Items before it without the
                    // flag, or with it false, are skipped, while one that is not a dictionary
                    // fails the conversion.
                    for (int i = 0; i < alternates->GetSize(); ++i) {
                        auto item = PDF::ObjectCast<PDF::Dictionary>(PDF::TypedResource::Target(alternates->Get(i, false)));
                        if (!item)
                            VYT_THROW("Raster: Bad Alternates item");
                        std::shared_ptr<PDF::Object> printing = item->Get("DefaultForPrinting", true, false);
                        if (!printing || !Utils::ConvertToBool(printing))
                            continue;
                        auto alternate = PDF::ObjectCast<PDF::Stream>(item->Get("Image", true, false));
                        if (!alternate)
                            VYT_THROW("Raster: Bad Alternates item");
                        // The alternate replaces the image built so far, including its data and
                        // masks, and brings those of its own dictionary. The applyStyle call below
                        // then runs once more with the outer dictionary, so the outer image's
                        // Intent decides the final style.
                        image = convertInternal(alternate, false, false);
                        break;
                    }
                }
            }
        }

        applyStyle(*image, dictionary);
        return image;
    }
    VYT_CATCH
}

} // namespace ConverterFromPDF
} // namespace ZRN
