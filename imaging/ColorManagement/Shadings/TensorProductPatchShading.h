#pragma once

#include "imaging/ColorManagement/Shadings/MeshShading.h"

#include <memory>

namespace ZRN {

// Shading type 7: a mesh of tensor-product patches: 16 control points and 4
// colours for a new patch, 12 points and 2 colours for one that continues an
// edge.
class TensorProductPatchShading : public MeshShading {
public:
    TensorProductPatchShading();
    static std::shared_ptr<TensorProductPatchShading> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void GetDataLayout(MeshVertex& layout) const override;
};

} // namespace ZRN
