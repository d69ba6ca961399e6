#pragma once

#include "imaging/ColorManagement/Shadings/MeshShading.h"

#include <memory>

namespace ZRN {

// Shading type 7: a mesh of tensor-product patches.
class TensorProductPatchShading : public MeshShading {
public:
    static std::shared_ptr<TensorProductPatchShading> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
