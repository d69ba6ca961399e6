/*
 * Rewrites a colour, or a block of packed samples, from a space that is defined through another
 * space into that other space. Both Process overloads switch on the space type and hand over to
 * one handler per type. For blocks, readSamples unpacks the samples to floats, the handler maps
 * them, and the results are packed again and swapped into the output as the last step. Tint
 * transforms share tintColor and tintBlock, while Indexed and design-named results go back into
 * Process, so nested spaces are peeled off one layer at a time. No working state is kept between
 * calls.
 */
#include "imaging/ColorManagement/ColorSpaceSimplifier.h"

#include "common/Data/BitStream.h"
#include "common/Data/Data.h"
#include "common/Exception.h"
#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/SampleReader.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ZRN {

namespace {

using Type = ColorSpace::Type;

// The samples of a block as numbers, `components` samples per colour: through
// the block's decode pair of each component (Dmin + s x (Dmax - Dmin) / max)
// when the decode holds one pair per component, else s / max, or s itself
// for indices. Depths up to 8 go through a table per component.
void readSamples(const ColorBlock<uint8_t>& block, size_t components, bool asIndex, std::vector<float>& out) {
    const int bits = block.GetBitsPerComponent();
    const std::vector<uint8_t>& data = block.GetSamples();
    out.clear();
    // An unusable depth or component count leaves the result empty, since it was cleared just
    // before; callers see no samples rather than an error.
    if (bits < 1 || bits > 32 || components < 1)
        return;
    // Samples are taken as one continuous run without row padding, and leftover bits that fill no
    // whole sample are dropped: 4 bytes at 12 bits give 32 / 12 = 2 samples. The 64-bit product
    // keeps large blocks from overflowing.
    const size_t count = size_t(uint64_t(data.size()) * 8 / unsigned(bits));
    const double maximum = std::ldexp(1.0, bits) - 1.0;
    const std::vector<float>& decode = block.GetDecode();
    const bool decoded = decode.size() == 2 * components;
    std::vector<double> low(components, 0.0);
    // For indices the span equals the maximum, so the division in value() cancels out and sample 7
    // comes back as 7. Otherwise the span of 1 gives a fraction.
    std::vector<double> span(components, asIndex ? maximum : 1.0);
    if (decoded) {
        for (size_t c = 0; c < components; ++c) {
            low[c] = decode[2 * c];
            span[c] = double(decode[2 * c + 1]) - decode[2 * c];
        }
    }
    // With 8 bits and a decode pair of 1 and 0, sample 255 gives 1 + 255 x (-1) / 255 = 0 and
    // sample 0 gives 1, so an inverted decode needs no special case.
    auto value = [&](size_t c, double s) { return float(low[c] + s * span[c] / maximum); };
    out.resize(count);

    if (bits <= 8) {
        const size_t levels = size_t(1) << bits;
        // One row of 2^bits results per component, laid end to end: at 8 bits and 4 components
        // that is 1024 entries, and sample s of component c sits at c x 256 + s.
        std::vector<float> table(components * levels);
        for (size_t c = 0; c < components; ++c) {
            for (size_t s = 0; s < levels; ++s)
                table[c * levels + s] = value(c, double(s));
        }
        std::vector<uint8_t> spread;
        const uint8_t* bytes = data.data();
        // The lookup loops want one byte per sample, so packed depths are spread out first. The
        // bytes must keep their raw values (0 to 3 at 2 bits), because a scaled value would index
        // past its component's row.
        if (bits == 1 || bits == 2 || bits == 4) {
            spread = data;
            CommonUtils::Data::ExpandData(spread, bits, 0, false);
            bytes = spread.data();
        } else if (bits != 8) {
            // Depths 3, 5, 6 and 7 are pulled from the bit stream one by one; 8-bit data needs no
            // copy and is indexed directly.
            CommonUtils::BitStream stream(CommonUtils::BitStream::Read);
            stream.attach(data.data(), data.size());
            spread.resize(count);
            for (uint8_t& sample : spread)
                sample = uint8_t(stream.readValue(unsigned(bits)));
            bytes = spread.data();
        }
        if (components == 1) {
            for (size_t i = 0; i < count; ++i)
                out[i] = table[bytes[i]];
            return;
        }
        // The component counter wraps with the samples, which picks the right table row without a
        // division per sample. It starts at 0, so the data must begin on a colour boundary.
        size_t c = 0;
        for (size_t i = 0; i < count; ++i) {
            out[i] = table[c * levels + bytes[i]];
            if (++c == components)
                c = 0;
        }
        return;
    }
    // Two bytes per sample; the count was rounded down, so an odd last byte is never read.
    if (bits == 16) {
        size_t c = 0;
        for (size_t i = 0; i < count; ++i) {
            out[i] = value(c, SampleReader::ReadWord(data.data() + 2 * i));
            if (++c == components)
                c = 0;
        }
        return;
    }
    // The remaining depths, 9 to 15 and 17 to 32, would need too large a table or fit no whole
    // word, so each sample is read and scaled on its own.
    CommonUtils::BitStream stream(CommonUtils::BitStream::Read);
    stream.attach(data.data(), data.size());
    for (size_t i = 0; i < count; ++i)
        out[i] = value(i % components, double(stream.readValue(unsigned(bits))));
}

// A fraction at `bits` bits exactly as the bit-stream writer scales it.
inline uint32_t scaleFraction(float fraction, uint64_t maximum) {
    double scaled = double(fraction) * 4294967295.0;
    // The negated test also catches NaN, which becomes 0. Both clamps must come before the cast,
    // since converting an out-of-range double to uint32_t is undefined.
    if (!(scaled > 0.0))
        scaled = 0.0;
    if (scaled > 4294967295.0)
        scaled = 4294967295.0;
    // The division truncates: 0.5 becomes 2147483647 of 4294967295, and at a maximum of 255 that
    // gives 127, not 128. A fraction of 1 reaches the maximum exactly. The product is formed in 64
    // bits because it exceeds 32.
    return uint32_t(uint64_t(uint32_t(scaled)) * maximum / 4294967295u);
}

// Fractions packed at `bits` bits.
void writeFractions(const std::vector<float>& values, int bits, std::vector<uint8_t>& out) {
    if (bits == 8) {
        out.resize(values.size());
        for (size_t i = 0; i < values.size(); ++i)
            out[i] = uint8_t(scaleFraction(values[i], 255));
        return;
    }
    if (bits == 16) {
        out.resize(values.size() * 2);
        for (size_t i = 0; i < values.size(); ++i)
            SampleReader::WriteWord(out.data() + 2 * i, uint16_t(scaleFraction(values[i], 65535)));
        return;
    }
    // Other depths are packed by the stream, which takes the fractions themselves along with their
    // width.
    CommonUtils::BitStream stream(CommonUtils::BitStream::Write);
    stream.write(values.size(), values, unsigned(bits));
    out.assign(stream.getData(), stream.getData() + stream.getSize());
}

// The colour's components, as many as the space has (missing ones 0).
std::vector<float> componentsOf(const ColorInstance& color, const ColorSpace& space) {
    // Works on a copy and forces its length both ways, dropping extra components as well as
    // padding. Callers pass the raw pointer on to code that expects a full colour, so a short
    // vector would be read past its end.
    std::vector<float> components = color.GetValue().components;
    components.resize(size_t(std::max(space.GetComponentsNumber(), 0)), 0.0f);
    return components;
}

// A colour without components counts as 0, which makes an Indexed colour pick the first entry.
float firstComponent(const ColorInstance& color) {
    const std::vector<float>& components = color.GetValue().components;
    return components.empty() ? 0.0f : components[0];
}

// Tints through a Separation or DeviceN transform into the alternate:
// `values` hold whole colours of `inputs` tints.
template <class Space>
bool tintBlock(const Space& space, size_t inputs, const std::vector<float>& tints, ColorBlock<uint8_t>& output) {
    // A missing alternate is raised as an error, unlike a missing Indexed base, for which the
    // block handler returns false.
    const std::shared_ptr<ColorSpace>& alternate = space.GetAlternateColorSpace();
    if (!alternate)
        VYT_THROW("Null alternate color space");
    // Zero inputs give zero colours instead of a division by zero. The result buffer is sized from
    // this count because the transform writes through a bare pointer.
    const size_t colours = inputs ? tints.size() / inputs : 0;
    std::vector<float> values(colours * size_t(std::max(alternate->GetComponentsNumber(), 0)));
    space.ExecTintTransform(tints.data(), values.data(), colours);

    std::vector<uint8_t> bytes;
    // Packing uses the depth already set on the output, not the source block's, so the caller has
    // to choose it beforehand. The decode is requested for the same depth to match.
    writeFractions(values, output.GetBitsPerComponent(), bytes);
    std::vector<float> decode;
    alternate->GetDefaultDecode(decode, output.GetBitsPerComponent());
    // The output is changed only from here on, so an error thrown by the transform or the packing
    // leaves it as it was.
    output.SetColorSpace(alternate);
    output.SetDecode(decode);
    output.SwapSamples(bytes);
    return true;
}

// Single-colour counterpart of tintBlock: the same transform runs with a count of 1, and the
// values go straight into a new colour without being packed, so no precision is lost to a sample
// depth.
template <class Space>
ColorInstance tintColor(const Space& space, const ColorInstance& color) {
    const std::shared_ptr<ColorSpace>& alternate = space.GetAlternateColorSpace();
    if (!alternate)
        VYT_THROW("Null alternate color space");
    const std::vector<float> tints = componentsOf(color, space);
    std::vector<float> values(size_t(std::max(alternate->GetComponentsNumber(), 0)), 0.0f);
    space.ExecTintTransform(tints.data(), values.data(), 1);
    return ColorInstance(alternate, values.data());
}

} // namespace

