#pragma once

#include <memory>

namespace PDF {
class Reference;
} // namespace PDF

namespace ZRN {

class PathStyle;

namespace ConverterToPDFNew {

class Context;

// Writes the painting state of an object (colours, line settings, ExtGState)
// into the current content as far as it differs from the state written
// there. Nothing is written yet: until styles are written, content paints
// in the PDF defaults.
class PathStyleConverter {
public:
    explicit PathStyleConverter(Context* context) : m_context(context) {}

    void Convert(const PathStyle& style);
    // A new indirect ExtGState dictionary for the style; none yet.
    std::shared_ptr<PDF::Reference> CreateExtGS(const PathStyle& style);

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
