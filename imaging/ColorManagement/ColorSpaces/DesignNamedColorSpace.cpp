#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

DesignNamedColorSpace::DesignNamedColorSpace() : ColorSpace(Family::DesignNamed, Type::DesignNamed) {}

std::shared_ptr<DesignNamedColorSpace> DesignNamedColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<DesignNamedColorSpace>();
    }
    VYT_CATCH
}

void DesignNamedColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> DesignNamedColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<DesignNamedColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
