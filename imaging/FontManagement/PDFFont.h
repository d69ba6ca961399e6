#pragma once

#include "imaging/FontManagement/Font.h"

namespace ZRN {

// A font taken over from a PDF file together with its encoding.
class PDFFont : public Font {
public:
    void Apply(BaseObjectsProcessor& processor) override;
};

} // namespace ZRN
