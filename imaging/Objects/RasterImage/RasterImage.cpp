/*
 * Keeps an image's fields and derives an MD5 identifier from them. The setters of hashed fields
 * reset that identifier, and CalcGlobalResourceID rebuilds it by letting hashContent feed the
 * fields in a fixed order. The costly part, the digest of the sample bytes, sits in a record that
 * shared clones point to together. A clone gets its descriptor through Create and the rest through
 * copyContentFrom.
 */
#include "imaging/Objects/RasterImage/RasterImage.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/Filter.h"

namespace ZRN {

RasterImage::RasterImage(const RasterImageDescriptor& descriptor) : m_descriptor(descriptor) {}

std::shared_ptr<RasterImage> RasterImage::Create(const RasterImageDescriptor& descriptor) {
    VYT_TRY {
        return std::make_shared<RasterImage>(descriptor);
    }
    VYT_CATCH
}

// The swap hands over the buffer itself; clear() then drops whatever the new source gave back in
// exchange.
std::shared_ptr<PDF::DataSource> RasterImage::CreateSampleData(std::vector<uint8_t>& samples) {
    VYT_TRY {
        std::shared_ptr<PDF::MemoryDataSource> source = PDF::MemoryDataSource::Create();
        source->AddFilter(PDF::Filter::Create(PDF::FilterType::FlateDecode, false));
        source->SwapData(samples);
        samples.clear();
        return source;
    }
    VYT_CATCH
}

void RasterImage::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> RasterImage::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<RasterImage> copy = Create(m_descriptor);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// A source that is not a RasterImage gives only what Object copies. The identifier is reset last,
// when the copied fields it is made from are in place.
void RasterImage::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Object::copyContentFrom(source, share);
        const RasterImage* image = dynamic_cast<const RasterImage*>(source);
        if (!image)
            return;
        m_decode = image->m_decode;
        m_style = image->m_style;
        m_colorKeyMask = image->m_colorKeyMask;
        m_smaskInData = image->m_smaskInData;
        m_interpolate = image->m_interpolate;
        if (image != this)
            m_metadata = image->m_metadata;
        if (share) {
            m_softMask = image->m_softMask;
            m_mask = image->m_mask;
            m_data = image->m_data;
            // Whichever image is hashed first fills the record in for the others.
            m_sampleDigest = image->m_sampleDigest;
        } else {
            // Copied data is another source at another address. In a shared record the two images
            // would keep replacing each other's digest.
            m_sampleDigest = std::make_shared<SampleDigest>();
            if (image->m_softMask)
                m_softMask = CloneAs<SoftMaskImage>(*image->m_softMask, false);
            if (image->m_mask)
                m_mask = CloneAs<RasterImage>(*image->m_mask, false);
            if (image->m_data)
                m_data = std::static_pointer_cast<PDF::DataSource>(image->m_data->Copy());
        }
        ResetGlobalResourceID();
    }
    VYT_CATCH
}

Rect RasterImage::CalcBoundingBox() {
    return Rect(0, 0, 1, 1);
}

void RasterImage::SetDecode(const std::vector<float>& decode) {
    m_decode = decode;
    ResetGlobalResourceID();
}

void RasterImage::SetData(const std::shared_ptr<PDF::DataSource>& data) {
    m_data = data;
    // Made with the data, not at the first hash: clones taken before it
    // share it all the same.
    m_sampleDigest = std::make_shared<SampleDigest>();
    ResetGlobalResourceID();
}

void RasterImage::SetSoftMask(const std::shared_ptr<SoftMaskImage>& softMask) {
    m_softMask = softMask;
    ResetGlobalResourceID();
}

void RasterImage::SetMask(const std::shared_ptr<RasterImage>& mask) {
    m_mask = mask;
    ResetGlobalResourceID();
}

void RasterImage::SetColorKeyMask(const std::vector<int32_t>& ranges) {
    m_colorKeyMask = ranges;
    ResetGlobalResourceID();
}

void RasterImage::SetSMaskInData(int32_t value) {
    m_smaskInData = value;
    ResetGlobalResourceID();
}

void RasterImage::SetInterpolate(bool interpolate) {
    m_interpolate = interpolate;
    ResetGlobalResourceID();
}

