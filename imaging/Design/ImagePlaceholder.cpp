#include "imaging/Design/ImagePlaceholder.h"

#include "common/Exception.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

ImagePlaceholder::ImagePlaceholder(float width, float height) : m_width(width), m_height(height) {}

std::shared_ptr<ImagePlaceholder> ImagePlaceholder::Create(float width, float height) {
    VYT_TRY {
        return std::make_shared<ImagePlaceholder>(width, height);
    }
    VYT_CATCH
}

std::shared_ptr<ImagePlaceholder> ImagePlaceholder::Create(const Rect& rect) {
    VYT_TRY {
        return Create(rect.Width(), rect.Height());
    }
    VYT_CATCH
}

void ImagePlaceholder::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
        if (!processor.Enter(*this))
            return;
        if (m_contentGroup)
            m_contentGroup->Apply(processor);
        processor.Leave(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> ImagePlaceholder::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<ImagePlaceholder> copy = Create(m_width, m_height);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void ImagePlaceholder::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        BaseDesignObject::copyContentFrom(source, share);
        const ImagePlaceholder* other = dynamic_cast<const ImagePlaceholder*>(source);
        if (!other)
            return;
        m_variableName = other->m_variableName;
        m_visibilityVariable = other->m_visibilityVariable;
        m_script = other->m_script;
        m_coloringMode = other->m_coloringMode;
        m_verticalAlignment = other->m_verticalAlignment;
        m_horizontalAlignment = other->m_horizontalAlignment;
        m_style = other->m_style;
        m_imageFile = other->m_imageFile;
        if (other->m_loadedContent)
            m_loadedContent = CloneAs<BaseDesignObject>(*other->m_loadedContent, share);
        if (other->m_contentGroup)
            m_contentGroup = CloneAs<DesignGroup>(*other->m_contentGroup, share);
    }
    VYT_CATCH
}

bool ImagePlaceholder::IsEmpty() const {
    VYT_TRY {
        return (!m_loadedContent || m_loadedContent->IsEmpty()) && (!m_contentGroup || m_contentGroup->IsEmpty());
    }
    VYT_CATCH
}

} // namespace ZRN