ColorSpaceSimplifier::ColorSpaceSimplifier(const ColorManager& manager) : m_manager(manager) {}

bool ColorSpaceSimplifier::IsSpecialColorSpace(const ColorSpace& space) {
    // Both Process overloads switch over these same four types; a type added here needs a case in
    // each of them, or it is reported as special yet left unsimplified.
    switch (space.GetType()) {
    case Type::Separation:
    case Type::DeviceN:
    case Type::Indexed:
    case Type::DesignNamed: return true;
    default: return false;
    }
}

ColorInstance ColorSpaceSimplifier::Process(const ColorInstance& color) const {
    VYT_TRY {
        std::shared_ptr<ColorSpace> space = color.GetColorSpace();
        if (!space)
            return color;
        switch (space->GetType()) {
        // The handlers cast the space without a check, so each may be called only for its own
        // type.
        case Type::Separation: return processSeparatedColor(color);
        case Type::DeviceN: return processDeviceNColor(color);
        case Type::Indexed: return processIndexedColor(color);
        case Type::DesignNamed: return processDesignNamedColor(color);
        default: return color;
        }
    }
    VYT_CATCH
}

ColorInstance ColorSpaceSimplifier::processSeparatedColor(const ColorInstance& color) const {
    VYT_TRY {
        return tintColor(static_cast<const SeparationColorSpace&>(*color.GetColorSpace()), color);
    }
    VYT_CATCH
}

