/*
 * Gives the two-circle blend its own type number, visitor call and clone, and inherits its data,
 * copying and identifier from the axial shading.
 */
#include "imaging/ColorManagement/Shadings/RadialShading.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

RadialShading::RadialShading() : AxialShading(3) {}

std::shared_ptr<RadialShading> RadialShading::Create() {
    VYT_TRY {
        return std::make_shared<RadialShading>();
    }
    VYT_CATCH
}

void RadialShading::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

// Without this override a clone would be a plain AxialShading of type 2.
std::shared_ptr<BaseObject> RadialShading::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<RadialShading> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
