#pragma once

#include "imaging/ColorManagement/Shadings/MeshShading.h"

#include <memory>

namespace ZRN {

// Shading type 5: a lattice of Gouraud-shaded triangles. Vertices carry no
// flag; BitsPerFlag holds VerticesPerRow, which the layout does not need.
class LatticeFormGouraudShading : public MeshShading {
public:
    LatticeFormGouraudShading();
    static std::shared_ptr<LatticeFormGouraudShading> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void GetDataLayout(MeshVertex& layout) const override;
};

} // namespace ZRN
