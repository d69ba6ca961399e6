#pragma once

#include "imaging/ColorManagement/Patterns/Pattern.h"
#include "imaging/Objects/PathStyle.h"

#include <memory>

namespace ZRN {

class Shading;

// A pattern that paints a shading, with the graphics state that the pattern
// sets around it. The shading belongs to the colour manager and is shared,
// also by copies.
class ShadingPattern : public Pattern {
public:
    ShadingPattern();
    static std::shared_ptr<ShadingPattern> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    const std::shared_ptr<Shading>& GetShading() const { return m_shading; }
    void SetShading(const std::shared_ptr<Shading>& shading);
    // Filled in place by the importer before the pattern is registered.
    PathStyle& GetExtGState() { return m_extGState; }
    const PathStyle& GetExtGState() const { return m_extGState; }

protected:
    // "ShPattern", the shading's identifier, the matrix and the graphics-state
    // entries that export writes.
    void CalcGlobalResourceID() override;

private:
    std::shared_ptr<Shading> m_shading;
    PathStyle m_extGState;
};

} // namespace ZRN
