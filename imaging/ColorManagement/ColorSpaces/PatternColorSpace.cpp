#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

PatternColorSpace::PatternColorSpace() : ColorSpace(Family::Special, Type::Pattern) {}

std::shared_ptr<PatternColorSpace> PatternColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<PatternColorSpace>();
    }
    VYT_CATCH
}

void PatternColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> PatternColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<PatternColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
