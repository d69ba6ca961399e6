/*
 * Moves pixels between an image and flat buffers whose layout a short string names, such as "RGB",
 * "ARGB" or "MONO". ReadRaster stores a buffer in the image, WriteRaster produces one, and
 * PeekRaster lends the image's own bytes when they already have the layout. ProcessFormat leaves
 * the parsed layout in members that the size and channel helpers read, so it has to run before
 * them; reset clears it on a normal return. Colour and alpha travel as separate planes, m_samples
 * and m_alpha. With this state in members, one object cannot serve two calls at once.
 */
#include "imaging/Objects/RasterImage/RasterImageAccessor.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ICCColorProfile.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Filters/Filter.h"

#include <lcms2.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace ZRN {

namespace {

// Channel counts of the conversion table; 0 is one bit per pixel.
constexpr int Mono = 0;
constexpr int Gray = 1;
constexpr int RGB = 3;
constexpr int CMYK = 4;

// True when the stored bytes are still encoded. A filter that is only listed, like the FlateDecode
// of CreateSampleData, leaves them raw and does not count.
bool anyApplied(const PDF::DataSource& source) {
    for (const auto& filter : source.GetFilters())
        if (filter->IsEncoded())
            return true;
    return false;
}

} // namespace

// The image's samples: the bytes of a raw memory source in place, or a
// decoded copy.
struct RasterImageAccessor::Samples {
    // Points into `owned`, into the data of `source` or, after a conversion in WriteRaster, into
    // m_samples.
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    std::vector<uint8_t> owned;
    // Keeps the image's memory source alive while `bytes` points into it.
    std::shared_ptr<PDF::DataSource> source;
};

RasterImageAccessor::RasterImageAccessor(RasterImage& image, const ColorManager& colorManager)
    : m_image(image), m_colorManager(colorManager) {}

// A layout is "MONO", or one colour group ("g", "RGB", "CMYK") and "A", either of which may be
// absent but not both, with "X" for each skipped byte. "ARGB" gives alpha 0 and channels 1, 2, 3;
// "RGBX" gives channels 0, 1, 2 and one skipped byte. An unknown layout returns false.
bool RasterImageAccessor::ProcessFormat(const std::string& format) {
    VYT_TRY {
        m_channelPositions.clear();
        m_alphaPosition = -1;
        m_skippedBytes = 0;
        m_mono = false;
        if (format.empty())
            return false;
        std::string layout = format;
        size_t comma = format.find(',');
        if (comma != std::string::npos) {
            layout = format.substr(0, comma);
            // Only the syntax of the tail counts: "RGB,8" passes, while "RGB,8x" ends stoi after
            // one character of two and throws, as stoi itself does for "RGB,x".
            std::string bits = format.substr(comma + 1);
            size_t used = 0;
            (void)std::stoi(bits, &used);
            if (used != bits.size())
                throw std::invalid_argument("stoi");
        }
        if (layout == "MONO") {
            m_mono = true;
            return true;
        }
        size_t alpha = layout.find('A');
        size_t letters = 0;
        if (alpha != std::string::npos) {
            m_alphaPosition = static_cast<int32_t>(alpha);
            ++letters;
        }
        for (char c : layout)
            if (c == 'X')
                ++m_skippedBytes;
        letters += static_cast<size_t>(m_skippedBytes);
        const char* group = nullptr;
        if (layout.find('g') != std::string::npos)
            group = "g";
        else if (layout.find("RGB") != std::string::npos)
            group = "RGB";
        else if (layout.find("CMYK") != std::string::npos)
            group = "CMYK";
        if (group) {
            // In an accepted layout the group is one unbroken run, so positions rise by one and
            // the last of them tells where the group starts.
            for (const char* c = group; *c; ++c)
                m_channelPositions.push_back(static_cast<int32_t>(layout.find(*c)));
            letters += m_channelPositions.size();
        }
        // Every byte of the pixel must be one the layout accounts for, so no
        // position lies past the pixel.
        if ((!group && alpha == std::string::npos) || letters != layout.size()) {
            // "RGBAA" ends here, as only four of its five letters are counted, and so does "BGR",
            // which holds no known group.
            m_channelPositions.clear();
            m_alphaPosition = -1;
            m_skippedBytes = 0;
            return false;
        }
        return true;
    }
    VYT_CATCH
}

