#include "imaging/Objects/Functions/StitchingFunction.h"

#include "common/Exception.h"
#include "imaging/Objects/CloneFunctor.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>

namespace ZRN {

StitchingFunction::StitchingFunction() : Function(3) {}

std::shared_ptr<StitchingFunction> StitchingFunction::Create() {
    VYT_TRY {
        return std::make_shared<StitchingFunction>();
    }
    VYT_CATCH
}

void StitchingFunction::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
        if (!processor.Enter(*this))
            return;
        for (const std::shared_ptr<Function>& function : m_functions)
            function->Apply(processor);
        processor.Leave(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> StitchingFunction::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<StitchingFunction> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void StitchingFunction::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Function::copyContentFrom(source, share);
        const StitchingFunction* other = dynamic_cast<const StitchingFunction*>(source);
        if (!other)
            return;
        m_functions.resize(other->m_functions.size());
        std::transform(other->m_functions.begin(), other->m_functions.end(), m_functions.begin(),
                       CloneFunctor(share));
    }
    VYT_CATCH
}

void StitchingFunction::SetFunctions(const std::vector<std::shared_ptr<Function>>& functions) {
    VYT_TRY {
        m_functions = functions;
        ResetGlobalResourceID();
    }
    VYT_CATCH
}

} // namespace ZRN