// An equal identifier returns early and so leaves this image's own identifier standing. The
// component counts must agree because the samples are not converted: three bytes a pixel cannot be
// read as four.
void RasterImage::SetColorSpace(const std::shared_ptr<ColorSpace>& colorSpace) {
    if (!colorSpace)
        throw CommonUtils::Exception("Can't change color space to NULL");
    const std::shared_ptr<ColorSpace>& current = m_descriptor.colorSpace;
    if (current) {
        if (current->GetGlobalResourceID() == colorSpace->GetGlobalResourceID())
            return;
        if (current->GetComponentsNumber() != colorSpace->GetComponentsNumber())
            throw CommonUtils::Exception("Can't change color space to the one with different comp number");
    }
    m_descriptor.colorSpace = colorSpace;
    ResetGlobalResourceID();
}

void RasterImage::AddAlternate(const std::shared_ptr<RasterImage>& image, bool defaultForPrinting) {
    if (!image)
        return;
    // Taken before the push, the size is the new alternate's index: 2 when two are there already.
    // A later default replaces an earlier one. Alternates are not hashed, so the identifier is not
    // reset.
    if (defaultForPrinting)
        m_defaultAlternate = static_cast<int32_t>(m_alternates.size());
    m_alternates.push_back(image);
}

void RasterImage::SetMetadata(const std::map<std::string, std::string>& metadata) {
    // Skips the copy when handed this image's own map, as GetMetadata() returns it. Metadata takes
    // no part in the identifier.
    if (&metadata != &m_metadata)
        m_metadata = metadata;
}

// Without `fill` a new mask has no samples yet, and the caller has to set them. An existing mask
// is returned as it is, and `fill` and `value` then have no effect.
std::shared_ptr<SoftMaskImage> RasterImage::GetOrCreateSoftMask(const ColorManager& colorManager, bool fill,
                                                                 uint8_t value) {
    VYT_TRY {
        if (m_softMask)
            return m_softMask;
        RasterImageDescriptor descriptor = m_descriptor;
        descriptor.colorSpace = colorManager.GetColorSpace("DeviceGray", false);
        descriptor.imageMask = false;
        std::shared_ptr<SoftMaskImage> softMask = SoftMaskImage::Create(descriptor);
        softMask->SetDecode({0.0f, 1.0f});
        if (fill) {
            std::vector<uint8_t> samples(descriptor.GetCheckedDataSize(false), value);
            softMask->SetData(CreateSampleData(samples));
        }
        SetSoftMask(softMask);
        return softMask;
    }
    VYT_CATCH
}

// hashContent is virtual, so a subclass's fields enter the same hash.
void RasterImage::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        ResourceHash input(md5);
        hashContent(input);
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

// Needs m_data, which hashContent tests first. A new record names a null source, so it never
// matches and the first call computes the digest.
const std::string& RasterImage::sampleDigest() {
    if (!m_sampleDigest)
        m_sampleDigest = std::make_shared<SampleDigest>();
    const int64_t size = m_data->GetSize();
    if (m_sampleDigest->data != m_data.get() || m_sampleDigest->size != size) {
        m_sampleDigest->digest = m_data->GetDigest();
        m_sampleDigest->data = m_data.get();
        m_sampleDigest->size = size;
    }
    return m_sampleDigest->digest;
}

// The order and the flags keep different images apart: one with only a soft mask feeds true,
// identifier, false, and one with only a mask feeds false, true, identifier. Feeding a new field
// unconditionally would change the identifiers of images that do not use it.
void RasterImage::hashContent(ResourceHash& input) {
    input.Text("IMG");
    if (m_descriptor.colorSpace)
        input.Text(m_descriptor.colorSpace->GetGlobalResourceID());
    input.Integer(m_descriptor.width).Integer(m_descriptor.height);
    // Export writes one image per identifier: a stencil mask and a grey image
    // with the same bytes, or the same bytes at another depth, are different.
    input.Integer(m_descriptor.bitsPerComponent).Flag(m_descriptor.imageMask);
    if (m_data)
        input.Text(sampleDigest());
    input.Flag(static_cast<bool>(m_softMask));
    if (m_softMask)
        input.Text(m_softMask->GetGlobalResourceID());
    input.Flag(static_cast<bool>(m_mask));
    if (m_mask)
        input.Text(m_mask->GetGlobalResourceID());
    input.Floats(m_decode);
    // Only when present: images without them keep their identifiers.
    if (!m_colorKeyMask.empty())
        input.Text("CKM").Integers(m_colorKeyMask);
    // The tag in front tells which optional field follows, so one field's numbers cannot pass for
    // another's.
    if (m_smaskInData != 0)
        input.Text("SMID").Integer(m_smaskInData);
    if (m_interpolate)
        input.Text("INTP");
}

} // namespace ZRN