// Runs before the helpers below, which use the colour space without a null test and cast the sizes
// to size_t, where a negative one would turn huge. An image of zero width or height passes.
void RasterImageAccessor::checkImage() const {
    const RasterImageDescriptor& descriptor = m_image.GetDescriptor();
    const std::shared_ptr<ColorSpace>& space = descriptor.colorSpace;
    if (!space || (space->GetFamily() != ColorSpace::Family::Device &&
                   space->GetFamily() != ColorSpace::Family::CIEBased))
        throw CommonUtils::Exception("Invalid image color space");
    if (descriptor.bitsPerComponent != 1 && descriptor.bitsPerComponent != 8)
        VYT_THROW("Unsupported bits per component %i", descriptor.bitsPerComponent);
    if (descriptor.width < 0 || descriptor.height < 0)
        VYT_THROW("Invalid image size %ix%i", descriptor.width, descriptor.height);
}

// Depth decides before the colour space: a one-bit image counts as Mono whatever its space.
int RasterImageAccessor::imageComponents() const {
    const RasterImageDescriptor& descriptor = m_image.GetDescriptor();
    return descriptor.bitsPerComponent == 1 ? Mono : descriptor.colorSpace->GetComponentsNumber();
}

// Zero for "MONO" and for "A" alone, so callers also look at m_mono to tell them apart.
int RasterImageAccessor::formatChannels() const {
    return m_mono ? Mono : static_cast<int>(m_channelPositions.size());
}

bool RasterImageAccessor::isMono() const {
    return m_mono;
}

// Widened before the product: 50000 x 50000 is 2,500,000,000, more than a 32-bit int holds.
size_t RasterImageAccessor::pixelCount() const {
    const RasterImageDescriptor& descriptor = m_image.GetDescriptor();
    return static_cast<size_t>(descriptor.width) * static_cast<size_t>(descriptor.height);
}

// Each one-bit row starts on a byte: 10 pixels take (10 + 7) / 8 = 2 bytes, the last 6 bits being
// padding.
size_t RasterImageAccessor::monoRowBytes() const {
    return (static_cast<size_t>(m_image.GetDescriptor().width) + 7) / 8;
}

// Bytes from one pixel to the next: 3 + 1 + 0 = 4 for "RGBX", 1 for "A". "MONO" gives 0, so its
// sizes come from monoRowBytes.
size_t RasterImageAccessor::formatPixelSize() const {
    return m_channelPositions.size() + static_cast<size_t>(m_skippedBytes) + (m_alphaPosition >= 0 ? 1 : 0);
}

