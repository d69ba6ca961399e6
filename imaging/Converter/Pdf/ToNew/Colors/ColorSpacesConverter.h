#pragma once

#include <memory>

namespace PDF {
class Object;
} // namespace PDF

namespace ZRN {

class ColorSpace;

namespace ConverterToPDFNew {

class Context;

// Writes colour-space definitions once each and selects colour spaces in
// content. Nothing is written yet.
class ColorSpacesConverter {
public:
    explicit ColorSpacesConverter(Context* context) : m_context(context) {}

    void ConvertDefinition(const std::shared_ptr<ColorSpace>& colorSpace);
    // The value naming the space in a definition or resource; none yet.
    std::shared_ptr<PDF::Object> ConvertUsing(const std::shared_ptr<ColorSpace>& colorSpace);
    // Selects the space for filling or stroking; a shading space paints.
    void ConvertDraw(const std::shared_ptr<ColorSpace>& colorSpace, bool fill);

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