ColorInstance ColorSpaceSimplifier::processDeviceNColor(const ColorInstance& color) const {
    VYT_TRY {
        return tintColor(static_cast<const DeviceNColorSpace&>(*color.GetColorSpace()), color);
    }
    VYT_CATCH
}

ColorInstance ColorSpaceSimplifier::processIndexedColor(const ColorInstance& color) const {
    // The index is cut towards zero, so 2.9 selects entry 2 and -0.5 selects entry 0. NaN fails
    // the range test, and the upper bound keeps the cast to int defined. The entry is processed
    // again because the base may itself be special, such as a Separation.
    VYT_TRY {
        auto& space = static_cast<IndexedColorSpace&>(*color.GetColorSpace());
        const float index = std::trunc(firstComponent(color));
        // An index no table holds gives the empty colour.
        if (!(index >= 0.0f && index < 2147483647.0f))
            return ColorInstance();
        return Process(space.GetColor(int(index)));
    }
    VYT_CATCH
}

ColorInstance ColorSpaceSimplifier::processDesignNamedColor(const ColorInstance& color) const {
    // The emptiness test comes first so that a name without an equivalent colour yields an empty
    // result instead of a tinted one.
    VYT_TRY {
        const auto& space = static_cast<const DesignNamedColorSpace&>(*color.GetColorSpace());
        if (space.GetColor().IsEmpty())
            return ColorInstance();
        return Process(space.GetTintedColor(color.GetValue().components));
    }
    VYT_CATCH
}

bool ColorSpaceSimplifier::Process(const ColorBlock<uint8_t>& block, ColorBlock<uint8_t>& output) const {
    VYT_TRY {
        const std::shared_ptr<ColorSpace>& space = block.GetColorSpace();
        if (!space)
            return false;
        switch (space->GetType()) {
        case Type::Separation: return processSeparatedColorSpace(block, output);
        case Type::DeviceN: return processDeviceNColorSpace(block, output);
        case Type::Indexed: return processIndexedColorSpace(block, output);
        case Type::DesignNamed: return processDesignNamedColorSpace(block, output);
        default: return false;
        }
    }
    VYT_CATCH
}

bool ColorSpaceSimplifier::processSeparatedColorSpace(const ColorBlock<uint8_t>& block,
                                                      ColorBlock<uint8_t>& output) const {
    // Each sample is one tint, so every sample becomes one colour of the alternate.
    VYT_TRY {
        const auto& space = static_cast<const SeparationColorSpace&>(*block.GetColorSpace());
        std::vector<float> tints;
        readSamples(block, 1, false, tints);
        return tintBlock(space, 1, tints, output);
    }
    VYT_CATCH
}

