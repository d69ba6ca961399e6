#pragma once

#include "imaging/Objects/BaseObject.h"

#include <memory>
#include <vector>

namespace ZRN {

class ColorSpace;
class Pattern;
class Shading;

// The registry of colour spaces, shadings and patterns. A design's manager is
// a child of the process-wide one and falls back to it in lookups.
class ColorManager : public BaseObject {
public:
    ColorManager() = default;
    static std::shared_ptr<ColorManager> Create();
    // A manager that falls back to the parent; a non-empty parent counts the
    // new manager among its children.
    static std::shared_ptr<ColorManager> Create(const std::shared_ptr<ColorManager>& parent);

    void Apply(BaseObjectsProcessor& processor) override;
    // The copy has the same parent and becomes one of its children.
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // Parent and children stay as they are.
    void copyContentFrom(const BaseObject* source, bool share) override;

private:
    std::weak_ptr<ColorManager> m_parent;
    // Appended to, never pruned; walks skip the expired entries.
    std::vector<std::weak_ptr<ColorManager>> m_children;
    std::vector<std::shared_ptr<ColorSpace>> m_colorSpaces;
    std::vector<std::shared_ptr<Shading>> m_shadings;
    std::vector<std::shared_ptr<Pattern>> m_patterns;
};

} // namespace ZRN
