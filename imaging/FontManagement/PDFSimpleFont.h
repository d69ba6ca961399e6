#pragma once

#include "imaging/FontManagement/PDFFont.h"

#include <memory>

namespace ZRN {

// A simple font (Type 1, TrueType, Type 3) taken over from a PDF file.
class PDFSimpleFont : public PDFFont {
public:
    static std::shared_ptr<PDFSimpleFont> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