bool ColorSpaceSimplifier::processDeviceNColorSpace(const ColorBlock<uint8_t>& block,
                                                    ColorBlock<uint8_t>& output) const {
    // A trailing partial colour is cut off: 5 samples with 2 components leave 4, hence 2 colours.
    // With no components nothing is read and the output receives an empty run.
    VYT_TRY {
        const auto& space = static_cast<const DeviceNColorSpace&>(*block.GetColorSpace());
        const size_t n = size_t(std::max(space.GetComponentsNumber(), 0));
        std::vector<float> tints;
        readSamples(block, n, false, tints);
        // Whole colours only.
        tints.resize(n ? tints.size() / n * n : 0);
        return tintBlock(space, n, tints, output);
    }
    VYT_CATCH
}

bool ColorSpaceSimplifier::processIndexedColorSpace(const ColorBlock<uint8_t>& block,
                                                    ColorBlock<uint8_t>& output) const {
    // An incomplete last entry does not count: 10 lookup bytes with a 3-component base make 3
    // entries. Each index then grows into n bytes.
    VYT_TRY {
        auto& space = static_cast<IndexedColorSpace&>(*block.GetColorSpace());
        const std::shared_ptr<ColorSpace>& base = space.GetBaseColorSpace();
        if (!base)
            return false;
        const size_t n = size_t(std::max(base->GetComponentsNumber(), 0));
        const std::vector<uint8_t>& lookup = space.GetLookupBytes();
        const size_t entries = n ? lookup.size() / n : 0;
        // A table without entries has nothing to put in place of the indices.
        if (entries == 0)
            return false;

        std::vector<float> indices;
        readSamples(block, 1, true, indices);
        std::vector<uint8_t> bytes(indices.size() * n);
        // Indices past the table take the last entry, negative ones the first.
        const float last = float(entries - 1);
        uint8_t* out = bytes.data();
        for (float index : indices) {
            // With 3 entries, index 7 takes entry 2, 1.9 takes entry 1 and NaN, failing both
            // tests, takes entry 0. Comparing before the cast keeps the copy inside the table.
            const size_t entry = index >= last ? entries - 1 : index > 0.0f ? size_t(index) : 0;
            // Table bytes are copied undecoded as 8-bit samples of the base, which is why
            // finishBytes works at depth 8.
            std::copy_n(lookup.data() + entry * n, n, out);
            out += n;
        }
        return finishBytes(base, bytes, output);
    }
    VYT_CATCH
}

bool ColorSpaceSimplifier::processDesignNamedColorSpace(const ColorBlock<uint8_t>& block,
                                                        ColorBlock<uint8_t>& output) const {
    VYT_TRY {
        const auto& space = static_cast<const DesignNamedColorSpace&>(*block.GetColorSpace());
        const ColorInstance named = space.GetColor();
        std::shared_ptr<ColorSpace> target = named.GetColorSpace();
        if (!target)
            return false;
        const std::vector<float> components = componentsOf(named, *target);
        const size_t n = components.size();

        std::vector<float> tints;
        readSamples(block, 1, false, tints);
        std::vector<float> values(tints.size() * n);
        for (size_t i = 0; i < tints.size(); ++i) {
            // ApplyTint changes the values in place, so each tint must start from a fresh copy of
            // the named colour; otherwise tints would build on one another.
            float* colour = values.data() + i * n;
            std::copy(components.begin(), components.end(), colour);
            target->ApplyTint(tints[i], colour, 1);
        }
        std::vector<uint8_t> bytes;
        writeFractions(values, 8, bytes);
        return finishBytes(target, bytes, output);
    }
    VYT_CATCH
}

bool ColorSpaceSimplifier::finishBytes(const std::shared_ptr<ColorSpace>& space, std::vector<uint8_t>& bytes,
                                       ColorBlock<uint8_t>& output) const {
    const ColorSpace::Family family = space->GetFamily();
    // The design-named family is tested separately because it is not part of Special. The
    // temporary block carries the bytes through another round, whose result is returned as is. If
    // that round ends in a tint transform, the samples are packed at the output's own depth rather
    // than 8.
    if (family == ColorSpace::Family::Special || family == ColorSpace::Family::DesignNamed) {
        ByteColorBlock temporary(space, 8);
        temporary.SwapSamples(bytes);
        return Process(temporary, output);
    }
    std::vector<float> decode;
    // Decode, depth and bytes belong together: all three are for 8 bits. The swap takes the
    // caller's bytes, so they must not be used afterwards.
    space->GetDefaultDecode(decode, 8);
    output.SetColorSpace(space);
    output.SetBitsPerComponent(8);
    output.SetDecode(decode);
    output.SwapSamples(bytes);
    return true;
}

} // namespace ZRN
