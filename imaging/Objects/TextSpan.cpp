#include "imaging/Objects/TextSpan.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<TextSpan> TextSpan::Create() {
    VYT_TRY {
        return std::make_shared<TextSpan>();
    }
    VYT_CATCH
}

void TextSpan::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> TextSpan::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<TextSpan> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void TextSpan::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Object::copyContentFrom(source, share);
        if (const TextSpan* other = dynamic_cast<const TextSpan*>(source))
            m_style = other->m_style;
    }
    VYT_CATCH
}

} // namespace ZRN
