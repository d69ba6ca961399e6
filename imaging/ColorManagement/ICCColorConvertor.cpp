#include "imaging/ColorManagement/ICCColorConvertor.h"

#include "common/Data/BitStream.h"
#include "common/Data/Data.h"
#include "common/Exception.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/LabColorSpace.h"
#include "imaging/ColorManagement/ICCColorProfile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZRN {

namespace {

// The width bits of a Little CMS pixel format; 16-bit samples come most
// significant byte first (byte-swapped on this little-endian reading).
int widthFlags(int width) {
    switch (width) {
    case 1: return BYTES_SH(1);
    case 2: return BYTES_SH(2) | ENDIAN16_SH(1);
    case 4: return BYTES_SH(4) | FLOAT_SH(1);
    default: return width;
    }
}

int pixelFormat(ColorSpace& space, int width) {
    return getLcmsColorSpaceFlags(space) | widthFlags(width);
}

// Bytes of a Lab colour for TYPE_Lab_8: L x 2.55, a + 128, b + 128, clamped
// to L 0..100 and a, b -128..127 first so that nothing wraps.
void labToBytes(const std::vector<float>& lab, uint8_t* bytes) {
    const float L = std::min(std::max(lab[0], 0.0f), 100.0f);
    const float a = std::min(std::max(lab[1], -128.0f), 127.0f);
    const float b = std::min(std::max(lab[2], -128.0f), 127.0f);
    bytes[0] = uint8_t(int(L * 2.55f));
    bytes[1] = uint8_t(int(a + 128.0f));
    bytes[2] = uint8_t(int(b + 128.0f));
}

// One transform call over any number of pixels.
void doTransform(cmsHTRANSFORM transform, const uint8_t* input, int inputPixelBytes, uint8_t* output,
                 int outputPixelBytes, size_t pixels) {
    const size_t step = std::numeric_limits<cmsUInt32Number>::max();
    for (size_t done = 0; done < pixels;) {
        const size_t n = std::min(pixels - done, step);
        cmsDoTransform(transform, input + done * size_t(inputPixelBytes), output + done * size_t(outputPixelBytes),
                       cmsUInt32Number(n));
        done += n;
    }
}

bool isSubByteDepth(int bits) {
    return bits == 1 || bits == 2 || bits == 4;
}

// `count` samples re-read at `bits` and written at `target` bits, each value
// rescaled. 1-, 2- and 4-bit samples are spread to bytes, and bytes packed to
// those depths, by walking the buffers; other depths go through a bit stream.
void repack(const uint8_t* data, size_t size, size_t count, int bits, int target, std::vector<uint8_t>& out) {
    if (isSubByteDepth(bits) && target == 8) {
        out.assign(data, data + size);
        CommonUtils::Data::ExpandData(out, bits, 0, true);
        out.resize(count);
        return;
    }
    if (bits == 8 && isSubByteDepth(target)) {
        const unsigned maximum = (1u << target) - 1;
        uint8_t scaled[256];
        for (unsigned v = 0; v < 256; ++v)
            scaled[v] = uint8_t(v * maximum / 255);
        const size_t perByte = size_t(8 / target);
        out.resize((count + perByte - 1) / perByte);
        const uint8_t* in = data;
        const uint8_t* end = data + count;
        for (uint8_t& byte : out) {
            unsigned packed = 0;
            for (size_t k = 0; k < perByte; ++k)
                packed = packed << target | (in < end ? scaled[*in++] : 0u);
            byte = uint8_t(packed);
        }
        return;
    }
    CommonUtils::BitStream stream(CommonUtils::BitStream::Read);
    stream.attach(data, size);
    stream.read(count, unsigned(bits), out, unsigned(target));
}

} // namespace

bool isLabColorSpace(ColorSpace& space) {
    VYT_TRY {
        if (space.GetType() == ColorSpace::Type::Lab)
            return true;
        // The profile decides, whatever the alternate: Little CMS takes Lab
        // data only in a Lab format.
        if (space.GetType() == ColorSpace::Type::ICCBased) {
            const std::shared_ptr<ICCColorProfile>& profile = static_cast<ICCBasedColorSpace&>(space).GetProfile();
            return profile && profile->GetColorSpaceSignature() == cmsSigLabData;
        }
        return false;
    }
    VYT_CATCH
}

int getLcmsColorSpaceFlags(ColorSpace& space) {
    VYT_TRY {
        const int n = space.GetComponentsNumber();
        switch (n) {
        case 1: return COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1);
        case 3: return isLabColorSpace(space) ? COLORSPACE_SH(PT_Lab) | CHANNELS_SH(3)
                                              : COLORSPACE_SH(PT_RGB) | CHANNELS_SH(3);
        case 4: return COLORSPACE_SH(PT_CMYK) | CHANNELS_SH(4);
        default: VYT_THROW("Invalid color space components number %i", n);
        }
    }
    VYT_CATCH
}

