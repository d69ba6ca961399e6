#pragma once

#include "imaging/ColorManagement/Shadings/MeshShading.h"

#include <memory>

namespace ZRN {

// Shading type 6: a mesh of Coons patches: 12 control points and 4 colours
// for a new patch, 8 points and 2 colours for one that continues an edge.
class CoonsPatchShading : public MeshShading {
public:
    CoonsPatchShading();
    static std::shared_ptr<CoonsPatchShading> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void GetDataLayout(MeshVertex& layout) const override;
};

} // namespace ZRN
