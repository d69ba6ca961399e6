#pragma once

#include "imaging/Design/DesignSoftMaskGroup.h"

#include <memory>

namespace ZRN {

class ColorSpace;

// A transparency group. Unlike the soft-mask group it derives from, it is
// walked like an ordinary group, and processors see it as a DesignGroup.
class DesignTransparencyGroup : public DesignSoftMaskGroup {
public:
    // Empty, with the next identifier; neither isolated nor knockout.
    static std::shared_ptr<DesignTransparencyGroup> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    // The copy has an identifier of its own.
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // That of DesignGroup, then both flags and the colour space.
    void copyContentFrom(const BaseObject* source, bool share) override;

    // PDF "I" of the group dictionary.
    bool IsIsolated() const { return m_isolated; }
    void SetIsolated(bool isolated) { m_isolated = isolated; }
    // PDF "K".
    bool IsKnockout() const { return m_knockout; }
    void SetKnockout(bool knockout) { m_knockout = knockout; }
    // PDF "CS": the space the group blends in; empty where the group names
    // none and blends in that of its parent.
    const std::shared_ptr<ColorSpace>& GetColorSpace() const { return m_colorSpace; }
    void SetColorSpace(const std::shared_ptr<ColorSpace>& colorSpace) { m_colorSpace = colorSpace; }

private:
    std::shared_ptr<ColorSpace> m_colorSpace;
    bool m_isolated = false;
    bool m_knockout = false;
};

} // namespace ZRN
