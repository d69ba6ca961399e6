#pragma once

#include "imaging/ColorManagement/Shadings/Shading.h"

namespace ZRN {

// The mesh shadings (types 4 to 7), whose vertices come as packed data.
class MeshShading : public Shading {
public:
    void Apply(BaseObjectsProcessor& processor) override;
};

} // namespace ZRN
