/*
 * Creates and clones type 6 patch meshes and supplies the point counts from which the shared mesh
 * code works out the data layout.
 */
#include "imaging/ColorManagement/Shadings/CoonsPatchShading.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

CoonsPatchShading::CoonsPatchShading() : MeshShading(6) {}

std::shared_ptr<CoonsPatchShading> CoonsPatchShading::Create() {
    VYT_TRY {
        return std::make_shared<CoonsPatchShading>();
    }
    VYT_CATCH
}

void CoonsPatchShading::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> CoonsPatchShading::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<CoonsPatchShading> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// With an 8-bit flag, 16-bit coordinates and three 8-bit colour values, a new patch has its
// colours at bit 8 + 12 * 32 = 392.
void CoonsPatchShading::GetDataLayout(MeshVertex& layout) const {
    VYT_TRY {
        fillPatchLayout(layout, 12, 8);
    }
    VYT_CATCH
}

} // namespace ZRN
