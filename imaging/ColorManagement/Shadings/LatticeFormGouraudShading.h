#pragma once

#include "imaging/ColorManagement/Shadings/MeshShading.h"

#include <memory>

namespace ZRN {

// Shading type 5: a lattice of Gouraud-shaded triangles.
class LatticeFormGouraudShading : public MeshShading {
public:
    static std::shared_ptr<LatticeFormGouraudShading> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