ICCColorConvertor::ICCColorConvertor(const ColorManager& manager) : m_manager(manager) {}

ICCColorConvertor::~ICCColorConvertor() {
    for (TransformEntry& entry : m_transforms)
        cmsDeleteTransform(entry.transform);
}

std::shared_ptr<ICCColorConvertor> ICCColorConvertor::Create(const ColorManager& manager) {
    VYT_TRY {
        return std::make_shared<ICCColorConvertor>(manager);
    }
    VYT_CATCH
}

bool ICCColorConvertor::checkColorSpaces(ColorSpace* input, ColorSpace* output) {
    VYT_TRY {
        if (!input)
            VYT_THROW("Null input color space");
        if (!output)
            VYT_THROW("Null output color space");
        const auto convertible = [](ColorSpace::Family family) {
            return family == ColorSpace::Family::Device || family == ColorSpace::Family::CIEBased;
        };
        if (!convertible(input->GetFamily()))
            VYT_THROW("Invalid input color space type %i", int(input->GetFamily()));
        if (!convertible(output->GetFamily()))
            VYT_THROW("Invalid output color space type %i", int(output->GetFamily()));
        return input->GetGlobalResourceID() != output->GetGlobalResourceID();
    }
    VYT_CATCH
}

std::shared_ptr<ICCColorProfile> ICCColorConvertor::getLabProfile(ColorSpace& space) {
    VYT_TRY {
        if (m_labProfile)
            return m_labProfile;
        // With the relative colorimetric intent the white point changes no
        // result; it is kept so that the profile describes the space.
        const std::vector<float>& white = static_cast<LabColorSpace&>(space).GetWhitePoint();
        if (white.size() == 3 && white[0] > 0 && white[1] > 0 && white[2] > 0) {
            const cmsCIEXYZ xyz{white[0], white[1], white[2]};
            cmsCIExyY xyY;
            cmsXYZ2xyY(&xyY, &xyz);
            if (cmsHPROFILE handle = cmsCreateLab4Profile(&xyY))
                m_labProfile = ICCColorProfile::Create(handle);
        }
        if (!m_labProfile)
            m_labProfile = ICCColorProfile::CreateLab();
        return m_labProfile;
    }
    VYT_CATCH
}

std::shared_ptr<ICCColorProfile> ICCColorConvertor::getColorProfile(ColorSpace& space) {
    VYT_TRY {
        const std::string& id = space.GetGlobalResourceID();
        auto found = m_profiles.find(id);
        if (found != m_profiles.end())
            return found->second;

        std::shared_ptr<ICCColorProfile> profile;
        if (space.GetType() == ColorSpace::Type::ICCBased) {
            profile = static_cast<ICCBasedColorSpace&>(space).GetProfile();
            if (!profile)
                VYT_THROW("Null ICC profile");
        } else if (space.GetType() == ColorSpace::Type::Lab) {
            profile = getLabProfile(space);
        } else {
            const int n = space.GetComponentsNumber();
            const char* name = n == 1 ? "DefaultGray" : n == 3 ? "DefaultRGB" : n == 4 ? "DefaultCMYK" : nullptr;
            if (!name)
                VYT_THROW("Invalid color space components number %i", n);
            std::shared_ptr<ColorSpace> defaultSpace = m_manager.GetColorSpace(name, false);
            auto* icc = dynamic_cast<ICCBasedColorSpace*>(defaultSpace.get());
            if (!icc || !icc->GetProfile())
                VYT_THROW("Can't find ICC color space '%s'", name);
            profile = icc->GetProfile();
        }
        m_profiles.emplace(id, profile);
        return profile;
    }
    VYT_CATCH
}

cmsHTRANSFORM ICCColorConvertor::getTransform(ColorSpace& input, int inputWidth, ColorSpace& output,
                                              int outputWidth) {
    VYT_TRY {
        std::shared_ptr<ICCColorProfile> inputProfile = getColorProfile(input);
        std::shared_ptr<ICCColorProfile> outputProfile = getColorProfile(output);
        const std::string& inputId = inputProfile->GetGlobalResourceID();
        const std::string& outputId = outputProfile->GetGlobalResourceID();
        if (inputWidth == outputWidth && inputId == outputId)
            return nullptr;
        for (const TransformEntry& entry : m_transforms) {
            if (entry.inputWidth == inputWidth && entry.outputWidth == outputWidth && entry.inputProfile == inputId &&
                entry.outputProfile == outputId)
                return entry.transform;
        }
        cmsHTRANSFORM transform =
            cmsCreateTransform(inputProfile->GetHandle(), cmsUInt32Number(pixelFormat(input, inputWidth)),
                               outputProfile->GetHandle(), cmsUInt32Number(pixelFormat(output, outputWidth)),
                               INTENT_RELATIVE_COLORIMETRIC, 0);
        if (!transform)
            VYT_THROW("Can't create LCMS color transform");
        m_transforms.push_back({inputId, outputId, inputWidth, outputWidth, transform});
        return transform;
    }
    VYT_CATCH
}

