#pragma once

#include "imaging/Objects/BaseObject.h"

#include <memory>
#include <vector>

namespace ZRN {

class Font;

// The registry of fonts. A document's manager is a child of the process-wide
// one, which holds the fonts of the font directory, and falls back to it in
// lookups.
class FontManager : public BaseObject {
public:
    FontManager() = default;
    static std::shared_ptr<FontManager> Create();
    // A manager that falls back to the parent; a non-empty parent counts the
    // new manager among its children.
    static std::shared_ptr<FontManager> Create(const std::shared_ptr<FontManager>& parent);

    void Apply(BaseObjectsProcessor& processor) override;
    // The copy has this manager's parent, when that still exists.
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // Fonts are shared with the source, not cloned; parent and children stay.
    void copyContentFrom(const BaseObject* source, bool share) override;

private:
    void addChild(const std::shared_ptr<FontManager>& child);

    std::weak_ptr<FontManager> m_parent;
    std::vector<std::weak_ptr<FontManager>> m_children;
    std::vector<std::shared_ptr<Font>> m_fonts;
};

} // namespace ZRN
