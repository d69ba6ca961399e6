#pragma once

#include <memory>

namespace ZRN {

class DesignSoftMaskGroup;

namespace ConverterToPDFNew {

class Context;

// Writes each used soft-mask group once as a form and registers it under
// the design's key for the group, where the ExtGState dictionaries that
// name the mask find the form for their "G".
class SoftMasksConverter {
public:
    explicit SoftMasksConverter(Context* context) : m_context(context) {}

    // "Null or empty soft mask id" when the design keeps the group under no
    // key. A failure registers nothing and leaves no form in the document.
    void Convert(const std::shared_ptr<DesignSoftMaskGroup>& group);

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