ColorInstance& ICCColorConvertor::Process(ColorInstance& result, const ColorInstance& source,
                                          const std::shared_ptr<ColorSpace>& target) {
    VYT_TRY {
        if (source.IsEmpty()) {
            result = source;
            return result;
        }
        std::shared_ptr<ColorSpace> sourceSpace = source.GetColorSpace();
        if (!target)
            VYT_THROW("Null target color space");
        if (!checkColorSpaces(sourceSpace.get(), target.get())) {
            result = source;
            return result;
        }
        const std::vector<float>& components = source.GetValue().components;
        if (!sourceSpace->IsValidComponents(components))
            VYT_THROW("Bad color components");

        const bool labInput = isLabColorSpace(*sourceSpace);
        const bool labOutput = isLabColorSpace(*target);
        const int inputWidth = labInput ? 1 : 2;
        const int outputWidth = labOutput ? 1 : inputWidth;
        cmsHTRANSFORM transform = getTransform(*sourceSpace, inputWidth, *target, outputWidth);
        if (!transform) {
            result = source;
            return result;
        }

        const size_t inputCount = size_t(sourceSpace->GetComponentsNumber());
        const size_t outputCount = size_t(target->GetComponentsNumber());
        std::vector<uint8_t> input;
        if (labInput) {
            input.resize(3);
            labToBytes(components, input.data());
        } else {
            CommonUtils::BitStream packed(CommonUtils::BitStream::Write);
            packed.write(inputCount, components, 16);
            packed.assign(input);
        }
        std::vector<uint8_t> output(outputCount * size_t(outputWidth));
        cmsDoTransform(transform, input.data(), output.data(), 1);

        std::vector<float> values;
        if (labOutput) {
            values = {output[0] / 2.55f, output[1] - 128.0f, output[2] - 128.0f};
        } else {
            CommonUtils::BitStream unpacked(CommonUtils::BitStream::Read);
            unpacked.attach(output.data(), output.size());
            unpacked.read(outputCount, unsigned(outputWidth) * 8, values);
        }
        ColorInstance converted(target);
        converted.SetComponents(std::move(values));
        result = std::move(converted);
        return result;
    }
    VYT_CATCH
}

bool ICCColorConvertor::Process(const ColorBlock<uint8_t>& source, ColorBlock<uint8_t>& target) {
    VYT_TRY {
        ColorSpace* sourceSpace = source.GetColorSpace().get();
        ColorSpace* targetSpace = target.GetColorSpace().get();
        if (!checkColorSpaces(sourceSpace, targetSpace))
            return false;
        const int sourceBits = source.GetBitsPerComponent();
        const int targetBits = target.GetBitsPerComponent();
        if (sourceBits < 1 || sourceBits > 16)
            VYT_THROW("Invalid bits per component %i", sourceBits);
        if (targetBits < 1 || targetBits > 16)
            VYT_THROW("Invalid bits per component %i", targetBits);
        const int inputWidth = sourceBits > 8 ? 2 : 1;
        const int outputWidth = targetBits > 8 ? 2 : 1;
        cmsHTRANSFORM transform = getTransform(*sourceSpace, inputWidth, *targetSpace, outputWidth);
        if (!transform)
            return false;

        const std::vector<uint8_t>& samples = source.GetSamples();
        const size_t inputCount = size_t(sourceSpace->GetComponentsNumber());
        const size_t outputCount = size_t(targetSpace->GetComponentsNumber());
        const size_t pixels = samples.size() * 8 / size_t(sourceBits) / inputCount;

        // Samples already 8 or 16 bits wide go to Little CMS in place.
        const uint8_t* input = samples.data();
        std::vector<uint8_t> widened;
        if (sourceBits != inputWidth * 8) {
            repack(samples.data(), samples.size(), pixels * inputCount, sourceBits, inputWidth * 8, widened);
            input = widened.data();
        }

        // The target's old buffer is reused when it is large enough.
        std::vector<uint8_t> output;
        target.SwapSamples(output);
        output.resize(pixels * outputCount * size_t(outputWidth));
        doTransform(transform, input, int(inputCount) * inputWidth, output.data(), int(outputCount) * outputWidth,
                    pixels);
        if (targetBits != outputWidth * 8) {
            std::vector<uint8_t> narrowed;
            repack(output.data(), output.size(), pixels * outputCount, outputWidth * 8, targetBits, narrowed);
            output.swap(narrowed);
        }
        target.SwapSamples(output);
        std::vector<float> decode;
        targetSpace->GetDefaultDecode(decode, targetBits);
        target.SetDecode(std::move(decode));
        return true;
    }
    VYT_CATCH
}

} // namespace ZRN
