#include "imaging/Objects/Text/TextParagraph.h"

#include "common/Exception.h"
#include "imaging/Objects/CloneFunctor.h"

#include <algorithm>

namespace ZRN {

std::shared_ptr<TextParagraph> TextParagraph::Create() {
    VYT_TRY {
        return std::make_shared<TextParagraph>();
    }
    VYT_CATCH
}

void TextParagraph::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        applyContainer(*this, m_children, processor);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> TextParagraph::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<TextParagraph> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void TextParagraph::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        TextUnit::copyContentFrom(source, share);
        const TextParagraph* other = dynamic_cast<const TextParagraph*>(source);
        if (!other)
            return;
        m_children.resize(other->m_children.size());
        std::transform(other->m_children.begin(), other->m_children.end(), m_children.begin(),
                       CloneFunctor(share));
    }
    VYT_CATCH
}

void TextParagraph::CalcSize() {
    VYT_TRY {
        calcStackedSize(m_children);
    }
    VYT_CATCH
}

void TextParagraph::Move(float dx, float dy) {
    VYT_TRY {
        moveWithChildren(m_children, dx, dy);
    }
    VYT_CATCH
}

void TextParagraph::AddChild(const std::shared_ptr<TextUnit>& child) {
    VYT_TRY {
        m_children.push_back(child);
    }
    VYT_CATCH
}

} // namespace ZRN
