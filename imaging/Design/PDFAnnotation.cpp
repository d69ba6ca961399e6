/*
 * Holds a PDF annotation's subtype and design, and hands out itself as its clone.
 */
#include "imaging/Design/PDFAnnotation.h"

#include "common/Exception.h"

namespace ZRN {

PDFAnnotation::PDFAnnotation(Design* design, const std::string& subtype)
    : Annotation(2), m_design(design), m_subtype(subtype) {}

std::shared_ptr<PDFAnnotation> PDFAnnotation::Create(Design* design, const std::string& subtype) {
    VYT_TRY {
        return std::make_shared<PDFAnnotation>(design, subtype);
    }
    VYT_CATCH
}

// The cast removes the const that shared_from_this adds here; a shared pointer must already own
// the annotation.
std::shared_ptr<BaseObject> PDFAnnotation::Clone(bool) const {
    VYT_TRY {
        return std::const_pointer_cast<BaseObject>(shared_from_this());
    }
    VYT_CATCH
}

} // namespace ZRN
