/*
 * Represents one library colour whose single component is a tint, and answers colour questions by
 * combining that tint with the equivalent colour. Tests for black, white and neutral go through
 * namedColorIs, which asks the equivalent colour's space, and then look at the tints where those
 * can change the answer. Tints work like ink: 0 leaves paper and 1 is the full colour. Setting or
 * copying the equivalent colour resets the resource ID, because the digest includes it.
 */
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>
#include <cstring>

namespace ZRN {

DesignNamedColorSpace::DesignNamedColorSpace() : ColorSpace(Family::DesignNamed, Type::DesignNamed) {}

std::shared_ptr<DesignNamedColorSpace> DesignNamedColorSpace::Create(const std::string& name, int index) {
    VYT_TRY {
        std::shared_ptr<DesignNamedColorSpace> space = std::make_shared<DesignNamedColorSpace>();
        space->m_name = name;
        space->m_index = index;
        return space;
    }
    VYT_CATCH
}

void DesignNamedColorSpace::SetColor(const ColorInstance& color) {
    m_color = color;
    ResetGlobalResourceID();
}

// Tints a local instance, so the stored colour keeps its full strength. With no components the
// equivalent colour comes back untinted.
ColorInstance DesignNamedColorSpace::GetTintedColor(const std::vector<float>& components) const {
    VYT_TRY {
        ColorInstance tinted = m_color;
        if (!components.empty())
            tinted.ApplyTint(components[0]);
        return tinted;
    }
    VYT_CATCH
}

void DesignNamedColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

// Name and index have to go through Create, since copyContentFrom leaves them alone.
std::shared_ptr<BaseObject> DesignNamedColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<DesignNamedColorSpace> copy = Create(m_name, m_index);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void DesignNamedColorSpace::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        ColorSpace::copyContentFrom(source, share);
        const auto* other = dynamic_cast<const DesignNamedColorSpace*>(source);
        if (!other)
            return;
        m_color = other->m_color;
        ResetGlobalResourceID();
    }
    VYT_CATCH
}

// An empty equivalent colour adds nothing to the digest, so the ID computed before SetColor does
// not describe the space afterwards.
void DesignNamedColorSpace::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        ResourceHash input(md5);
        input.Text("NAM").Integer(m_index).Text(m_name);
        if (!m_color.IsEmpty())
            input.Text(m_color.GetColorSpace()->GetGlobalResourceID()).Floats(m_color.GetValue().components);
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

bool DesignNamedColorSpace::IsValidComponents(const std::vector<float>& components) const {
    return components.size() == 1;
}

int DesignNamedColorSpace::GetComponentsNumber() const {
    return 1;
}

bool DesignNamedColorSpace::namedColorIs(Test test) const {
    // Holding the space in a local shared_ptr keeps it alive while it is being asked.
    std::shared_ptr<ColorSpace> space = m_color.GetColorSpace();
    if (!space)
        return false;
    // The equivalent colour is tested as a single colour, hence the count of 1 in the calls below.
    const std::vector<float>& components = m_color.GetValue().components;
    switch (test) {
    case Test::Black: return space->IsBlack(components, 1);
    case Test::White: return space->IsWhite(components, 1);
    case Test::Neutral: return space->IsNeutral(components, 1);
    }
    return false;
}

namespace {

// Every one of `count` samples of 8 or 16 bits (most significant byte first) is
// at full scale, or zero.
bool allSamples(const uint8_t* samples, size_t count, int bitsPerComponent, bool full) {
    // Depths other than 8 are read as words, so callers must rule out unsupported depths first. A
    // count of 0 gives true.
    if (bitsPerComponent == 8) {
        const uint8_t wanted = full ? 0xFF : 0;
        return std::all_of(samples, samples + count, [wanted](uint8_t s) { return s == wanted; });
    }
    const uint16_t wanted = full ? 0xFFFF : 0;
    for (size_t i = 0; i < count; ++i) {
        if (SampleReader::ReadWord(samples + 2 * i) != wanted)
            return false;
    }
    return true;
}

} // namespace

// Black needs both a black equivalent colour and full tints. At 8 bits, tints 255 255 pass, but
// 255 128 fail because a half tint of black is grey.
bool DesignNamedColorSpace::IsBlack(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        if (!samples || (bitsPerComponent != 8 && bitsPerComponent != 16))
            return false;
        if (!namedColorIs(Test::Black))
            return false;
        return allSamples(samples, count, bitsPerComponent, true);
    }
    VYT_CATCH
}

// Tints are compared exactly with 1, so 0.999 is not black.
bool DesignNamedColorSpace::IsBlack(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        if (values.size() != count || !namedColorIs(Test::Black))
            return false;
        return std::all_of(values.begin(), values.end(), [](float v) { return v == 1.0f; });
    }
    VYT_CATCH
}

// Looks at the tint alone: little ink is near white whatever the equivalent colour is.
bool DesignNamedColorSpace::IsNearWhite(const SampleReader& sample) const {
    return sample.GetComponent0() <= sample.GetLowLimit();
}

// If the equivalent colour is itself white, the tint makes no difference and the samples are not
// read. Otherwise each tint must be exactly 0.
bool DesignNamedColorSpace::IsWhite(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        if (!samples || (bitsPerComponent != 8 && bitsPerComponent != 16))
            return false;
        if (namedColorIs(Test::White))
            return true;
        return allSamples(samples, count, bitsPerComponent, false);
    }
    VYT_CATCH
}

// The size check comes first, so a vector of the wrong length is not white even when the named
// colour is.
bool DesignNamedColorSpace::IsWhite(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        if (values.size() != count)
            return false;
        if (namedColorIs(Test::White))
            return true;
        return std::all_of(values.begin(), values.end(), [](float v) { return v == 0.0f; });
    }
    VYT_CATCH
}

// Every tint of a neutral colour is neutral: the samples need not be read.
bool DesignNamedColorSpace::IsNeutral(const uint8_t*, size_t, int) const {
    VYT_TRY {
        return namedColorIs(Test::Neutral);
    }
    VYT_CATCH
}

// The values themselves are not examined; only their number has to match.
bool DesignNamedColorSpace::IsNeutral(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        return values.size() == count && namedColorIs(Test::Neutral);
    }
    VYT_CATCH
}

void DesignNamedColorSpace::FillWhite(uint8_t* samples, size_t count, int bitsPerComponent) const {
    if (!samples || count < 1 || (bitsPerComponent != 8 && bitsPerComponent != 16))
        return;
    // Zero tint is paper, and zero bytes mean 0 at both depths. The buffer must hold one byte per
    // colour at 8 bits and two at 16.
    std::memset(samples, 0, count * size_t(bitsPerComponent / 8));
}

void DesignNamedColorSpace::ApplyTint(float tint, float* values, size_t count) const {
    if (!values)
        return;
    // Tints multiply: 0.8 at tint 0.5 becomes 0.4, and tint 0 leaves paper.
    for (size_t i = 0; i < count; ++i)
        values[i] *= tint;
}

} // namespace ZRN