// Splits the buffer into colour and alpha, converts the colour to the image's component count and
// stores both, the alpha in the soft mask. Bytes beyond the needed length are ignored. Length and
// conversion errors come before SetData, so the image then keeps its old samples.
void RasterImageAccessor::ReadRaster(const std::string& format, const uint8_t* data, size_t length) {
    VYT_TRY {
        checkImage();
        if (!ProcessFormat(format))
            throw CommonUtils::Exception("Bad format");
        const RasterImageDescriptor& descriptor = m_image.GetDescriptor();
        const size_t pixels = pixelCount();
        const size_t height = static_cast<size_t>(descriptor.height);
        uint64_t needed = m_mono ? uint64_t(monoRowBytes()) * height : uint64_t(pixels) * formatPixelSize();
        if (length < needed || (needed && !data))
            VYT_THROW("Input buffer too short: %zu bytes for %llu", length, static_cast<unsigned long long>(needed));

        const int channels = formatChannels();
        if (m_mono) {
            RasterImageDescriptor::CheckBufferSize(needed);
            m_samples.assign(data, data + needed);
        } else {
            const size_t step = formatPixelSize();
            // Bounds both planes together; the extra byte per pixel is counted even when the
            // layout has no alpha.
            RasterImageDescriptor::CheckBufferSize(uint64_t(pixels) * (channels + 1));
            if (channels) {
                if (channels == static_cast<int>(step) && m_channelPositions.back() == channels - 1) {
                    // The buffer is the samples themselves (positions rise by
                    // one): copied once, not cleared first (a page's bitmap).
                    m_samples.assign(data, data + pixels * channels);
                } else {
                    // Gathers the colour bytes of each pixel: for "ARGB" positions 1, 2, 3 are
                    // taken, and `in` moves on by 4.
                    m_samples.resize(pixels * channels);
                    uint8_t* out = m_samples.data();
                    const uint8_t* in = data;
                    for (size_t i = 0; i < pixels; ++i, in += step)
                        for (int c = 0; c < channels; ++c)
                            *out++ = in[m_channelPositions[c]];
                }
            }
            if (m_alphaPosition >= 0) {
                m_alpha.resize(pixels);
                const uint8_t* in = data + m_alphaPosition;
                for (size_t i = 0; i < pixels; ++i, in += step)
                    m_alpha[i] = *in;
            }
        }

        if (!channels && !m_mono) {
            // Alpha only: the image's own samples stay.
            std::shared_ptr<SoftMaskImage> softMask = m_image.GetOrCreateSoftMask(m_colorManager, false, 255);
            // Only a mask that was there before can differ in size; a new one takes its size from
            // the image.
            if (softMask->GetDescriptor().width != descriptor.width ||
                softMask->GetDescriptor().height != descriptor.height)
                VYT_THROW("Soft mask size differs from the image");
            softMask->SetData(RasterImage::CreateSampleData(m_alpha));
            reset();
            return;
        }

        const int components = imageComponents();
        if (channels != components) {
            // convert knows the counts 0, 1, 3 and 4, so an image of two components, say, is
            // refused.
            if (components != Mono && components != Gray && components != RGB && components != CMYK)
                throw CommonUtils::Exception("Invalid image pixel size");
            if (channels != Mono && channels != Gray && channels != RGB && channels != CMYK)
                throw CommonUtils::Exception("Invalid input pixel size");
            // A second vector, because convert reads m_samples while it writes. From "MONO" input
            // it also fills m_alpha, which then becomes the soft mask.
            std::vector<uint8_t> converted;
            convert(m_samples.data(), m_samples.size(), channels, components, converted, m_alpha);
            m_samples.swap(converted);
            // One-bit pixels took the alpha into their bits (transparent is 0);
            // a one-bit image has no byte per pixel to keep it in.
            if (components == Mono)
                m_alpha.clear();
        }

        std::shared_ptr<SoftMaskImage> softMask;
        if (!m_alpha.empty()) {
            // Obtained and checked before the samples are set, so an older mask of another size
            // stops the call while the image still has its old samples.
            softMask = m_image.GetOrCreateSoftMask(m_colorManager, false, 255);
            if (softMask->GetDescriptor().width != descriptor.width ||
                softMask->GetDescriptor().height != descriptor.height)
                VYT_THROW("Soft mask size differs from the image");
        }
        m_image.SetData(RasterImage::CreateSampleData(m_samples));
        if (softMask)
            softMask->SetData(RasterImage::CreateSampleData(m_alpha));
        reset();
    }
    VYT_CATCH
}

// `out` is emptied first, so no earlier result survives a failure. A layout with "A" takes its
// alpha from the soft mask, or from the bits themselves when a one-bit image is converted.
void RasterImageAccessor::WriteRaster(const std::string& format, std::vector<uint8_t>& out) {
    VYT_TRY {
        out.clear();
        checkImage();
        if (!ProcessFormat(format))
            throw CommonUtils::Exception("Bad format");
        const int channels = formatChannels();
        const int components = imageComponents();
        if (channels != components) {
            if (components != Mono && components != Gray && components != RGB && components != CMYK)
                throw CommonUtils::Exception("Invalid image pixel size");
            if (channels != Mono && channels != Gray && channels != RGB && channels != CMYK)
                throw CommonUtils::Exception("Invalid output pixel size");
        }

        Samples samples;
        if (channels || m_mono)
            fetchSamples(samples);
        if (m_alphaPosition >= 0)
            fetchAlpha(m_alpha);

        if (channels != components && (channels || m_mono)) {
            // Has to follow fetchAlpha: from a one-bit image, convert overwrites m_alpha with
            // values made from the bits.
            convert(samples.bytes, samples.size, components, channels, m_samples, m_alpha);
            samples.bytes = m_samples.data();
            samples.size = m_samples.size();
        }

        if (m_mono || (m_alphaPosition < 0 && m_skippedBytes == 0 &&
                       (channels == 0 || m_channelPositions.back() == channels - 1))) {
            // The samples are the layout.
            const size_t size = m_mono ? monoRowBytes() * static_cast<size_t>(m_image.GetDescriptor().height)
                                       : pixelCount() * static_cast<size_t>(channels);
            // A vector is given away only if `bytes` lies in it and its length is exact. Bytes of
            // the image's own source are copied, since swapping them out would empty the image.
            if (samples.owned.data() == samples.bytes && samples.owned.size() == size)
                out.swap(samples.owned);
            else if (m_samples.data() == samples.bytes && m_samples.size() == size)
                out.swap(m_samples);
            else
                out.assign(samples.bytes, samples.bytes + size);
            reset();
            return;
        }

        const size_t pixels = pixelCount();
        const size_t step = formatPixelSize();
        RasterImageDescriptor::CheckBufferSize(uint64_t(pixels) * step);
        out.assign(pixels * step, 0);
        uint8_t* pixel = out.data();
        const uint8_t* in = samples.bytes;
        for (size_t i = 0; i < pixels; ++i, pixel += step) {
            // With "ARGB" and no soft mask, the samples 10, 20, 30 become 255, 10, 20, 30. Skipped
            // bytes keep the 0 from assign. For "A" alone this loop does not run, so the null `in`
            // is not read.
            for (int c = 0; c < channels; ++c)
                pixel[m_channelPositions[c]] = *in++;
            if (m_alphaPosition >= 0)
                pixel[m_alphaPosition] = m_alpha.empty() ? 255 : m_alpha[i];
        }
        reset();
    }
    VYT_CATCH
}

