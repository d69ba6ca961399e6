#include "imaging/ColorManagement/ICCColorConvertor.h"

#include "common/Data/BitStream.h"
#include "common/Data/Data.h"
#include "common/Exception.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/LabColorSpace.h"
#include "imaging/ColorManagement/ICCColorProfile.h"
#include "imaging/ColorManagement/SampleReader.h"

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

// Single colours go through floating-point transforms, whose scales are
// Little CMS's: grey and RGB 0..1, CMYK 0..100 (per cent ink), Lab as it is.
float floatScale(ColorSpace& space, bool lab) {
    return lab ? 1.0f : space.GetComponentsNumber() == 4 ? 100.0f : 1.0f;
}

// A component within what Little CMS's encodings hold: Lab L 0..100, a and b
// -128..127; device components 0..1. NaN becomes the low end.
float clampComponent(float value, bool lab, size_t index) {
    const float low = lab && index > 0 ? -128.0f : 0.0f;
    const float high = !lab ? 1.0f : index == 0 ? 100.0f : 127.0f;
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

// How a component's value maps to and from Little CMS's 16-bit encoding:
// value = low + word x span / 65535. Lab is L 0..100 and a, b -128..127.996
// (the version 4 encoding); device components 0..1.
struct WordScale {
    double low;
    double span;
};

WordScale wordScale(bool lab, size_t component) {
    if (!lab)
        return {0.0, 1.0};
    if (component == 0)
        return {0.0, 100.0};
    return {-128.0, 65535.0 / 257.0};
}

uint16_t toWord(double value, const WordScale& scale) {
    const double word = (value - scale.low) * 65535.0 / scale.span;
    if (!(word > 0.0))
        return 0;
    return word >= 65535.0 ? uint16_t(65535) : uint16_t(word + 0.5);
}

// The decode pairs a block's samples are read with: its own when it holds one
// pair per component, else the space's default (a Lab space's Range).
std::vector<float> decodeOf(const ColorBlock<uint8_t>& block, ColorSpace& space, size_t components) {
    if (block.GetDecode().size() == 2 * components)
        return block.GetDecode();
    std::vector<float> decode;
    space.GetDefaultDecode(decode, block.GetBitsPerComponent());
    if (decode.size() != 2 * components) {
        decode.clear();
        for (size_t c = 0; c < components; ++c) {
            decode.push_back(0.0f);
            decode.push_back(1.0f);
        }
    }
    return decode;
}

bool isDefaultDecode(const std::vector<float>& decode, ColorSpace& space, int bits) {
    if (decode.empty())
        return true;
    std::vector<float> standard;
    space.GetDefaultDecode(standard, bits);
    return decode == standard;
}

// Samples `width` bytes wide (1, or 2 most significant byte first) read
// through the decode pairs into Little CMS 16-bit words, most significant byte
// first.
void samplesToWords(const uint8_t* samples, int width, size_t count, const std::vector<float>& decode, bool lab,
                    std::vector<uint8_t>& words) {
    const size_t components = decode.size() / 2;
    const double maximum = width == 2 ? 65535.0 : 255.0;
    words.resize(count * 2);
    if (width == 1) {
        std::vector<uint16_t> table(components * 256);
        for (size_t c = 0; c < components; ++c) {
            const WordScale scale = wordScale(lab, c);
            const double span = double(decode[2 * c + 1]) - decode[2 * c];
            for (unsigned s = 0; s < 256; ++s)
                table[c * 256 + s] = toWord(decode[2 * c] + s * span / maximum, scale);
        }
        size_t c = 0;
        for (size_t i = 0; i < count; ++i) {
            SampleReader::WriteWord(words.data() + 2 * i, table[c * 256 + samples[i]]);
            if (++c == components)
                c = 0;
        }
        return;
    }
    size_t c = 0;
    for (size_t i = 0; i < count; ++i) {
        const double value =
            decode[2 * c] + SampleReader::ReadWord(samples + 2 * i) * (double(decode[2 * c + 1]) - decode[2 * c]) /
                                maximum;
        SampleReader::WriteWord(words.data() + 2 * i, toWord(value, wordScale(lab, c)));
        if (++c == components)
            c = 0;
    }
}

// Little CMS 16-bit Lab words, most significant byte first, re-encoded in
// place as samples `width` bytes wide over the decode pairs.
void labWordsToSamples(std::vector<uint8_t>& words, size_t count, const std::vector<float>& decode, int width) {
    const double maximum = width == 2 ? 65535.0 : 255.0;
    for (size_t i = 0; i < count; ++i) {
        const size_t c = i % 3;
        const WordScale scale = wordScale(true, c);
        const double value = scale.low + SampleReader::ReadWord(words.data() + 2 * i) * scale.span / 65535.0;
        const double span = double(decode[2 * c + 1]) - decode[2 * c];
        double fraction = span != 0.0 ? (value - decode[2 * c]) / span : 0.0;
        fraction = std::min(std::max(fraction, 0.0), 1.0);
        const unsigned sample = unsigned(fraction * maximum + 0.5);
        if (width == 2)
            SampleReader::WriteWord(words.data() + 2 * i, uint16_t(sample));
        else
            words[i] = uint8_t(sample);
    }
    words.resize(count * size_t(width));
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

        // Floating point both ways: an exact colour, not the nearest entry
        // of an 8- or 16-bit table.
        cmsHTRANSFORM transform = getTransform(*sourceSpace, 4, *target, 4);
        if (!transform) {
            result = source;
            return result;
        }
        const size_t inputCount = size_t(sourceSpace->GetComponentsNumber());
        const size_t outputCount = size_t(target->GetComponentsNumber());
        const bool labInput = isLabColorSpace(*sourceSpace);
        const bool labOutput = isLabColorSpace(*target);
        const float inputScale = floatScale(*sourceSpace, labInput);
        const float outputScale = floatScale(*target, labOutput);
        // Inputs are clamped to what the encodings hold (Lab: L 0..100, a
        // and b -128..127), as the integer formats clamp them.
        std::vector<float> input(inputCount, 0.0f);
        for (size_t i = 0; i < inputCount && i < components.size(); ++i)
            input[i] = clampComponent(components[i], labInput, i) * inputScale;
        std::vector<float> values(outputCount, 0.0f);
        cmsDoTransform(transform, input.data(), values.data(), 1);
        // Floating-point transforms are unbounded: a colour out of the
        // target's gamut is clipped as the integer transforms clip it.
        for (size_t i = 0; i < outputCount; ++i)
            values[i] = clampComponent(values[i] / outputScale, labOutput, i);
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
        const size_t inputCount = size_t(sourceSpace->GetComponentsNumber());
        const size_t outputCount = size_t(targetSpace->GetComponentsNumber());
        const bool labInput = isLabColorSpace(*sourceSpace);
        const bool labOutput = isLabColorSpace(*targetSpace);
        // Lab samples, and samples under a decode of their own, mean values
        // only their decode pairs give: they reach Little CMS as 16-bit
        // values of its own encoding.
        const bool decoded = labInput || !isDefaultDecode(source.GetDecode(), *sourceSpace, sourceBits);
        const int readWidth = sourceBits > 8 ? 2 : 1;
        const int inputWidth = decoded ? 2 : readWidth;
        const int outputWidth = labOutput ? 2 : targetBits > 8 ? 2 : 1;
        cmsHTRANSFORM transform = getTransform(*sourceSpace, inputWidth, *targetSpace, outputWidth);
        if (!transform && !decoded)
            return false;

        const std::vector<uint8_t>& samples = source.GetSamples();
        const size_t pixels = samples.size() * 8 / size_t(sourceBits) / inputCount;

        // Samples already 8 or 16 bits wide go to Little CMS in place.
        const uint8_t* input = samples.data();
        std::vector<uint8_t> widened;
        if (sourceBits != readWidth * 8) {
            repack(samples.data(), samples.size(), pixels * inputCount, sourceBits, readWidth * 8, widened);
            input = widened.data();
        }
        if (decoded) {
            std::vector<uint8_t> words;
            samplesToWords(input, readWidth, pixels * inputCount, decodeOf(source, *sourceSpace, inputCount),
                           labInput, words);
            widened.swap(words);
            input = widened.data();
        }

        // The target's old buffer is reused when it is large enough.
        std::vector<uint8_t> output;
        target.SwapSamples(output);
        output.resize(pixels * outputCount * size_t(outputWidth));
        if (transform)
            doTransform(transform, input, int(inputCount) * inputWidth, output.data(),
                        int(outputCount) * outputWidth, pixels);
        else // one profile: the decoded values are the result
            std::copy(input, input + output.size(), output.begin());
        int writtenWidth = outputWidth;
        if (labOutput) {
            std::vector<float> targetDecode;
            targetSpace->GetDefaultDecode(targetDecode, targetBits);
            if (targetDecode.size() != 6)
                targetDecode = {0, 100, -128, 127, -128, 127};
            writtenWidth = targetBits > 8 ? 2 : 1;
            labWordsToSamples(output, pixels * outputCount, targetDecode, writtenWidth);
        }
        if (targetBits != writtenWidth * 8) {
            std::vector<uint8_t> narrowed;
            repack(output.data(), output.size(), pixels * outputCount, writtenWidth * 8, targetBits, narrowed);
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
