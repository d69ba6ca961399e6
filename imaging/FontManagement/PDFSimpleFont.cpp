#include "imaging/FontManagement/PDFSimpleFont.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<PDFSimpleFont> PDFSimpleFont::Create() {
    VYT_TRY {
        return std::make_shared<PDFSimpleFont>();
    }
    VYT_CATCH
}

void PDFSimpleFont::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> PDFSimpleFont::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<PDFSimpleFont> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