// Null means the bytes cannot be lent as they are. A returned pointer leads into the image's own
// source and holds only until that data is changed or released. A bad format becomes -1, which
// equals no component count. "A" on a one-bit image has 0 on both sides; the alpha test stops it
// before back() meets an empty vector.
const uint8_t* RasterImageAccessor::PeekRaster(const std::string& format) {
    VYT_TRY {
        checkImage();
        const uint8_t* bytes = nullptr;
        const int channels = ProcessFormat(format) ? formatChannels() : -1;
        const bool sameLayout =
            channels == imageComponents() &&
            (m_mono || (m_alphaPosition < 0 && m_skippedBytes == 0 && m_channelPositions.back() == channels - 1));
        std::shared_ptr<PDF::MemoryDataSource> memory = PDF::ObjectCast<PDF::MemoryDataSource>(m_image.GetData());
        if (sameLayout && memory && !anyApplied(*memory)) {
            const RasterImageDescriptor& descriptor = m_image.GetDescriptor();
            const uint64_t needed = m_mono ? uint64_t(monoRowBytes()) * uint64_t(descriptor.height)
                                           : uint64_t(pixelCount()) * uint64_t(channels);
            // Longer data will do, and an empty image gives null, having no byte to point at.
            if (memory->GetData().size() >= needed && needed > 0)
                bytes = memory->GetData().data();
        }
        reset();
        return bytes;
    }
    VYT_CATCH
}

// Leaves `size` at exactly what the descriptor calls for, and throws when the data is shorter.
// `owned` keeps surplus decoded bytes, which is why callers compare its length before they swap
// it.
void RasterImageAccessor::fetchSamples(Samples& samples) {
    VYT_TRY {
        const RasterImageDescriptor& descriptor = m_image.GetDescriptor();
        const std::shared_ptr<PDF::DataSource>& data = m_image.GetData();
        if (!data)
            VYT_THROW("Image has no data");
        std::shared_ptr<PDF::MemoryDataSource> memory = PDF::ObjectCast<PDF::MemoryDataSource>(data);
        if (!memory || anyApplied(*memory)) {
            memory = PDF::MemoryDataSource::Create();
            PDF::DataSourceDecoder().Decode(data, memory);
        }
        if (memory != data) {
            // A decoded copy of our own: its bytes can be handed on.
            memory->SwapData(samples.owned);
            samples.bytes = samples.owned.data();
            samples.size = samples.owned.size();
        } else {
            samples.source = memory;
            samples.bytes = memory->GetData().data();
            samples.size = memory->GetData().size();
        }
        const uint64_t needed = imageComponents() == Mono
                                    ? uint64_t(monoRowBytes()) * uint64_t(descriptor.height)
                                    : uint64_t(pixelCount()) * uint64_t(imageComponents());
        RasterImageDescriptor::CheckBufferSize(needed);
        if (samples.size < needed)
            VYT_THROW("Image data too short: %zu bytes for %llu", samples.size,
                      static_cast<unsigned long long>(needed));
        samples.size = static_cast<size_t>(needed);
    }
    VYT_CATCH
}

