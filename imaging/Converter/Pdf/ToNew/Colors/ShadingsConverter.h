#pragma once

#include <memory>

namespace ZRN {

class Shading;

namespace ConverterToPDFNew {

class Context;

// Writes each used shading once as a shading dictionary or stream. Nothing
// is written yet.
class ShadingsConverter {
public:
    explicit ShadingsConverter(Context* context) : m_context(context) {}

    void ConvertDefinition(const std::shared_ptr<Shading>& shading);

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
