/*
 * Presents an image, then the content loaded for it, to a processor, and copies itself in two
 * steps: Create takes the constructor's values, copyContentFrom the style, content and colouring
 * flag.
 */
#include "imaging/Objects/ImageReference.h"

#include "common/Exception.h"
#include "imaging/Design/BaseDesignObject.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

ImageReference::ImageReference(const std::string& identifier, const std::string& file, float width, float height,
                               int coloringMode)
    : m_identifier(identifier), m_file(file), m_width(width), m_height(height), m_coloringMode(coloringMode) {}

std::shared_ptr<ImageReference> ImageReference::Create(const std::string& identifier, const std::string& file,
                                                       float width, float height, int coloringMode) {
    VYT_TRY {
        return std::make_shared<ImageReference>(identifier, file, width, height, coloringMode);
    }
    VYT_CATCH
}

// The content is tested after Process, so content that the processor sets there is visited in the
// same call. Leave is called only when Enter returned true, after the content has been visited.
void ImageReference::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
        if (!m_content || !processor.Enter(*this))
            return;
        m_content->Apply(processor);
        processor.Leave(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> ImageReference::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<ImageReference> copy = Create(m_identifier, m_file, m_width, m_height, m_coloringMode);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// A source of another type, or null, contributes nothing beyond the base class's part. A source
// without content leaves the present content in place. The colouring flag must travel with the
// content, or a copy of coloured content would be coloured a second time.
void ImageReference::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Object::copyContentFrom(source, share);
        const ImageReference* other = dynamic_cast<const ImageReference*>(source);
        if (!other)
            return;
        m_style = other->m_style;
        if (other->m_content)
            m_content = CloneAs<BaseDesignObject>(*other->m_content, share);
        m_contentColored = other->m_contentColored;
    }
    VYT_CATCH
}

Rect ImageReference::CalcBoundingBox() {
    return Rect(0, 0, m_width, m_height);
}

} // namespace ZRN