// Without a soft mask, or with one that has no data, `alpha` stays empty and WriteRaster writes
// 255. Nothing is scaled, so sizes must match. The mask is an image itself, so a second accessor
// fetches its samples the same way.
void RasterImageAccessor::fetchAlpha(std::vector<uint8_t>& alpha) {
    VYT_TRY {
        alpha.clear();
        const std::shared_ptr<SoftMaskImage>& softMask = m_image.GetSoftMask();
        if (!softMask || !softMask->GetData())
            return;
        const RasterImageDescriptor& mask = softMask->GetDescriptor();
        const RasterImageDescriptor& descriptor = m_image.GetDescriptor();
        if (mask.width != descriptor.width || mask.height != descriptor.height)
            VYT_THROW("Soft mask size %ix%i differs from the image's %ix%i", mask.width, mask.height,
                      descriptor.width, descriptor.height);
        if (mask.bitsPerComponent != 8)
            VYT_THROW("Unsupported soft mask bits per component %i", mask.bitsPerComponent);
        RasterImageAccessor maskAccess(*softMask, m_colorManager);
        Samples samples;
        maskAccess.fetchSamples(samples);
        const size_t pixels = pixelCount();
        if (samples.size < pixels)
            VYT_THROW("Soft mask data too short");
        if (samples.owned.size() == pixels && samples.bytes == samples.owned.data())
            alpha.swap(samples.owned);
        else
            alpha.assign(samples.bytes, samples.bytes + pixels);
    }
    VYT_CATCH
}

// For two different counts among 0, 1, 3 and 4. The Mono cases go first because their rows are
// packed bits, which the per-pixel length test does not fit. Their helpers are not told the
// length, so `in` must already hold every row, as both callers see to.
void RasterImageAccessor::convert(const uint8_t* in, size_t inSize, int from, int to, std::vector<uint8_t>& out,
                                  std::vector<uint8_t>& alpha) const {
    VYT_TRY {
        const size_t pixels = pixelCount();
        if (to == Mono) {
            toMono(in, from, alpha, out);
            return;
        }
        if (from == Mono) {
            fromMono(in, to, out, alpha);
            return;
        }
        if (inSize < pixels * from)
            VYT_THROW("Image data too short");
        RasterImageDescriptor::CheckBufferSize(uint64_t(pixels) * to);
        if ((from == RGB && (to == CMYK || to == Gray)) || (from == CMYK && to == RGB)) {
            transformWithProfiles(in, pixels, from, to, out);
            return;
        }
        out.resize(pixels * to);
        uint8_t* o = out.data();
        if (from == Gray && to == RGB) {
            for (size_t i = 0; i < pixels; ++i, o += 3)
                o[0] = o[1] = o[2] = in[i];
        } else if (from == Gray && to == CMYK) {
            for (size_t i = 0; i < pixels; ++i, o += 4) {
                // Grey is carried by K alone: 200 becomes 0, 0, 0, 55.
                o[0] = o[1] = o[2] = 0;
                o[3] = static_cast<uint8_t>(255 - in[i]);
            }
        } else if (from == CMYK && to == Gray) {
            // Read back from K alone: 55 gives 200, whatever C, M and Y are.
            for (size_t i = 0; i < pixels; ++i)
                o[i] = static_cast<uint8_t>(255 - in[i * 4 + 3]);
        } else {
            VYT_THROW("No conversion from %i to %i channels", from, to);
        }
    }
    VYT_CATCH
}

