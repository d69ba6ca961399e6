/*
 * Creates and clones type 7 patch meshes and supplies the point counts from which the shared mesh
 * code works out the data layout.
 */
#include "imaging/ColorManagement/Shadings/TensorProductPatchShading.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

TensorProductPatchShading::TensorProductPatchShading() : MeshShading(7) {}

std::shared_ptr<TensorProductPatchShading> TensorProductPatchShading::Create() {
    VYT_TRY {
        return std::make_shared<TensorProductPatchShading>();
    }
    VYT_CATCH
}

void TensorProductPatchShading::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> TensorProductPatchShading::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<TensorProductPatchShading> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// With an 8-bit flag, 16-bit coordinates and three 8-bit values, a new patch takes 8 + 16 * 32 + 4
// * 24 = 616 bits and a continuing one 8 + 12 * 32 + 2 * 24 = 440.
void TensorProductPatchShading::GetDataLayout(MeshVertex& layout) const {
    VYT_TRY {
        fillPatchLayout(layout, 16, 12);
    }
    VYT_CATCH
}

} // namespace ZRN
