#pragma once

#include "imaging/Objects/Object.h"

#include <memory>

namespace ZRN {

class Shading;

// A shading painted over the current clipping area (the PDF operator sh).
// Export writes the shading under its own resource identifier; the fill
// itself has none.
class ShadingFill : public Object {
public:
    // Without shading and clip: the importer sets both.
    static std::shared_ptr<ShadingFill> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // The shading is shared, the clip cloned.
    void copyContentFrom(const BaseObject* source, bool share) override;

    // The shading's own box; empty without a shading. GetBoundingBox gives
    // the same.
    Rect CalcBoundingBox() override;

    const std::shared_ptr<Shading>& GetShading() const { return m_shading; }
    void SetShading(const std::shared_ptr<Shading>& shading) { m_shading = shading; }
    // The clipping path in force when the shading was painted, or empty.
    const std::shared_ptr<Object>& GetClip() const { return m_clip; }
    void SetClip(const std::shared_ptr<Object>& clip) { m_clip = clip; }

private:
    // Lives in the colour manager.
    std::shared_ptr<Shading> m_shading;
    std::shared_ptr<Object> m_clip;
};

} // namespace ZRN
