#pragma once

#include <memory>

namespace ZRN {

class DesignSoftMaskGroup;

namespace ConverterToPDFNew {

class Context;

// Writes each used soft-mask group once as a form and registers it for the
// ExtGState dictionaries that name it. Nothing is written yet.
class SoftMasksConverter {
public:
    explicit SoftMasksConverter(Context* context) : m_context(context) {}

    void Convert(const std::shared_ptr<DesignSoftMaskGroup>& group);

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
