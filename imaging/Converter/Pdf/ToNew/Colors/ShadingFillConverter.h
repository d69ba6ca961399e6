#pragma once

#include <memory>

namespace ZRN {

class ShadingFill;

namespace ConverterToPDFNew {

class Context;

// Paints a shading fill with "sh". Nothing is written yet.
class ShadingFillConverter {
public:
    explicit ShadingFillConverter(Context* context) : m_context(context) {}

    void Convert(ShadingFill& fill);

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
