#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <memory>

namespace ZRN {

// The colour space of pattern fills. For an uncoloured pattern it carries the
// space of the colour that paints the pattern; its components are that
// space's. The colour manager's global instance is named "Pattern".
class PatternColorSpace : public ColorSpace {
public:
    PatternColorSpace();
    static std::shared_ptr<PatternColorSpace> Create();
    // The colour manager's global instance, named "Pattern" instead of by
    // its content.
    static std::shared_ptr<PatternColorSpace> CreateGlobal();

    // The base space is shared, not copied.
    void SetBaseColorSpace(const std::shared_ptr<ColorSpace>& base);
    std::shared_ptr<ColorSpace> GetBaseColorSpace() const { return m_base; }

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    bool IsValidComponents(const std::vector<float>& components) const override;
    int GetComponentsNumber() const override;
    // A pattern colour has no paper white: the empty colour.
    ColorInstance GetDefaultColor() override;

protected:
    // "PAT" and the base's identifier.
    void CalcGlobalResourceID() override;

private:
    std::shared_ptr<ColorSpace> m_base;
};

} // namespace ZRN
