#include "imaging/FontManagement/PDFCompositeFont.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<PDFCompositeFont> PDFCompositeFont::Create() {
    VYT_TRY {
        return std::make_shared<PDFCompositeFont>();
    }
    VYT_CATCH
}

void PDFCompositeFont::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> PDFCompositeFont::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<PDFCompositeFont> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
