/*
 * Creates and clones type 5 lattice meshes and tells the shared mesh code that their vertices have
 * no flag.
 */
#include "imaging/ColorManagement/Shadings/LatticeFormGouraudShading.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

LatticeFormGouraudShading::LatticeFormGouraudShading() : MeshShading(5) {}

std::shared_ptr<LatticeFormGouraudShading> LatticeFormGouraudShading::Create() {
    VYT_TRY {
        return std::make_shared<LatticeFormGouraudShading>();
    }
    VYT_CATCH
}

void LatticeFormGouraudShading::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> LatticeFormGouraudShading::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<LatticeFormGouraudShading> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// With 16-bit coordinates and three 8-bit values the colour starts at bit 32 and a vertex takes 56
// bits. Passing GetBitsPerFlag here would shift both by the row length.
void LatticeFormGouraudShading::GetDataLayout(MeshVertex& layout) const {
    VYT_TRY {
        // No flag: BitsPerFlag holds VerticesPerRow.
        fillVertexLayout(layout, 0);
    }
    VYT_CATCH
}

} // namespace ZRN
