#pragma once

#include <memory>
#include <vector>

namespace ZRN {

class ColorSpace;
class Pattern;

// One colour: a colour space and its component values, or a pattern. The
// colour manager owns spaces and patterns; a colour only refers to them, and
// once they are gone it behaves as an empty colour.
class ColorInstance {
public:
    struct ColorValue {
        std::vector<float> components;
        std::weak_ptr<ColorSpace> colorSpace;
        std::weak_ptr<Pattern> pattern;
    };

    ColorInstance() = default;
    // As many zero components as the space has.
    explicit ColorInstance(const std::shared_ptr<ColorSpace>& colorSpace);
    // As many components as the space has, read from `values`; none when the
    // space or the pointer is null.
    ColorInstance(const std::shared_ptr<ColorSpace>& colorSpace, const float* values);
    // A pattern colour: no components.
    ColorInstance(const std::shared_ptr<ColorSpace>& colorSpace, const std::shared_ptr<Pattern>& pattern);
    ColorInstance(const ColorInstance&) = default;
    ColorInstance(ColorInstance&&) = default;
    ColorInstance& operator=(const ColorInstance&) = default;
    ColorInstance& operator=(ColorInstance&&) = default;

    std::shared_ptr<ColorSpace> GetColorSpace() const { return m_value.colorSpace.lock(); }
    std::shared_ptr<Pattern> GetPattern() const { return m_value.pattern.lock(); }
    const ColorValue& GetValue() const { return m_value; }
    // Replaces everything, unchecked.
    void SetValue(ColorValue value) { m_value = std::move(value); }

    // Both raise "Bad color components" for values the space refuses, keeping
    // the old ones, and do nothing without a live space.
    void SetComponents(std::vector<float>&& components);
    void SetComponents(const std::vector<float>& components);

    void ApplyTint(float tint);
    // No live space, or a live shading pattern without a shading that has a
    // colour space.
    bool IsEmpty() const;
    bool IsWhite() const;

    // Spaces compare by resource identifier, patterns by identity, components
    // within 1e-4.
    bool operator==(const ColorInstance& other) const;
    bool operator!=(const ColorInstance& other) const { return !(*this == other); }

private:
    ColorValue m_value;
};

} // namespace ZRN
