#include "imaging/Objects/Text.h"

#include "common/Exception.h"
#include "imaging/Objects/CloneFunctor.h"
#include "imaging/Objects/TextSpan.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>

namespace ZRN {

std::shared_ptr<Text> Text::Create() {
    VYT_TRY {
        return std::make_shared<Text>();
    }
    VYT_CATCH
}

void Text::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
        if (!processor.Enter(*this))
            return;
        for (const std::shared_ptr<TextSpan>& span : m_spans)
            span->Apply(processor);
        processor.Leave(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> Text::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<Text> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void Text::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Object::copyContentFrom(source, share);
        const Text* other = dynamic_cast<const Text*>(source);
        if (!other)
            return;
        m_spans.resize(other->m_spans.size());
        std::transform(other->m_spans.begin(), other->m_spans.end(), m_spans.begin(), CloneFunctor(share));
    }
    VYT_CATCH
}

} // namespace ZRN
