#include "imaging/Objects/Path.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<Path> Path::Create() {
    VYT_TRY {
        return std::make_shared<Path>();
    }
    VYT_CATCH
}

void Path::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> Path::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<Path> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void Path::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        md5.reset();
        md5.update("Path", 4);
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

} // namespace ZRN
