#pragma once

#include "imaging/Objects/Object.h"
#include "imaging/Objects/PathStyle.h"
#include "imaging/Objects/RasterImage/RasterImageDescriptor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace PDF {
class DataSource;
}

namespace ZRN {

class ColorManager;
class ColorSpace;
class ResourceHash;
class SoftMaskImage;

// A sampled image: its descriptor, decode array, sample data and masks.
// Samples made here lie raw in a memory source whose only filter, FlateDecode,
// is still to be applied, so the PDF writer compresses them on the way out.
class RasterImage : public Object {
public:
    explicit RasterImage(const RasterImageDescriptor& descriptor);
    static std::shared_ptr<RasterImage> Create(const RasterImageDescriptor& descriptor = RasterImageDescriptor());

    // The bytes, taken without a copy (the vector is left empty), in a new
    // memory source with FlateDecode still to be applied.
    static std::shared_ptr<PDF::DataSource> CreateSampleData(std::vector<uint8_t>& samples);

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // Decode, painting style and metadata are copied. Shared: the same soft
    // mask, mask and data; otherwise copies of them. The descriptor and the
    // alternates stay this image's own.
    void copyContentFrom(const BaseObject* source, bool share) override;
    // The unit square of the placement matrix.
    Rect CalcBoundingBox() override;

    const RasterImageDescriptor& GetDescriptor() const { return m_descriptor; }
    const std::vector<float>& GetDecode() const { return m_decode; }
    const std::shared_ptr<PDF::DataSource>& GetData() const { return m_data; }
    const std::shared_ptr<SoftMaskImage>& GetSoftMask() const { return m_softMask; }
    const std::shared_ptr<RasterImage>& GetMask() const { return m_mask; }
    const std::vector<std::shared_ptr<RasterImage>>& GetAlternates() const { return m_alternates; }
    // -1 when no alternate is the default for printing.
    int32_t GetDefaultAlternate() const { return m_defaultAlternate; }
    // Its fill colour paints a stencil mask; its intent is the image's.
    PathStyle& GetPathStyle() { return m_style; }
    const PathStyle& GetPathStyle() const { return m_style; }
    // PDF colour-key "Mask": a minimum and a maximum sample value per
    // component, in the samples' own range; samples inside every range are
    // not painted. Empty for none.
    const std::vector<int32_t>& GetColorKeyMask() const { return m_colorKeyMask; }
    // PDF "SMaskInData" of JPEG 2000 data: 1 or 2 when the data's own alpha
    // channel masks the image, 0 when it does not. It belongs to the data,
    // and goes with it.
    int32_t GetSMaskInData() const { return m_smaskInData; }
    // PDF "Interpolate": readers smooth the image where it is drawn larger
    // than its samples.
    bool GetInterpolate() const { return m_interpolate; }
    // "camera", "dateTaken", "orientation" from the file readers.
    const std::map<std::string, std::string>& GetMetadata() const { return m_metadata; }

    void SetDecode(const std::vector<float>& decode);
    void SetData(const std::shared_ptr<PDF::DataSource>& data);
    void SetSoftMask(const std::shared_ptr<SoftMaskImage>& softMask);
    void SetMask(const std::shared_ptr<RasterImage>& mask);
    void SetColorKeyMask(const std::vector<int32_t>& ranges);
    void SetSMaskInData(int32_t value);
    void SetInterpolate(bool interpolate);
    // Only a space of the same component count replaces the current one
    // (message-only errors "Can't change color space to NULL" and "Can't
    // change color space to the one with different comp number"); an image
    // without a space takes any.
    void SetColorSpace(const std::shared_ptr<ColorSpace>& colorSpace);
    // An empty image is ignored.
    void AddAlternate(const std::shared_ptr<RasterImage>& image, bool defaultForPrinting);
    void SetMetadata(const std::map<std::string, std::string>& metadata);

    // The soft mask; when there is none, a new "DeviceGray" one of this
    // image's size and depth with decode [0 1], filled with the value when
    // asked to.
    std::shared_ptr<SoftMaskImage> GetOrCreateSoftMask(const ColorManager& colorManager, bool fill, uint8_t value);

protected:
    // "IMG", space, size, bits, mask flag, data digest, masks, decode.
    void CalcGlobalResourceID() override;
    // Feeds what identifies the image; subclasses add their own fields.
    virtual void hashContent(ResourceHash& input);

private:
    // The digest of the sample bytes, computed once for all the images that
    // share those samples (placements of one picture): each placement's
    // identifier would hash the same bytes again. It names the source and
    // its size, so that other samples, set or swapped in, are hashed anew.
    struct SampleDigest {
        const PDF::DataSource* data = nullptr;
        int64_t size = -1;
        std::string digest;
    };
    const std::string& sampleDigest();

    RasterImageDescriptor m_descriptor;
    std::vector<float> m_decode;
    std::shared_ptr<PDF::DataSource> m_data;
    // Shared with the images that share m_data; a new one with new data.
    std::shared_ptr<SampleDigest> m_sampleDigest;
    std::shared_ptr<SoftMaskImage> m_softMask;
    std::shared_ptr<RasterImage> m_mask;
    std::vector<int32_t> m_colorKeyMask;
    int32_t m_smaskInData = 0;
    bool m_interpolate = false;
    std::vector<std::shared_ptr<RasterImage>> m_alternates;
    int32_t m_defaultAlternate = -1;
    PathStyle m_style;
    std::map<std::string, std::string> m_metadata;
};

} // namespace ZRN
