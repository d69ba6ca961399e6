#pragma once

#include "imaging/ColorManagement/Shadings/MeshShading.h"

#include <memory>

namespace ZRN {

// Shading type 6: a mesh of Coons patches.
class CoonsPatchShading : public MeshShading {
public:
    static std::shared_ptr<CoonsPatchShading> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
