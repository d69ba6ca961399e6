#pragma once

#include "imaging/Design/Annotation.h"

#include <memory>
#include <string>

namespace ZRN {

class Design;

// An annotation read from a PDF page, kept so that export can write it back.
// It is never changed after import, so copies of a page share it.
class PDFAnnotation : public Annotation {
public:
    PDFAnnotation(Design* design, const std::string& subtype);
    // Kind 2.
    static std::shared_ptr<PDFAnnotation> Create(Design* design, const std::string& subtype);

    // The annotation itself, not a copy.
    std::shared_ptr<BaseObject> Clone(bool share) const override;

    // The design the annotation was imported into.
    Design* GetDesign() const { return m_design; }
    // The PDF "Subtype" name.
    const std::string& GetSubtype() const { return m_subtype; }

private:
    Design* m_design;
    std::string m_subtype;
};

} // namespace ZRN