// Packs eight pixels to a byte, the leftmost in the top bit; padding bits stay 0. An empty `alpha`
// counts as opaque throughout.
void RasterImageAccessor::toMono(const uint8_t* in, int from, const std::vector<uint8_t>& alpha,
                                 std::vector<uint8_t>& out) const {
    const RasterImageDescriptor& descriptor = m_image.GetDescriptor();
    const size_t width = static_cast<size_t>(descriptor.width);
    const size_t height = static_cast<size_t>(descriptor.height);
    const size_t rowBytes = monoRowBytes();
    RasterImageDescriptor::CheckBufferSize(uint64_t(rowBytes) * height);
    out.assign(rowBytes * height, 0);
    const bool withAlpha = alpha.size() >= width * height && !alpha.empty();
    // Grey and K mark ink at 128 and above, RGB's red at 128 and below.
    const int channel = from == CMYK ? 3 : 0;
    size_t pixel = 0;
    for (size_t y = 0; y < height; ++y) {
        uint8_t* row = out.data() + y * rowBytes;
        for (size_t x = 0; x < width; ++x, ++pixel) {
            uint8_t value = in[pixel * from + channel];
            // 128 sets the bit under both rules; 129 sets it for grey and K but not for red.
            bool set = from == RGB ? value <= 128 : value >= 128;
            // Alpha must be full: 254 leaves the bit 0. Pixel 10 goes into byte 10 >> 3 = 1 under
            // the mask 0x80 >> 2 = 0x20.
            if (set && (!withAlpha || alpha[pixel] == 255))
                row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
    }
}

// A set bit becomes opaque black, a clear one transparent white. Whatever `alpha` held before is
// overwritten.
void RasterImageAccessor::fromMono(const uint8_t* in, int to, std::vector<uint8_t>& out,
                                   std::vector<uint8_t>& alpha) const {
    const RasterImageDescriptor& descriptor = m_image.GetDescriptor();
    const size_t width = static_cast<size_t>(descriptor.width);
    const size_t height = static_cast<size_t>(descriptor.height);
    const size_t rowBytes = monoRowBytes();
    RasterImageDescriptor::CheckBufferSize(uint64_t(width) * height * (to + 1));
    out.resize(width * height * to);
    alpha.resize(width * height);
    uint8_t* o = out.data();
    size_t pixel = 0;
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* row = in + y * rowBytes;
        for (size_t x = 0; x < width; ++x, ++pixel, o += to) {
            // The top bit is the leftmost pixel: 0xA0 sets pixels 0 and 2 of its eight. Pixel 10
            // is read from byte 1, shifted right by 5.
            bool set = (row[x >> 3] >> (7 - (x & 7))) & 1;
            alpha[pixel] = set ? 255 : 0;
            if (to == CMYK) {
                // Black is K alone, and a clear pixel has no ink at all, which is white.
                o[0] = o[1] = o[2] = 0;
                o[3] = set ? 255 : 0;
            } else {
                std::memset(o, set ? 0 : 255, static_cast<size_t>(to));
            }
        }
    }
}

// Converts between the colour manager's "Default" spaces for the two channel counts, not the
// image's own space. Both must be ICC based with a profile, or the call throws. The owning pointer
// deletes the transform even if making room for the output throws.
void RasterImageAccessor::transformWithProfiles(const uint8_t* in, size_t pixels, int from, int to,
                                                std::vector<uint8_t>& out) const {
    VYT_TRY {
        auto profileOf = [&](int channels) {
            const char* kind = channels == RGB ? "RGB" : channels == CMYK ? "CMYK" : "Gray";
            std::shared_ptr<ICCBasedColorSpace> space = std::dynamic_pointer_cast<ICCBasedColorSpace>(
                m_colorManager.GetColorSpace(std::string("Default") + kind, false));
            if (!space || !space->GetProfile())
                throw CommonUtils::Exception(std::string("Can't find ") + kind + " color space to convert");
            return space->GetProfile()->GetHandle();
        };
        auto formatOf = [](int channels) -> cmsUInt32Number {
            return channels == RGB ? TYPE_RGB_8 : channels == CMYK ? TYPE_CMYK_8 : TYPE_GRAY_8;
        };
        cmsHPROFILE input = profileOf(from);
        cmsHPROFILE output = profileOf(to);
        cmsHTRANSFORM transform =
            cmsCreateTransform(input, formatOf(from), output, formatOf(to), INTENT_RELATIVE_COLORIMETRIC, 0);
        if (!transform)
            VYT_THROW("Can't create LCMS color transform");
        std::unique_ptr<void, void (*)(cmsHTRANSFORM)> owner(transform, cmsDeleteTransform);
        out.resize(pixels * static_cast<size_t>(to));
        // Little CMS counts pixels in 32 bits.
        const size_t chunk = size_t(1) << 24;
        for (size_t done = 0; done < pixels; done += chunk) {
            // 40,000,000 pixels take three calls, two of 16,777,216 and one of 6,445,568. Each
            // offset is `done` times the channel count of its side.
            const size_t count = std::min(chunk, pixels - done);
            cmsDoTransform(transform, in + done * from, out.data() + done * to, static_cast<cmsUInt32Number>(count));
        }
    }
    VYT_CATCH
}

// clear() alone would keep the capacity. shrink_to_fit asks for the memory back, so an accessor
// that lives on does not hold a page-sized buffer.
void RasterImageAccessor::reset() {
    m_channelPositions.clear();
    m_alphaPosition = -1;
    m_skippedBytes = 0;
    m_mono = false;
    m_samples.clear();
    m_samples.shrink_to_fit();
    m_alpha.clear();
    m_alpha.shrink_to_fit();
}

} // namespace ZRN
