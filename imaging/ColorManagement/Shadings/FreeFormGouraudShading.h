#pragma once

#include "imaging/ColorManagement/Shadings/MeshShading.h"

#include <memory>

namespace ZRN {

// Shading type 4: free-form Gouraud-shaded triangles. Every vertex starts
// with its flag, then x, y and its colour.
class FreeFormGouraudShading : public MeshShading {
public:
    FreeFormGouraudShading();
    static std::shared_ptr<FreeFormGouraudShading> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void GetDataLayout(MeshVertex& layout) const override;
};

} // namespace ZRN
