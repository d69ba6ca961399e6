#pragma once

#include "imaging/FontManagement/PDFFont.h"

namespace ZRN {

// A composite (Type 0) font taken over from a PDF file.
class PDFCompositeFont : public PDFFont {
public:
    void Apply(BaseObjectsProcessor& processor) override;
};

} // namespace ZRN
