#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZRN {

// A named colour of a design template's colour library: its place in the
// library, its name (a spot-colour name as a rule) and its equivalent colour
// in another space. A colour in this space is one tint of the named colour,
// 1 being the equivalent colour itself.
//
// The colour tests ask the equivalent colour's space. While the equivalent
// colour is still empty (template import sets it right after Create) no tint
// is black or neutral, and only tints of 0 are white.
class DesignNamedColorSpace : public ColorSpace {
public:
    DesignNamedColorSpace();
    static std::shared_ptr<DesignNamedColorSpace> Create(const std::string& name = std::string(), int index = 0);

    void SetColor(const ColorInstance& color);
    ColorInstance GetColor() const { return m_color; }
    // The equivalent colour tinted by the first component.
    ColorInstance GetTintedColor(const std::vector<float>& components) const;
    const std::string& GetName() const { return m_name; }
    int GetIndex() const { return m_index; }

    void Apply(BaseObjectsProcessor& processor) override;
    // Name and index come with Create; copyContentFrom copies the colour only.
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    bool IsValidComponents(const std::vector<float>& components) const override;
    int GetComponentsNumber() const override;

    bool IsBlack(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsBlack(const std::vector<float>& values, size_t count) const override;
    bool IsNearWhite(const SampleReader& sample) const override;
    bool IsWhite(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsWhite(const std::vector<float>& values, size_t count) const override;
    bool IsNeutral(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsNeutral(const std::vector<float>& values, size_t count) const override;
    void FillWhite(uint8_t* samples, size_t count, int bitsPerComponent) const override;
    void ApplyTint(float tint, float* values, size_t count) const override;

protected:
    // "NAM", index, name and, when set, the equivalent colour.
    void CalcGlobalResourceID() override;

private:
    enum class Test { Black, White, Neutral };
    // The equivalent colour's own answer; false without a live space.
    bool namedColorIs(Test test) const;

    int32_t m_index = 0;
    std::string m_name;
    ColorInstance m_color;
};

} // namespace ZRN
