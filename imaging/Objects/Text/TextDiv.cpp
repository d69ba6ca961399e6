#include "imaging/Objects/Text/TextDiv.h"

#include "common/Exception.h"
#include "imaging/Objects/CloneFunctor.h"

#include <algorithm>

namespace ZRN {

std::shared_ptr<TextDiv> TextDiv::Create() {
    VYT_TRY {
        return std::make_shared<TextDiv>();
    }
    VYT_CATCH
}

void TextDiv::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        applyContainer(*this, m_children, processor);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> TextDiv::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<TextDiv> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void TextDiv::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        TextUnit::copyContentFrom(source, share);
        const TextDiv* other = dynamic_cast<const TextDiv*>(source);
        if (!other)
            return;
        m_children.resize(other->m_children.size());
        std::transform(other->m_children.begin(), other->m_children.end(), m_children.begin(),
                       CloneFunctor(share));
    }
    VYT_CATCH
}

void TextDiv::CalcSize() {
    VYT_TRY {
        calcStackedSize(m_children);
    }
    VYT_CATCH
}

void TextDiv::AddChild(const std::shared_ptr<TextUnit>& child) {
    VYT_TRY {
        m_children.push_back(child);
    }
    VYT_CATCH
}

} // namespace ZRN
