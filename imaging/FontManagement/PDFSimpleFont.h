#pragma once

#include "imaging/FontManagement/PDFFont.h"

namespace ZRN {

// A simple font (Type 1, TrueType, Type 3) taken over from a PDF file.
class PDFSimpleFont : public PDFFont {
public:
    void Apply(BaseObjectsProcessor& processor) override;
};

} // namespace ZRN
