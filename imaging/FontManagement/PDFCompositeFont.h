#pragma once

#include "imaging/FontManagement/PDFFont.h"

#include <memory>

namespace ZRN {

// A composite (Type 0) font taken over from a PDF file.
class PDFCompositeFont : public PDFFont {
public:
    static std::shared_ptr<PDFCompositeFont> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
