/*
 * Creates and clones type 4 triangle meshes and tells the shared mesh code that each vertex begins
 * with a flag.
 */
#include "imaging/ColorManagement/Shadings/FreeFormGouraudShading.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

FreeFormGouraudShading::FreeFormGouraudShading() : MeshShading(4) {}

std::shared_ptr<FreeFormGouraudShading> FreeFormGouraudShading::Create() {
    VYT_TRY {
        return std::make_shared<FreeFormGouraudShading>();
    }
    VYT_CATCH
}

void FreeFormGouraudShading::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> FreeFormGouraudShading::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<FreeFormGouraudShading> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// The flag width counts towards the vertex: with 8 flag bits, 16-bit coordinates and three 8-bit
// values, the colour starts at bit 40 and the vertex takes 64.
void FreeFormGouraudShading::GetDataLayout(MeshVertex& layout) const {
    VYT_TRY {
        fillVertexLayout(layout, GetBitsPerFlag());
    }
    VYT_CATCH
}

} // namespace ZRN
