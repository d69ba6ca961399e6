#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

IndexedColorSpace::IndexedColorSpace() : ColorSpace(Family::Special, Type::Indexed) {}

std::shared_ptr<IndexedColorSpace> IndexedColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<IndexedColorSpace>();
    }
    VYT_CATCH
}

void IndexedColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> IndexedColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<IndexedColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
