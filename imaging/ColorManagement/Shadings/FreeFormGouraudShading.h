#pragma once

#include "imaging/ColorManagement/Shadings/MeshShading.h"

#include <memory>

namespace ZRN {

// Shading type 4: free-form Gouraud-shaded triangles.
class FreeFormGouraudShading : public MeshShading {
public:
    static std::shared_ptr<FreeFormGouraudShading> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
